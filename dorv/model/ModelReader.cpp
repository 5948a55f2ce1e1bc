// The model reader. Sections of this file, in the order the checks run:
//   header and section table (version 2) or header counts (version 1); counts, texture size and
//   record sizes; the element budget; unfiltering; vertex streams; materials; primitives and skin
//   weights; meshes; nodes; lights; skins and joints; animations, channels and keys; weights;
//   textures.
// Every sum and product of counts, offsets and sizes is taken in 64 bits, so no 32-bit wrap can
// let a range pass.
#include "dorv/model/ModelReader.h"

#include "dorv/model/ModelFormat.h"
#include "dorv/model/ModelImage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace dorv {

namespace {

using namespace model_format;
using u64 = std::uint64_t;

static_assert(std::endian::native == std::endian::little, "records are read in place");

template <class T>
T load(const std::uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

bool finite(float v) {
  return (std::bit_cast<std::uint32_t>(v) & 0x7f800000u) != 0x7f800000u;
}

// Whether the n floats stored at p are all finite.
bool bytesFinite(const std::uint8_t* p, std::size_t n) {
  std::uint32_t bad = 0;
  for (std::size_t i = 0; i < n; ++i) {
    bad |= static_cast<std::uint32_t>((load<std::uint32_t>(p + 4 * i) & 0x7f800000u) == 0x7f800000u);
  }
  return bad == 0;
}

// memcpy that takes an empty vector's null data pointer.
void copyBytes(void* out, const void* in, std::size_t n) {
  if (n > 0) {
    std::memcpy(out, in, n);
  }
}

bool loadFinite(const std::uint8_t* p, float* out, std::size_t n) {
  copyBytes(out, p, n * 4);
  return bytesFinite(p, n);
}

// A layer number stored in a float: -1, or a whole number below `layers`.
bool validLayer(float v, std::uint32_t layers) {
  return v == -1.0f || (v >= 0.0f && v < static_cast<float>(layers) && v == std::floor(v));
}

// Widens a snorm16 value as the format stores it: value / 32767, at least -1.
float snorm(std::int16_t v) { return std::max(static_cast<float>(v) / 32767.0f, -1.0f); }

float unorm(std::uint16_t v) { return static_cast<float>(v) / 65535.0f; }

constexpr float kMinSkinWeightSum = 0.000001f;
constexpr float kMinRotation = 0.000001f;
constexpr float kMaxCone = 1.5707964f; // pi / 2 as an f32

struct SectionRef {
  u64 offset = 0;
  u64 size = 0;
  u64 count = 0;
  bool filtered = false;
};

// Ranges of the weight array that meshes and nodes take once the weights are checked.
struct WeightRange {
  u64 first = 0;
  u64 count = 0;
};

class Reader {
public:
  Reader(std::span<const std::uint8_t> file, bool keepImagesEncoded)
      : file_(file), keepImagesEncoded_(keepImagesEncoded) {}

  bool read() {
    return readHeader() && checkCounts() && unfilter() && readVertices() && readSkinVertices() &&
           readSurfaceVertices() && readMorphDeltas() && readIndices() && readMaterials() &&
           readPrimitives() && normaliseSkinWeights() && readMeshes() && readNodes() &&
           readLights() && readSkins() && readJoints() && checkJointNumbers() &&
           readAnimations() && readChannels() && readKeys() && assignChannels() && readWeights() &&
           readTextures();
  }

  Model takeModel() { return std::move(model_); }
  const char* message() const { return message_; }

private:
  bool fail(const char* message) {
    message_ = message;
    return false;
  }

  bool charge(u64 elements) {
    if (elements > budget_) {
      return fail("Model ranges overlap too much");
    }
    budget_ -= elements;
    return true;
  }

  SectionRef& ref(Section s) { return sections_[static_cast<int>(s)]; }
  u64 count(Section s) const { return sections_[static_cast<int>(s)].count; }
  const std::uint8_t* data(Section s) const { return data_[static_cast<int>(s)]; }
  const std::uint8_t* record(Section s, u64 i) const {
    return data_[static_cast<int>(s)] + i * recordBytes_[static_cast<int>(s)];
  }

  // A text of the string bytes; false when it passes their end.
  bool text(u64 offset, u64 length, std::string& out) const {
    if (offset + length > count(Section::Strs)) {
      return false;
    }
    out.assign(reinterpret_cast<const char*>(data(Section::Strs)) + offset, length);
    return true;
  }
  bool textFits(const std::uint8_t* pair) const {
    return u64{load<std::uint32_t>(pair)} + load<std::uint32_t>(pair + 4) <= count(Section::Strs);
  }
  std::string textAt(const std::uint8_t* pair) const {
    std::string out;
    text(load<std::uint32_t>(pair), load<std::uint32_t>(pair + 4), out);
    return out;
  }

  // ---- Header, section table, counts ----

  bool readHeader() {
    const std::string_view magic(reinterpret_cast<const char*>(file_.data()),
                                 std::min<std::size_t>(file_.size(), 8));
    if (file_.size() >= kHeaderBytes && magic == kMagic2) {
      version_ = 2;
      return readTable() && readTextureWords() && checkSectionCounts();
    }
    if (file_.size() >= kVersion1Header && magic == kMagic1) {
      version_ = 1;
      return readVersion1Header();
    }
    return fail("Not a DORVMDL1 or DORVMDL2 model");
  }

  bool readTable() {
    const u64 sections = load<std::uint32_t>(file_.data() + 8);
    const u64 tableEnd = kHeaderBytes + kEntryBytes * sections;
    if (sections > kMaxSections || file_.size() < tableEnd) {
      return fail("Invalid section table");
    }
    std::array<bool, kSectionKinds> seen{};
    for (u64 i = 0; i < sections; ++i) {
      const std::uint8_t* entry = file_.data() + kHeaderBytes + kEntryBytes * i;
      const u64 offset = load<std::uint32_t>(entry + 8);
      const u64 size = load<std::uint32_t>(entry + 12);
      if (offset % 4 != 0 || offset < tableEnd || offset + size > file_.size()) {
        return fail("Section out of bounds");
      }
      char tag[4];
      for (int k = 0; k < 4; ++k) {
        const char c = static_cast<char>(entry[k]);
        tag[k] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      }
      const bool filtered = entry[0] >= 'a' && entry[0] <= 'z';
      const auto known = std::find(kSectionTags.begin(), kSectionTags.end(),
                                   std::string_view(tag, 4));
      if (known == kSectionTags.end()) {
        continue;
      }
      const auto kind = static_cast<std::size_t>(known - kSectionTags.begin());
      if (seen[kind]) {
        return fail("Section repeated");
      }
      seen[kind] = true;
      if (filtered && !filterable(static_cast<Section>(kind))) {
        return fail("Section cannot be filtered");
      }
      sections_[kind] = {offset, size, load<std::uint32_t>(entry + 4), filtered};
    }
    return true;
  }

  // The texture edge word leads TEXR and IMGS; IMGS's wins when both have one.
  bool readTextureWords() {
    SectionRef& texr = ref(Section::Texr);
    SectionRef& imgs = ref(Section::Imgs);
    if (texr.count > 0 && imgs.count > 0) {
      return fail("Textures given twice");
    }
    for (SectionRef* s : {&texr, &imgs}) {
      if (s->size >= 4) {
        edge_ = load<std::uint32_t>(file_.data() + s->offset);
        s->offset += 4;
        s->size -= 4;
      }
    }
    return true;
  }

  bool checkSectionCounts() {
    for (const SectionRef& s : sections_) {
      if (s.count > kMaxCount) {
        return fail("Model counts are too large");
      }
    }
    return true;
  }

  bool readVersion1Header() {
    std::array<u64, kCounts1> counts{};
    for (int i = 0; i < kCounts1; ++i) {
      counts[i] = load<std::uint32_t>(file_.data() + 8 + 4 * i);
      if (counts[i] > kMaxCount) {
        return fail("Model counts are too large");
      }
    }
    const auto c = [&](Count1 which) { return counts[static_cast<int>(which)]; };
    edge_ = static_cast<std::uint32_t>(c(Count1::TextureEdge));
    if (edge_ > kMaxTextureEdge || c(Count1::TextureLayers) > kMaxTextureLayers) {
      return fail("Invalid texture size");
    }
    recordBytes_ = kRecordBytes;
    recordBytes_[static_cast<int>(Section::Vert)] = kVertex1Bytes;
    recordBytes_[static_cast<int>(Section::Skin)] = kSkin1Bytes;
    recordBytes_[static_cast<int>(Section::Surf)] = kSurface1Bytes;
    recordBytes_[static_cast<int>(Section::Indx)] = kIndex1Bytes;
    recordBytes_[static_cast<int>(Section::Prim)] = kPrimitive1Bytes;
    const std::pair<Section, Count1> order[] = {
        {Section::Vert, Count1::Vertices},      {Section::Skin, Count1::SkinVertices},
        {Section::Surf, Count1::SurfaceVertices}, {Section::Mrph, Count1::MorphDeltas},
        {Section::Indx, Count1::Indices},       {Section::Prim, Count1::Primitives},
        {Section::Mesh, Count1::Meshes},        {Section::Node, Count1::Nodes},
        {Section::Lite, Count1::Lights},        {Section::Skns, Count1::Skins},
        {Section::Join, Count1::Joints},        {Section::Anim, Count1::Animations},
        {Section::Chan, Count1::Channels},      {Section::Time, Count1::KeyTimes},
        {Section::Valu, Count1::KeyValues},     {Section::Wght, Count1::Weights},
        {Section::Strs, Count1::StringBytes},
    };
    u64 offset = kVersion1Header;
    for (const auto& [section, which] : order) {
      const u64 size = c(which) * recordBytes_[static_cast<int>(section)];
      ref(section) = {offset, size, c(which), false};
      offset += size;
    }
    offset = (offset + 3) & ~u64{3};
    const u64 layers = c(Count1::TextureLayers);
    const u64 texelBytes = layers * edge_ * edge_ * 4;
    ref(Section::Texr) = {offset, texelBytes, layers, false};
    if (offset + texelBytes != file_.size()) {
      return fail("Model size does not match its header");
    }
    return true;
  }

  // Texture size, vertex stream counts and (version 2) record sizes.
  bool checkCounts() {
    const u64 layers = count(Section::Texr) + count(Section::Imgs);
    if (edge_ > kMaxTextureEdge || layers > kMaxTextureLayers || (edge_ == 0) != (layers == 0) ||
        u64{edge_} * edge_ * layers * 4 > kMaxTextureBytes) {
      return fail("Invalid texture size");
    }
    layers_ = static_cast<std::uint32_t>(layers);
    const u64 vertices = count(Section::Vert);
    if (count(Section::Skin) != 0 && count(Section::Skin) != vertices) {
      return fail("Skin vertices must match the vertices");
    }
    if (count(Section::Surf) != 0 && count(Section::Surf) != vertices) {
      return fail("Surface vertices must match the vertices");
    }
    if (version_ == 2 && !checkRecordSizes()) {
      return false;
    }
    budget_ = kBudgetPerByte * file_.size() + kBudgetBase;
    for (int i = 0; i < kSectionKinds; ++i) {
      data_[i] = file_.data() + sections_[i].offset;
    }
    return true;
  }

  bool checkRecordSizes() {
    recordBytes_ = kRecordBytes;
    const SectionRef& indx = ref(Section::Indx);
    const u64 indexBytes = indx.count == 0 ? 4 : indx.size / indx.count;
    if (indexBytes != 2 && indexBytes != 4) {
      return fail("Indices must be 16 or 32 bits");
    }
    const SectionRef& matl = ref(Section::Matl);
    const u64 materialBytes = matl.count == 0 ? kMaterialBytes : matl.size / matl.count;
    if (materialBytes != kMaterialBytes && materialBytes != kMaterialOcclusionBytes) {
      return fail("Section size does not match its count");
    }
    recordBytes_[static_cast<int>(Section::Indx)] = static_cast<std::uint32_t>(indexBytes);
    recordBytes_[static_cast<int>(Section::Matl)] = static_cast<std::uint32_t>(materialBytes);
    recordBytes_[static_cast<int>(Section::Texr)] = edge_ * edge_ * 4;
    for (int i = 0; i < kSectionKinds; ++i) {
      if (static_cast<Section>(i) != Section::Imgs &&
          sections_[i].count * recordBytes_[i] != sections_[i].size) {
        return fail("Section size does not match its count");
      }
    }
    return true;
  }

  // ---- Filtered sections (version 2) ----

  // Filtered sections are paid for here, in this order, and unfiltered a block at a time as their
  // records are read.
  bool unfilter() {
    for (const Section s : {Section::Vert, Section::Skin, Section::Surf, Section::Indx}) {
      const SectionRef& r = ref(s);
      if (r.filtered && r.count > 0 && !charge(r.size)) {
        return false;
      }
    }
    return true;
  }

  // Calls read(records, first, n) for consecutive blocks of a vertex-stream section's records,
  // unfiltered when the section is filtered.
  template <class Read>
  void forEachBlock(Section s, Read read) const {
    const SectionRef& r = sections_[static_cast<int>(s)];
    const std::size_t bytes = recordBytes_[static_cast<int>(s)];
    if (!r.filtered) {
      read(data(s), u64{0}, r.count);
      return;
    }
    SectionUnfilter unfilter({data(s), static_cast<std::size_t>(r.size)}, bytes);
    std::uint8_t block[kBlockBytes];
    const u64 perBlock = kBlockBytes / bytes;
    for (u64 first = 0; first < r.count; first += perBlock) {
      const u64 n = std::min(perBlock, r.count - first);
      unfilter.next(static_cast<std::size_t>(n), block);
      read(static_cast<const std::uint8_t*>(block), first, n);
    }
  }

  static constexpr std::size_t kBlockBytes = 8192;

  // ---- Vertex streams ----

  bool readVertices() {
    const u64 n = count(Section::Vert);
    const std::uint8_t* src = data(Section::Vert);
    if (version_ == 1) {
      model_.vertices.resize(n);
      copyBytes(model_.vertices.data(), src, n * sizeof(Model::Vertex));
      for (u64 i = 0; i < n; ++i) {
        if (!bytesFinite(src + i * kVertex1Bytes, 17)) {
          return fail("Vertex values must be finite");
        }
        if (!validLayer(model_.vertices[i].layer, layers_)) {
          return fail("Vertex texture layer out of range");
        }
      }
      return true;
    }
    model_.vertices.reserve(n); // each vertex is built once, in place
    std::uint32_t bad = 0;
    forEachBlock(Section::Vert, [&](const std::uint8_t* src, u64, u64 records) {
      for (u64 i = 0; i < records; ++i, src += 32) {
        model_.vertices.push_back(widenVertex(src, bad));
      }
    });
    return bad == 0 || fail("Vertex values must be finite");
  }

  // A 32-byte version-2 record widened; `bad` collects positions and uvs that are not finite.
  static Model::Vertex widenVertex(const std::uint8_t* src, std::uint32_t& bad) {
    Model::Vertex v;
    std::memcpy(v.position, src, 12);
    std::memcpy(v.uv, src + 24, 8);
    bad |= static_cast<std::uint32_t>(!bytesFinite(src, 3) || !bytesFinite(src + 24, 2));
    float x = snorm(load<std::int16_t>(src + 12));
    float y = snorm(load<std::int16_t>(src + 14));
    const float z = 1.0f - std::fabs(x) - std::fabs(y);
    if (z < 0.0f) {
      const float ox = x;
      const float oy = y;
      x = (ox >= 0.0f ? 1.0f : -1.0f) * (1.0f - std::fabs(oy));
      y = (oy >= 0.0f ? 1.0f : -1.0f) * (1.0f - std::fabs(ox));
    }
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length > 0.0f) {
      v.normal[0] = x / length;
      v.normal[1] = y / length;
      v.normal[2] = z / length;
    } else {
      v.normal[0] = x;
      v.normal[1] = y;
      v.normal[2] = z;
    }
    for (int k = 0; k < 4; ++k) {
      v.color[k] = unorm(load<std::uint16_t>(src + 16 + 2 * k));
    }
    v.emissive[0] = v.emissive[1] = v.emissive[2] = 1.0f;
    v.roughness = 1.0f;
    v.metalness = 1.0f;
    v.layer = -1.0f;
    return v;
  }

  bool readSkinVertices() {
    const u64 n = count(Section::Skin);
    const std::uint8_t* src = data(Section::Skin);
    if (version_ == 1) {
      model_.skinVertices.resize(n);
      copyBytes(model_.skinVertices.data(), src, n * sizeof(Model::SkinVertex));
      for (u64 i = 0; i < n; ++i) {
        if (!bytesFinite(src + i * kSkin1Bytes + 8, 4)) {
          return fail("Skin weights must be finite");
        }
      }
      return true;
    }
    model_.skinVertices.reserve(n);
    forEachBlock(Section::Skin, [&](const std::uint8_t* src, u64, u64 records) {
      for (u64 i = 0; i < records; ++i, src += 16) {
        Model::SkinVertex v;
        std::memcpy(v.joints, src, 8);
        for (int k = 0; k < 4; ++k) {
          v.weights[k] = unorm(load<std::uint16_t>(src + 8 + 2 * k));
        }
        model_.skinVertices.push_back(v);
      }
    });
    return true;
  }

  bool readSurfaceVertices() {
    const u64 n = count(Section::Surf);
    const std::uint8_t* src = data(Section::Surf);
    if (version_ == 1) {
      model_.surfaceVertices.resize(n);
      copyBytes(model_.surfaceVertices.data(), src, n * sizeof(Model::SurfaceVertex));
      for (u64 i = 0; i < n; ++i) {
        const Model::SurfaceVertex& v = model_.surfaceVertices[i];
        if (!bytesFinite(src + i * kSurface1Bytes, 4) || !finite(v.normalScale) ||
            !validLayer(v.normalLayer, layers_) || !validLayer(v.materialLayer, layers_) ||
            !validLayer(v.emissiveLayer, layers_)) {
          return fail("Invalid surface vertex");
        }
      }
      return true;
    }
    model_.surfaceVertices.reserve(n);
    forEachBlock(Section::Surf, [&](const std::uint8_t* src, u64, u64 records) {
      for (u64 i = 0; i < records; ++i, src += 8) {
        Model::SurfaceVertex v;
        for (int k = 0; k < 4; ++k) {
          v.tangent[k] = snorm(load<std::int16_t>(src + 2 * k));
        }
        model_.surfaceVertices.push_back(v);
      }
    });
    return true;
  }

  bool readMorphDeltas() {
    const u64 n = count(Section::Mrph);
    model_.morphDeltas.resize(n);
    copyBytes(model_.morphDeltas.data(), data(Section::Mrph), n * sizeof(Model::MorphDelta));
    return bytesFinite(data(Section::Mrph), n * 6) ||
           fail("Morph deltas must be finite");
  }

  bool readIndices() {
    const u64 n = count(Section::Indx);
    model_.indices.resize(n);
    const bool wide = recordBytes_[static_cast<int>(Section::Indx)] == 4;
    forEachBlock(Section::Indx, [&](const std::uint8_t* src, u64 first, u64 records) {
      std::uint32_t* out = model_.indices.data() + first;
      if (wide) {
        copyBytes(out, src, records * 4);
        return;
      }
      for (u64 i = 0; i < records; ++i) {
        out[i] = load<std::uint16_t>(src + 2 * i);
      }
    });
    return true;
  }

  // ---- Materials (version 2) ----

  bool readMaterials() {
    const u64 n = count(Section::Matl);
    const bool occlusion = recordBytes_[static_cast<int>(Section::Matl)] == kMaterialOcclusionBytes;
    model_.materials.resize(n);
    for (u64 i = 0; i < n; ++i) {
      const std::uint8_t* r = record(Section::Matl, i);
      Model::Material& m = model_.materials[i];
      if (!textFits(r)) {
        return fail("Material name out of bounds");
      }
      float factors[10];
      const bool factorsFinite = loadFinite(r + 8, factors, 10);
      std::copy(factors, factors + 4, m.baseColor);
      std::copy(factors + 4, factors + 7, m.emissive);
      m.roughness = factors[7];
      m.metalness = factors[8];
      m.normalScale = factors[9];
      m.occlusion = occlusion ? load<float>(r + 64) : 0.0f;
      if (!factorsFinite || !(m.occlusion >= 0.0f && m.occlusion <= 1.0f)) {
        return fail("Material factors must be finite");
      }
      std::int32_t* layers[] = {&m.baseColorLayer, &m.normalLayer, &m.metallicRoughnessLayer,
                                &m.emissiveLayer};
      for (int k = 0; k < 4; ++k) {
        *layers[k] = load<std::int32_t>(r + 48 + 4 * k);
        if (*layers[k] < -1 || *layers[k] >= static_cast<std::int64_t>(layers_)) {
          return fail("Material texture layer out of range");
        }
      }
      if (!charge(load<std::uint32_t>(r + 4))) {
        return false;
      }
      m.name = textAt(r);
    }
    return true;
  }

  // ---- Primitives and skin weights ----

  bool readPrimitives() {
    const u64 n = count(Section::Prim);
    model_.primitives.resize(n);
    for (u64 i = 0; i < n; ++i) {
      const std::uint8_t* r = record(Section::Prim, i);
      Model::Primitive& p = model_.primitives[i];
      p.firstIndex = load<std::uint32_t>(r);
      p.indexCount = load<std::uint32_t>(r + 4);
      p.firstVertex = load<std::uint32_t>(r + 8);
      p.vertexCount = load<std::uint32_t>(r + 12);
      const std::uint32_t flags = load<std::uint32_t>(r + 16);
      p.alphaCutoff = load<float>(r + 20);
      p.firstMorphDelta = load<std::uint32_t>(r + 24);
      p.morphTargetCount = load<std::uint32_t>(r + 28);
      p.alphaMode = static_cast<std::uint8_t>((flags >> kAlphaModeShift) & 3);
      p.doubleSided = (flags & kFlagDoubleSided) != 0;
      p.skinned = (flags & kFlagSkinned) != 0;
      p.surfaceMaps = (flags & kFlagSurfaceMaps) != 0;
      if (flags > kMaxFlags || p.alphaMode == 3 || !finite(p.alphaCutoff)) {
        return fail("Invalid primitive material flags");
      }
      if (p.skinned && model_.skinVertices.empty()) {
        return fail("Skinned primitive without skin vertices");
      }
      if (p.surfaceMaps && model_.surfaceVertices.empty()) {
        return fail("Surface maps without surface vertices");
      }
      if (version_ == 2) {
        p.material = load<std::int32_t>(r + 32);
        if (p.material < 0 || static_cast<u64>(p.material) >= model_.materials.size()) {
          return fail("Primitive material out of range");
        }
      }
      const u64 morphs = u64{p.vertexCount} * p.morphTargetCount;
      if (u64{p.firstIndex} + p.indexCount > model_.indices.size() || p.indexCount % 3 != 0 ||
          u64{p.firstVertex} + p.vertexCount > model_.vertices.size() ||
          p.firstMorphDelta + morphs > model_.morphDeltas.size()) {
        return fail("Primitive range out of bounds");
      }
      if (!charge(u64{p.morphTargetCount} * (u64{p.vertexCount} + 1) + p.indexCount +
                  (p.skinned ? p.vertexCount : 0))) {
        return false;
      }
      const std::uint32_t* index = model_.indices.data() + p.firstIndex;
      std::uint32_t outside = 0;
      for (std::uint32_t k = 0; k < p.indexCount; ++k) {
        // Unsigned: an index below firstVertex wraps to a large difference.
        outside |= static_cast<std::uint32_t>(index[k] - p.firstVertex >= p.vertexCount);
      }
      if (outside != 0) {
        return fail("Index outside its primitive's vertices");
      }
    }
    return true;
  }

  bool normaliseSkinWeights() {
    const double minimum = kMinSkinWeightSum;
    for (const Model::Primitive& p : model_.primitives) {
      if (!p.skinned) {
        continue;
      }
      for (u64 v = p.firstVertex; v < u64{p.firstVertex} + p.vertexCount; ++v) {
        float* w = model_.skinVertices[v].weights;
        const double sum = double{w[0]} + w[1] + w[2] + w[3];
        if (!(sum > minimum) || w[0] < 0 || w[1] < 0 || w[2] < 0 || w[3] < 0) {
          return fail("Skinned vertices need weights");
        }
        for (int k = 0; k < 4; ++k) {
          w[k] = static_cast<float>(w[k] / sum);
        }
      }
    }
    return true;
  }

  // ---- Meshes and nodes ----

  bool readMeshes() {
    const u64 n = count(Section::Mesh);
    model_.meshes.resize(n);
    meshWeights_.resize(n);
    for (u64 i = 0; i < n; ++i) {
      const std::uint8_t* r = record(Section::Mesh, i);
      Model::Mesh& m = model_.meshes[i];
      if (!textFits(r) || !textFits(r + 8)) {
        return fail("Mesh name out of bounds");
      }
      m.firstPrimitive = load<std::uint32_t>(r + 16);
      m.primitiveCount = load<std::uint32_t>(r + 20);
      const bool boundsFinite = loadFinite(r + 24, m.boundsMin, 3) && loadFinite(r + 36, m.boundsMax, 3);
      const WeightRange weights{load<std::uint32_t>(r + 52), load<std::uint32_t>(r + 48)};
      if (u64{m.firstPrimitive} + m.primitiveCount > model_.primitives.size() || !boundsFinite ||
          weights.first + weights.count > count(Section::Wght)) {
        return fail("Invalid mesh");
      }
      if (!charge(u64{load<std::uint32_t>(r + 4)} + load<std::uint32_t>(r + 12) + weights.count +
                  m.primitiveCount)) {
        return false;
      }
      m.name = textAt(r);
      m.extras = textAt(r + 8);
      meshWeights_[i] = weights;
      for (u64 k = m.firstPrimitive; k < u64{m.firstPrimitive} + m.primitiveCount; ++k) {
        if (model_.primitives[k].morphTargetCount != weights.count) {
          return fail("Primitives must match their mesh's morph targets");
        }
      }
    }
    return true;
  }

  bool readNodes() {
    const u64 n = count(Section::Node);
    model_.nodes.resize(n);
    nodeWeights_.resize(n);
    for (u64 i = 0; i < n; ++i) {
      const std::uint8_t* r = record(Section::Node, i);
      Model::Node& node = model_.nodes[i];
      if (!textFits(r) || !textFits(r + 8)) {
        return fail("Node name out of bounds");
      }
      node.parent = load<std::int32_t>(r + 16);
      node.mesh = load<std::int32_t>(r + 20);
      node.skin = load<std::int32_t>(r + 24);
      if (node.parent < -1 || node.parent >= static_cast<std::int64_t>(i)) {
        return fail("Node parents must precede their children");
      }
      if (node.mesh < -1 || node.mesh >= static_cast<std::int64_t>(model_.meshes.size())) {
        return fail("Node mesh out of range");
      }
      if (node.skin < -1 || node.skin >= static_cast<std::int64_t>(count(Section::Skns))) {
        return fail("Node skin out of range");
      }
      const WeightRange weights{load<std::uint32_t>(r + 28), load<std::uint32_t>(r + 32)};
      if (weights.first + weights.count > count(Section::Wght) ||
          (weights.count > 0 &&
           (node.mesh < 0 || weights.count != meshWeights_[node.mesh].count))) {
        return fail("Node weights must match its mesh's morph targets");
      }
      u64 cost = u64{load<std::uint32_t>(r + 4)} + load<std::uint32_t>(r + 12) + weights.count;
      if (node.mesh >= 0) {
        cost += meshWeights_[node.mesh].count + model_.meshes[node.mesh].primitiveCount;
      }
      if (!charge(cost)) {
        return false;
      }
      node.name = textAt(r);
      node.extras = textAt(r + 8);
      nodeWeights_[i] = weights;
      float rotation[4];
      const bool transformsFinite =
          loadFinite(r + 36, node.translation, 3) && loadFinite(r + 48, rotation, 4) &&
          loadFinite(r + 64, node.scale, 3) && loadFinite(r + 76, node.matrix, 16) &&
          loadFinite(r + 140, node.modelMatrix, 16);
      if (!transformsFinite) {
        return fail("Node transforms must be finite");
      }
      const float l1 = std::fabs(rotation[0]) + std::fabs(rotation[1]) + std::fabs(rotation[2]) +
                       std::fabs(rotation[3]);
      if (!(l1 > kMinRotation)) {
        return fail("Node rotations must not be zero");
      }
      normalise(rotation, node.rotation);
    }
    return true;
  }

  // Divides a quaternion by its length taken in double, so very large or small components still
  // give a unit quaternion.
  static void normalise(const float* in, float* out) {
    const double length = std::sqrt(double{in[0]} * in[0] + double{in[1]} * in[1] +
                                    double{in[2]} * in[2] + double{in[3]} * in[3]);
    for (int k = 0; k < 4; ++k) {
      out[k] = static_cast<float>(in[k] / length);
    }
  }

  bool readLights() {
    const u64 n = count(Section::Lite);
    model_.lights.resize(n);
    for (u64 i = 0; i < n; ++i) {
      const std::uint8_t* r = record(Section::Lite, i);
      Model::Light& l = model_.lights[i];
      l.kind = load<std::uint32_t>(r);
      l.node = load<std::uint32_t>(r + 4);
      float values[7];
      const bool valuesFinite = loadFinite(r + 8, values, 7);
      std::copy(values, values + 3, l.color);
      l.intensity = values[3];
      l.range = values[4];
      l.innerCone = values[5];
      l.outerCone = values[6];
      if (l.kind > 2 || l.node >= model_.nodes.size() || !valuesFinite || l.intensity < 0 ||
          l.range < 0 || l.innerCone < 0 || l.innerCone > l.outerCone || l.outerCone > kMaxCone) {
        return fail("Invalid light");
      }
    }
    return true;
  }

  // ---- Skins and joints ----

  bool readSkins() {
    const u64 n = count(Section::Skns);
    model_.skins.resize(n);
    skinJoints_.resize(n);
    for (u64 i = 0; i < n; ++i) {
      const std::uint8_t* r = record(Section::Skns, i);
      Model::Skin& s = model_.skins[i];
      if (!textFits(r)) {
        return fail("Skin name out of bounds");
      }
      const WeightRange joints{load<std::uint32_t>(r + 8), load<std::uint32_t>(r + 12)};
      s.skeleton = load<std::int32_t>(r + 16);
      if (joints.count == 0 || joints.first + joints.count > count(Section::Join) ||
          s.skeleton < -1 || s.skeleton >= static_cast<std::int64_t>(model_.nodes.size())) {
        return fail("Invalid skin");
      }
      if (!charge(17 * joints.count + load<std::uint32_t>(r + 4))) {
        return false;
      }
      s.name = textAt(r);
      skinJoints_[i] = joints;
    }
    return true;
  }

  bool readJoints() {
    const u64 n = count(Section::Join);
    for (u64 i = 0; i < n; ++i) {
      const std::uint8_t* r = record(Section::Join, i);
      if (load<std::uint32_t>(r) >= model_.nodes.size() || !bytesFinite(r + 4, 16)) {
        return fail("Invalid joint");
      }
    }
    for (u64 i = 0; i < model_.skins.size(); ++i) {
      Model::Skin& s = model_.skins[i];
      const WeightRange range = skinJoints_[i];
      s.joints.resize(range.count);
      s.inverseBindMatrices.resize(range.count * 16);
      for (u64 k = 0; k < range.count; ++k) {
        const std::uint8_t* r = record(Section::Join, range.first + k);
        s.joints[k] = load<std::uint32_t>(r);
        copyBytes(s.inverseBindMatrices.data() + 16 * k, r + 4, 64);
      }
    }
    return true;
  }

  bool checkJointNumbers() {
    std::vector<int> largest(model_.meshes.size(), -1);
    for (u64 i = 0; i < model_.meshes.size(); ++i) {
      const Model::Mesh& mesh = model_.meshes[i];
      for (u64 k = mesh.firstPrimitive; k < u64{mesh.firstPrimitive} + mesh.primitiveCount; ++k) {
        const Model::Primitive& p = model_.primitives[k];
        if (!p.skinned) {
          continue;
        }
        if (!charge(p.vertexCount)) {
          return false;
        }
        for (u64 v = p.firstVertex; v < u64{p.firstVertex} + p.vertexCount; ++v) {
          const Model::SkinVertex& s = model_.skinVertices[v];
          for (int j = 0; j < 4; ++j) {
            if (s.weights[j] != 0.0f) {
              largest[i] = std::max<int>(largest[i], s.joints[j]);
            }
          }
        }
      }
    }
    for (const Model::Node& node : model_.nodes) {
      if (node.skin >= 0 && node.mesh >= 0 &&
          largest[node.mesh] >= static_cast<std::int64_t>(model_.skins[node.skin].joints.size())) {
        return fail("Invalid joint index");
      }
    }
    return true;
  }

  // ---- Animations, channels and keys ----

  bool readAnimations() {
    const u64 n = count(Section::Anim);
    model_.animations.resize(n);
    animationChannels_.resize(n);
    for (u64 i = 0; i < n; ++i) {
      const std::uint8_t* r = record(Section::Anim, i);
      Model::Animation& a = model_.animations[i];
      if (!textFits(r)) {
        return fail("Animation name out of bounds");
      }
      const WeightRange channels{load<std::uint32_t>(r + 8), load<std::uint32_t>(r + 12)};
      a.duration = load<float>(r + 16);
      if (channels.first + channels.count > count(Section::Chan) || !finite(a.duration) ||
          a.duration < 0) {
        return fail("Invalid animation");
      }
      if (!charge(16 * channels.count + load<std::uint32_t>(r + 4))) {
        return false;
      }
      a.name = textAt(r);
      animationChannels_[i] = channels;
    }
    return true;
  }

  struct ChannelKeys {
    WeightRange times;
    u64 firstValue = 0;
    u64 valuesPerKey = 0;
  };

  bool readChannels() {
    const u64 n = count(Section::Chan);
    channels_.resize(n);
    channelKeys_.resize(n);
    for (u64 i = 0; i < n; ++i) {
      const std::uint8_t* r = record(Section::Chan, i);
      Model::Channel& c = channels_[i];
      c.node = load<std::uint32_t>(r);
      c.path = load<std::uint32_t>(r + 4);
      c.interpolation = load<std::uint32_t>(r + 8);
      const WeightRange keys{load<std::uint32_t>(r + 12), load<std::uint32_t>(r + 16)};
      const u64 firstValue = load<std::uint32_t>(r + 20);
      if (c.node >= model_.nodes.size() || c.path > 3 || c.interpolation > 2 || keys.count == 0 ||
          keys.first + keys.count > count(Section::Time)) {
        return fail("Invalid animation channel");
      }
      u64 perKey = 3;
      if (c.path == 1) {
        perKey = 4;
      } else if (c.path == 3) {
        const std::int32_t mesh = model_.nodes[c.node].mesh;
        perKey = mesh >= 0 ? meshWeights_[mesh].count : 0;
      }
      if (c.interpolation == 2) {
        perKey *= 3;
      }
      if (perKey == 0) {
        return fail("Weights channel without morph targets");
      }
      if (firstValue + keys.count * perKey > count(Section::Valu)) {
        return fail("Animation values out of bounds");
      }
      if (!charge(keys.count * (perKey + 1))) {
        return false;
      }
      channelKeys_[i] = {keys, firstValue, perKey};
    }
    return true;
  }

  bool readKeys() {
    std::vector<float> times(count(Section::Time));
    std::vector<float> values(count(Section::Valu));
    if (!loadFinite(data(Section::Time), times.data(), times.size()) ||
        !loadFinite(data(Section::Valu), values.data(), values.size())) {
      return fail("Animation keys must be finite");
    }
    for (u64 i = 0; i < channels_.size(); ++i) {
      Model::Channel& c = channels_[i];
      const ChannelKeys& keys = channelKeys_[i];
      const auto firstTime = times.begin() + static_cast<std::ptrdiff_t>(keys.times.first);
      c.times.assign(firstTime, firstTime + static_cast<std::ptrdiff_t>(keys.times.count));
      for (u64 k = 1; k < c.times.size(); ++k) {
        if (c.times[k] < c.times[k - 1]) {
          return fail("Animation times must not decrease");
        }
      }
      const auto firstValue = values.begin() + static_cast<std::ptrdiff_t>(keys.firstValue);
      c.values.assign(firstValue,
                      firstValue + static_cast<std::ptrdiff_t>(keys.times.count * keys.valuesPerKey));
      if (c.path != 1) {
        continue;
      }
      // The middle group of a cubic-spline key is its value; tangents stay as they are.
      const u64 at = c.interpolation == 2 ? 4 : 0;
      for (u64 k = 0; k < keys.times.count; ++k) {
        float* q = c.values.data() + k * keys.valuesPerKey + at;
        const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        if (!(length > kMinRotation)) {
          return fail("Animation rotations must not be zero");
        }
        normalise(q, q);
      }
    }
    return true;
  }

  // A channel listed by several animations is copied for every use but the last.
  bool assignChannels() {
    std::vector<u64> lastUse(channels_.size(), 0);
    for (u64 a = 0; a < model_.animations.size(); ++a) {
      const WeightRange range = animationChannels_[a];
      for (u64 c = range.first; c < range.first + range.count; ++c) {
        lastUse[c] = a;
      }
    }
    for (u64 a = 0; a < model_.animations.size(); ++a) {
      const WeightRange range = animationChannels_[a];
      std::vector<Model::Channel>& out = model_.animations[a].channels;
      out.reserve(range.count);
      for (u64 c = range.first; c < range.first + range.count; ++c) {
        Model::Channel& channel = channels_[c];
        if (lastUse[c] == a) {
          out.push_back(std::move(channel));
          continue;
        }
        if (!charge(u64{channel.times.size()} + channel.values.size())) {
          return false;
        }
        out.push_back(channel);
      }
    }
    return true;
  }

  // ---- Weights and textures ----

  bool readWeights() {
    std::vector<float> weights(count(Section::Wght));
    if (!loadFinite(data(Section::Wght), weights.data(), weights.size())) {
      return fail("Morph weights must be finite");
    }
    const auto take = [&](WeightRange r, std::vector<float>& out) {
      const auto first = weights.begin() + static_cast<std::ptrdiff_t>(r.first);
      out.assign(first, first + static_cast<std::ptrdiff_t>(r.count));
    };
    for (u64 i = 0; i < model_.meshes.size(); ++i) {
      take(meshWeights_[i], model_.meshes[i].weights);
    }
    for (u64 i = 0; i < model_.nodes.size(); ++i) {
      take(nodeWeights_[i], model_.nodes[i].weights);
    }
    return true;
  }

  bool readTextures() {
    model_.textureSize = edge_;
    model_.textureLayers = layers_;
    const SectionRef& imgs = ref(Section::Imgs);
    if (imgs.count == 0) {
      const std::uint8_t* texels = data(Section::Texr);
      model_.texels.assign(texels, texels + ref(Section::Texr).size);
      return true;
    }
    const u64 layerBytes = u64{edge_} * edge_ * 4;
    // The IMGS size here is already without its edge word.
    if (layerBytes * layers_ > (imgs.size + kImageSlack) * kImageExpansion) {
      return fail("Texture images expand too far");
    }
    const std::span<const std::uint8_t> entries(data(Section::Imgs), imgs.size);
    u64 offset = 0;
    for (std::uint32_t layer = 0; layer < layers_; ++layer) {
      const auto entry = nextModelImage(entries, offset);
      if (!entry) {
        return fail("Texture image out of bounds");
      }
      // Checked first: the zero-filled texel array is made only once an entry has proved good.
      if (!decodeModelImage(*entry, edge_, {})) {
        return fail(kModelWebP ? "Invalid texture image" : "Dorv was built without WebP");
      }
      if (keepImagesEncoded_) {
        continue;
      }
      if (model_.texels.empty()) {
        model_.texels.resize(layerBytes * layers_);
      }
      if (!decodeModelImage(*entry, edge_, {model_.texels.data() + layerBytes * layer, layerBytes})) {
        return fail(kModelWebP ? "Invalid texture image" : "Dorv was built without WebP");
      }
    }
    if (keepImagesEncoded_) {
      model_.images = std::make_shared<const std::vector<std::uint8_t>>(entries.begin(), entries.end());
    }
    return true;
  }

  std::span<const std::uint8_t> file_;
  bool keepImagesEncoded_;
  int version_ = 0;
  const char* message_ = "";
  std::array<SectionRef, kSectionKinds> sections_{};
  std::array<std::uint32_t, kSectionKinds> recordBytes_ = kRecordBytes;
  std::array<const std::uint8_t*, kSectionKinds> data_{};
  std::uint32_t edge_ = 0;
  std::uint32_t layers_ = 0;
  u64 budget_ = 0;
  std::vector<WeightRange> meshWeights_;
  std::vector<WeightRange> nodeWeights_;
  std::vector<WeightRange> skinJoints_;
  std::vector<WeightRange> animationChannels_;
  std::vector<Model::Channel> channels_;
  std::vector<ChannelKeys> channelKeys_;
  Model model_;
};

} // namespace

std::optional<Model> parseModel(std::span<const std::uint8_t> file, std::string* error,
                                bool keepImagesEncoded) {
  Reader reader(file, keepImagesEncoded);
  if (!reader.read()) {
    if (error != nullptr) {
      *error = reader.message();
    }
    return std::nullopt;
  }
  if (error != nullptr) {
    error->clear();
  }
  return reader.takeModel();
}

} // namespace dorv
