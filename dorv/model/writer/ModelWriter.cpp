#include "dorv/model/writer/ModelWriter.h"

#include "dorv/model/ModelFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace dorv {

namespace {

using namespace model_format;

// Appends little-endian values to a byte vector.
class Bytes {
public:
  explicit Bytes(std::vector<std::uint8_t>& out) : out_(out) {}

  template <class T>
  Bytes& put(T value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out_.insert(out_.end(), p, p + sizeof value);
    return *this;
  }
  template <class T>
  Bytes& put(const T* values, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      put(values[i]);
    }
    return *this;
  }
  Bytes& raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
    return *this;
  }

private:
  std::vector<std::uint8_t>& out_;
};

// Quantisation as the GPU upload packs vertices: lround rounds halves away from zero.
std::int16_t snorm16(float v) {
  return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}
std::uint16_t unorm16(float v) {
  return static_cast<std::uint16_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f));
}

void octahedral(const float* n, std::int16_t out[2]) {
  const float s = std::fabs(n[0]) + std::fabs(n[1]) + std::fabs(n[2]);
  float u = s > 0 ? n[0] / s : 0.0f;
  float v = s > 0 ? n[1] / s : 0.0f;
  if (n[2] < 0) {
    const float ou = u;
    const float ov = v;
    u = (ou >= 0 ? 1.0f : -1.0f) * (1.0f - std::fabs(ov));
    v = (ov >= 0 ? 1.0f : -1.0f) * (1.0f - std::fabs(ou));
  }
  out[0] = snorm16(u);
  out[1] = snorm16(v);
}

// The string bytes that names and extras point into.
class Strings {
public:
  // Writes the (offset, length) pair of `text`.
  void put(Bytes& out, std::string_view text) {
    out.put(static_cast<std::uint32_t>(bytes_.size())).put(static_cast<std::uint32_t>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
  std::vector<std::uint8_t> bytes_;
};

std::uint32_t u32(std::size_t v) { return static_cast<std::uint32_t>(v); }

std::uint32_t primitiveFlags(const Model::Primitive& p) {
  return (p.doubleSided ? kFlagDoubleSided : 0) |
         (static_cast<std::uint32_t>(p.alphaMode) << kAlphaModeShift) |
         (p.skinned ? kFlagSkinned : 0) | (p.surfaceMaps ? kFlagSurfaceMaps : 0);
}

void putPrimitive(Bytes& out, const Model::Primitive& p) {
  out.put(p.firstIndex).put(p.indexCount).put(p.firstVertex).put(p.vertexCount);
  out.put(primitiveFlags(p)).put(p.alphaCutoff).put(p.firstMorphDelta).put(p.morphTargetCount);
}

// The records that both versions share: meshes to strings. Filled by one pass over the model so
// that weight, joint, channel and key ranges line up.
struct SharedRecords {
  std::vector<std::uint8_t> meshes, nodes, lights, skins, joints, animations, channels, times,
      values, weights;
  Strings strings;
  std::uint32_t meshCount = 0, nodeCount = 0, lightCount = 0, skinCount = 0, jointCount = 0,
                animationCount = 0, channelCount = 0, timeCount = 0, valueCount = 0,
                weightCount = 0;
};

SharedRecords sharedRecords(const Model& model, std::vector<std::uint8_t>* materials) {
  SharedRecords r;
  if (materials != nullptr) {
    const bool occlusion = std::any_of(model.materials.begin(), model.materials.end(),
                                       [](const Model::Material& m) { return m.occlusion != 0; });
    Bytes out(*materials);
    for (const Model::Material& m : model.materials) {
      r.strings.put(out, m.name);
      out.put(m.baseColor, 4).put(m.emissive, 3).put(m.roughness).put(m.metalness).put(m.normalScale);
      out.put(m.baseColorLayer).put(m.normalLayer).put(m.metallicRoughnessLayer).put(m.emissiveLayer);
      if (occlusion) {
        out.put(m.occlusion);
      }
    }
  }
  Bytes weights(r.weights);
  const auto putWeights = [&](const std::vector<float>& w) {
    const std::uint32_t first = r.weightCount;
    weights.put(w.data(), w.size());
    r.weightCount += u32(w.size());
    return first;
  };
  Bytes meshes(r.meshes);
  for (const Model::Mesh& m : model.meshes) {
    r.strings.put(meshes, m.name);
    r.strings.put(meshes, m.extras);
    meshes.put(m.firstPrimitive).put(m.primitiveCount).put(m.boundsMin, 3).put(m.boundsMax, 3);
    const std::uint32_t first = putWeights(m.weights);
    meshes.put(u32(m.weights.size())).put(first); // count, then first
  }
  r.meshCount = u32(model.meshes.size());
  Bytes nodes(r.nodes);
  for (const Model::Node& n : model.nodes) {
    r.strings.put(nodes, n.name);
    r.strings.put(nodes, n.extras);
    nodes.put(n.parent).put(n.mesh).put(n.skin);
    const std::uint32_t first = putWeights(n.weights);
    nodes.put(first).put(u32(n.weights.size())); // first, then count
    nodes.put(n.translation, 3).put(n.rotation, 4).put(n.scale, 3).put(n.matrix, 16).put(n.modelMatrix, 16);
  }
  r.nodeCount = u32(model.nodes.size());
  Bytes lights(r.lights);
  for (const Model::Light& l : model.lights) {
    lights.put(l.kind).put(l.node).put(l.color, 3).put(l.intensity).put(l.range);
    lights.put(l.innerCone).put(l.outerCone);
  }
  r.lightCount = u32(model.lights.size());
  Bytes skins(r.skins);
  Bytes joints(r.joints);
  for (const Model::Skin& s : model.skins) {
    r.strings.put(skins, s.name);
    skins.put(r.jointCount).put(u32(s.joints.size())).put(s.skeleton);
    for (std::size_t j = 0; j < s.joints.size(); ++j) {
      joints.put(s.joints[j]);
      for (std::size_t k = 0; k < 16; ++k) {
        const std::size_t at = 16 * j + k;
        joints.put(at < s.inverseBindMatrices.size() ? s.inverseBindMatrices[at] : 0.0f);
      }
    }
    r.jointCount += u32(s.joints.size());
  }
  r.skinCount = u32(model.skins.size());
  Bytes animations(r.animations);
  Bytes channels(r.channels);
  Bytes times(r.times);
  Bytes values(r.values);
  for (const Model::Animation& a : model.animations) {
    r.strings.put(animations, a.name);
    animations.put(r.channelCount).put(u32(a.channels.size())).put(a.duration);
    for (const Model::Channel& c : a.channels) {
      channels.put(c.node).put(c.path).put(c.interpolation);
      channels.put(r.timeCount).put(u32(c.times.size())).put(r.valueCount);
      times.put(c.times.data(), c.times.size());
      values.put(c.values.data(), c.values.size());
      r.timeCount += u32(c.times.size());
      r.valueCount += u32(c.values.size());
    }
    r.channelCount += u32(a.channels.size());
  }
  r.animationCount = u32(model.animations.size());
  return r;
}

void addSection(std::vector<ModelSection>& out, Section kind, std::uint32_t count,
                std::vector<std::uint8_t> data, bool filtered = false) {
  if (count == 0) {
    return;
  }
  ModelSection s;
  s.tag = std::string(kSectionTags[static_cast<int>(kind)]);
  s.count = count;
  if (filtered) {
    s.tag[0] = static_cast<char>(s.tag[0] - 'A' + 'a');
    const std::size_t recordBytes = data.size() / count;
    s.data.resize(data.size());
    filterSection(data, recordBytes, s.data);
  } else {
    s.data = std::move(data);
  }
  out.push_back(std::move(s));
}

std::vector<std::uint8_t> writeVersion1(const Model& model) {
  std::vector<std::uint8_t> file;
  Bytes out(file);
  SharedRecords r = sharedRecords(model, nullptr);
  const std::uint32_t layers = model.textureLayers;
  out.raw(kMagic1.data(), kMagic1.size());
  const std::uint32_t counts[kCounts1] = {
      u32(model.vertices.size()), u32(model.indices.size()), u32(model.primitives.size()),
      r.meshCount, r.nodeCount, r.lightCount, u32(r.strings.bytes().size()), model.textureSize,
      layers, u32(model.skinVertices.size()), u32(model.surfaceVertices.size()), r.skinCount,
      r.jointCount, r.animationCount, r.channelCount, r.timeCount, r.valueCount,
      u32(model.morphDeltas.size()), r.weightCount};
  out.put(counts, kCounts1);
  out.raw(model.vertices.data(), model.vertices.size() * sizeof(Model::Vertex));
  out.raw(model.skinVertices.data(), model.skinVertices.size() * sizeof(Model::SkinVertex));
  out.raw(model.surfaceVertices.data(), model.surfaceVertices.size() * sizeof(Model::SurfaceVertex));
  out.raw(model.morphDeltas.data(), model.morphDeltas.size() * sizeof(Model::MorphDelta));
  out.put(model.indices.data(), model.indices.size());
  for (const Model::Primitive& p : model.primitives) {
    putPrimitive(out, p);
  }
  for (const auto* records : {&r.meshes, &r.nodes, &r.lights, &r.skins, &r.joints, &r.animations,
                              &r.channels, &r.times, &r.values, &r.weights, &r.strings.bytes()}) {
    out.raw(records->data(), records->size());
  }
  file.resize((file.size() + 3) & ~std::size_t{3});
  out.raw(model.texels.data(), model.texels.size());
  return file;
}

} // namespace

std::vector<std::uint8_t> writeRawModel(const RawModelFile& file) {
  std::vector<std::uint8_t> bytes;
  Bytes out(bytes);
  out.raw(file.magic.data(), file.magic.size());
  out.put(file.sectionCount.value_or(u32(file.sections.size())));
  const std::size_t tableAt = bytes.size();
  bytes.resize(tableAt + kEntryBytes * file.sections.size());
  std::size_t next = bytes.size();
  for (std::size_t i = 0; i < file.sections.size(); ++i) {
    const ModelSection& s = file.sections[i];
    next = (next + 3) & ~std::size_t{3};
    const std::size_t at = s.offset ? *s.offset : next;
    std::uint8_t* entry = bytes.data() + tableAt + kEntryBytes * i;
    std::memcpy(entry, s.tag.data(), std::min<std::size_t>(s.tag.size(), 4));
    const std::uint32_t fields[3] = {s.count, u32(at), s.size.value_or(u32(s.data.size()))};
    std::memcpy(entry + 4, fields, sizeof fields);
    if (!s.data.empty()) {
      bytes.resize(std::max(bytes.size(), at + s.data.size()));
      std::copy(s.data.begin(), s.data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    }
    if (!s.offset) {
      next = at + s.data.size();
    }
  }
  return bytes;
}

std::vector<ModelSection> modelSections(const Model& model, const ModelWriteOptions& options) {
  std::vector<std::uint8_t> materials;
  SharedRecords r = sharedRecords(model, &materials);
  std::vector<ModelSection> out;

  std::vector<std::uint8_t> vertices;
  Bytes vert(vertices);
  for (const Model::Vertex& v : model.vertices) {
    std::int16_t normal[2];
    octahedral(v.normal, normal);
    vert.put(v.position, 3).put(normal, 2);
    for (const float c : v.color) {
      vert.put(unorm16(c));
    }
    vert.put(v.uv, 2);
  }
  addSection(out, Section::Vert, u32(model.vertices.size()), std::move(vertices), options.filterVertices);

  std::vector<std::uint8_t> skin;
  Bytes skinOut(skin);
  for (const Model::SkinVertex& v : model.skinVertices) {
    skinOut.put(v.joints, 4);
    for (const float w : v.weights) {
      skinOut.put(unorm16(w));
    }
  }
  addSection(out, Section::Skin, u32(model.skinVertices.size()), std::move(skin), options.filterSkin);

  std::vector<std::uint8_t> surface;
  Bytes surfaceOut(surface);
  for (const Model::SurfaceVertex& v : model.surfaceVertices) {
    for (const float t : v.tangent) {
      surfaceOut.put(snorm16(t));
    }
  }
  addSection(out, Section::Surf, u32(model.surfaceVertices.size()), std::move(surface),
             options.filterSurface);

  std::vector<std::uint8_t> morphs;
  Bytes(morphs).raw(model.morphDeltas.data(), model.morphDeltas.size() * sizeof(Model::MorphDelta));
  addSection(out, Section::Mrph, u32(model.morphDeltas.size()), std::move(morphs));

  std::vector<std::uint8_t> indices;
  Bytes indexOut(indices);
  const bool narrow = std::all_of(model.indices.begin(), model.indices.end(),
                                  [](std::uint32_t i) { return i <= 0xffff; });
  for (const std::uint32_t i : model.indices) {
    narrow ? (void)indexOut.put(static_cast<std::uint16_t>(i)) : (void)indexOut.put(i);
  }
  addSection(out, Section::Indx, u32(model.indices.size()), std::move(indices), options.filterIndices);

  std::vector<std::uint8_t> primitives;
  Bytes primitiveOut(primitives);
  for (const Model::Primitive& p : model.primitives) {
    putPrimitive(primitiveOut, p);
    primitiveOut.put(p.material);
  }
  addSection(out, Section::Prim, u32(model.primitives.size()), std::move(primitives));
  addSection(out, Section::Matl, u32(model.materials.size()), std::move(materials));
  addSection(out, Section::Mesh, r.meshCount, std::move(r.meshes));
  addSection(out, Section::Node, r.nodeCount, std::move(r.nodes));
  addSection(out, Section::Lite, r.lightCount, std::move(r.lights));
  addSection(out, Section::Skns, r.skinCount, std::move(r.skins));
  addSection(out, Section::Join, r.jointCount, std::move(r.joints));
  addSection(out, Section::Anim, r.animationCount, std::move(r.animations));
  addSection(out, Section::Chan, r.channelCount, std::move(r.channels));
  addSection(out, Section::Time, r.timeCount, std::move(r.times));
  addSection(out, Section::Valu, r.valueCount, std::move(r.values));
  addSection(out, Section::Wght, r.weightCount, std::move(r.weights));
  const std::uint32_t stringBytes = u32(r.strings.bytes().size());
  addSection(out, Section::Strs, stringBytes, std::move(r.strings.bytes()));

  if (model.textureLayers > 0) {
    std::vector<std::uint8_t> texture;
    Bytes textureOut(texture);
    textureOut.put(model.textureSize);
    const bool encoded = model.images && model.texels.empty();
    const std::vector<std::uint8_t>& payload = encoded ? *model.images : model.texels;
    textureOut.raw(payload.data(), payload.size());
    addSection(out, encoded ? Section::Imgs : Section::Texr, model.textureLayers, std::move(texture));
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> writeModel(const Model& model,
                                                    const ModelWriteOptions& options,
                                                    std::string* error) {
  const char* message = nullptr;
  if (options.version != 1 && options.version != 2) {
    message = "Model files are version 1 or 2";
  } else if (options.version == 1 && !model.materials.empty()) {
    message = "Version-1 model files hold no materials";
  } else if (options.version == 1 && model.texels.empty() && model.images && model.textureLayers > 0) {
    message = "Version-1 model files hold no encoded images";
  }
  if (message != nullptr) {
    if (error != nullptr) {
      *error = message;
    }
    return std::nullopt;
  }
  if (error != nullptr) {
    error->clear();
  }
  if (options.version == 1) {
    return writeVersion1(model);
  }
  return writeRawModel({std::string(kMagic2), std::nullopt, modelSections(model, options)});
}

} // namespace dorv
