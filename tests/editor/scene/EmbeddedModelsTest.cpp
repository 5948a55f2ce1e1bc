/*
 * Parses the three embedded models and holds their geometry, materials and storage to what the
 * editor's drawing relies on. One helper reads the raw section table, since the stored sizes can't
 * be seen in the parsed Model; the others work on the parsed vertices, deltas and indices. The
 * mouth, knob and name tests then measure shapes: the vowels against a camera, the knob under
 * rotation, the letters' filled area against their outline.
 */
#include "editor/scene/EmbeddedModels.h"

#include "dorv/model/ModelReader.h"
#include "dorv/model/ModelInvariants.h"
#include "editor/scene/CameraCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using dorv::Model;
using CheckVec3 = camera_check::Vec3;

constexpr const char* kNames[] = {"mouth", "knob", "name"};

// A failed parse is recorded without ending the test, and the caller gets an empty Model. Callers
// that index into it rely on their own ASSERT lines to stop first.
Model parsed(const char* name) {
  std::string error;
  std::optional<Model> m = dorv::parseModel(editor::embeddedModel(name), &error);
  EXPECT_TRUE(m) << name << ": " << error;
  return m ? std::move(*m) : Model{};
}

// Copies the four bytes because the offset need not be aligned for a 32-bit read. The value is
// taken in the host's byte order, and the caller must make sure that at + 4 bytes exist.
std::uint32_t u32(std::span<const std::uint8_t> bytes, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

// The section table: tag -> (count, size).
std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> sections(
    std::span<const std::uint8_t> bytes) {
  std::map<std::string, std::pair<std::uint32_t, std::uint32_t>> out;
  // The section count sits at byte 8, after the eight-byte signature, and 16-byte entries follow
  // from byte 12: entry 2 starts at 44. In an entry the tag comes first, the count at +4 and the
  // size at +12. A repeated tag would overwrite the earlier one.
  for (std::uint32_t i = 0; i < u32(bytes, 8); ++i) {
    const std::size_t at = 12 + 16 * i;
    out[std::string(reinterpret_cast<const char*>(bytes.data() + at), 4)] = {
        u32(bytes, at + 4), u32(bytes, at + 12)};
  }
  return out;
}

// The mouth's vertex positions under vowel k: rest plus target k.
std::vector<CheckVec3> vowelPositions(const Model& m, int k) {
  std::vector<CheckVec3> out(m.vertices.size());
  for (const Model::Primitive& p : m.primitives) {
    for (std::uint32_t v = 0; v < p.vertexCount; ++v) {
      const Model::Vertex& rest = m.vertices[p.firstVertex + v];
      // Targets follow one another in blocks of vertexCount, so for k = 2, 100 vertices and v = 7
      // the delta is 207 entries after the primitive's first.
      const Model::MorphDelta& d = m.morphDeltas[p.firstMorphDelta + k * p.vertexCount + v];
      for (int a = 0; a < 3; ++a) {
        out[p.firstVertex + v][a] = rest.position[a] + d.position[a];
      }
    }
  }
  return out;
}

TEST(EmbeddedModels, UnknownNamesHaveNoBytes) {
  EXPECT_TRUE(editor::embeddedModel("").empty());
  // The lookup is case-sensitive: "mouth" exists, "Mouth" doesn't.
  EXPECT_TRUE(editor::embeddedModel("Mouth").empty());
}

TEST(EmbeddedModels, EveryFileIsACompactVersionTwoModelTheReaderAccepts) {
  for (const char* name : kNames) {
    SCOPED_TRACE(name);
    const auto bytes = editor::embeddedModel(name);
    // Must stop here on a short file, because the table reader takes the count from bytes 8 to 11
    // without a check of its own.
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_LE(bytes.size(), 640u * 1024);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 8), "DORVMDL2");
    const auto table = sections(bytes);
    ASSERT_TRUE(table.count("vERT") && table.count("iNDX") && table.count("MATL"));
    EXPECT_FALSE(table.count("VERT") || table.count("INDX")) << "stored unfiltered";
    EXPECT_EQ(table.at("iNDX").second, 2 * table.at("iNDX").first) << "16-bit indices";
    EXPECT_EQ(table.at("MATL").second, 64 * table.at("MATL").first) << "64-byte materials";
    // A 16-bit index reaches vertices 0 to 65535, so one more vertex could not be addressed.
    EXPECT_LE(table.at("vERT").first, 65536u);

    const Model m = parsed(name);
    EXPECT_EQ(model_invariants::problem(m), "");
    EXPECT_EQ(m.textureLayers, 0u);
    ASSERT_EQ(m.meshes.size(), 1u);
    ASSERT_EQ(m.nodes.size(), 1u);
    const Model::Node& node = m.nodes[0];
    EXPECT_EQ(node.mesh, 0);
    EXPECT_EQ(node.parent, -1);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Compares bytes, which is stricter than comparing values: an entry of -0.0 would fail.
    EXPECT_EQ(std::memcmp(node.matrix, identity, sizeof identity), 0);
    EXPECT_EQ(std::memcmp(node.modelMatrix, identity, sizeof identity), 0);
    EXPECT_EQ(std::vector<float>(node.translation, node.translation + 3), std::vector<float>(3, 0));
    EXPECT_EQ(std::vector<float>(node.scale, node.scale + 3), std::vector<float>(3, 1));
    EXPECT_EQ(std::vector<float>(node.rotation, node.rotation + 4), std::vector<float>({0, 0, 0, 1}));
    for (const Model::Primitive& p : m.primitives) {
      EXPECT_EQ(p.alphaMode, 0);
      EXPECT_FALSE(p.doubleSided);
      EXPECT_GE(p.material, 0);
    }
    for (const Model::Material& material : m.materials) {
      SCOPED_TRACE(material.name);
      EXPECT_EQ(std::vector<float>(material.emissive, material.emissive + 3),
                std::vector<float>(3, 0));
      EXPECT_EQ(material.metalness, 0);
      EXPECT_EQ(material.baseColor[3], 1);
    }
  }
}

TEST(EmbeddedModels, MaterialsStartAtTheirRoughness) {
  const struct {
    const char* model;
    const char* material;
    float roughness;
  } cases[] = {{"mouth", "Mouth Lips", 0.35f},  {"mouth", "Mouth Tongue", 0.45f},
               {"mouth", "Mouth Inside", 0.9f}, {"knob", "Knob Cap", 0.4f},
               {"knob", "Knob Pointer", 0.3f},  {"name", "Name Letters", 0.3f},
               {"name", "Name Edge", 0.5f}};
  for (const auto& c : cases) {
    const Model m = parsed(c.model);
    const int index = m.findMaterial(c.material);
    // Has to be fatal, since a negative index would be used as a subscript on the next line.
    ASSERT_GE(index, 0) << c.material;
    EXPECT_EQ(m.materials[index].roughness, c.roughness) << c.material;
  }
}

// Every triangle of some size turns its counter-clockwise side the way its vertex normals point.
TEST(EmbeddedModels, FrontFacesAreCounterClockwise) {
  for (const char* name : kNames) {
    const Model m = parsed(name);
    int wrong = 0, counted = 0;
    // Testing t + 2 against the size skips an incomplete last triple and also copes with an empty
    // index list, where size() - 2 would wrap around.
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      CheckVec3 p[3], n{0, 0, 0};
      for (int i = 0; i < 3; ++i) {
        const Model::Vertex& v = m.vertices[m.indices[t + i]];
        p[i] = {v.position[0], v.position[1], v.position[2]};
        for (int a = 0; a < 3; ++a) {
          // The three normals are summed but not normalised, because only the sign of the dot
          // product below counts.
          n[a] += v.normal[a];
        }
      }
      // This cross product points toward the side from which p0, p1, p2 run counter-clockwise, and
      // its length is twice the triangle's area.
      const CheckVec3 face = camera_check::cross(camera_check::sub(p[1], p[0]), camera_check::sub(p[2], p[0]));
      // The squared length is compared, so triangles with twice their area under 1e-6 are skipped.
      // Their direction would be mostly rounding noise.
      if (camera_check::dot(face, face) < 1e-12) {
        continue;
      }
      ++counted;
      // A face at a right angle to its summed normals counts as wrong too.
      wrong += camera_check::dot(face, n) <= 0;
    }
    // Without this, an empty model or one made of slivers would pass with nothing counted as
    // wrong.
    EXPECT_GT(counted, 100) << name;
    EXPECT_EQ(wrong, 0) << name;
  }
}

TEST(EmbeddedModels, MouthHasFiveVowelTargetsOverOneTopology) {
  const Model m = parsed("mouth");
  const char* parts[] = {"Mouth Lips", "Mouth Inside", "Mouth Tongue"};
  ASSERT_EQ(m.primitives.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // The order of the primitives is fixed as well: lips, inside, tongue.
    EXPECT_EQ(m.primitives[i].material, m.findMaterial(parts[i]));
    EXPECT_EQ(m.primitives[i].morphTargetCount, 5u);
  }
  EXPECT_EQ(m.meshes[0].weights, std::vector<float>(5, 0));
  EXPECT_LE(m.vertices.size(), 65536u);
}

// Every vertex of every vowel lies within z -4..4 and inside the mouth camera's view.
TEST(EmbeddedModels, MouthFitsItsCameraInEveryVowel) {
  const Model m = parsed("mouth");
  std::array<std::vector<CheckVec3>, 5> shapes;
  // The bounds start inside out, so the first point replaces both ends.
  CheckVec3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
  for (int k = 0; k < 5; ++k) {
    shapes[k] = vowelPositions(m, k);
    for (const CheckVec3& p : shapes[k]) {
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], p[a]);
        hi[a] = std::max(hi[a], p[a]);
      }
    }
  }
  EXPECT_GE(lo[2], -4);
  EXPECT_LE(hi[2], 4);
  // One camera is built from the bounds of all five vowels together, which is why the visibility
  // check needs a second loop. The ratio is 1.875, the same as that of the 360 by 192 mouth target
  // in ModelViewsTest.
  const camera_check::Camera camera = camera_check::mouthCamera(lo, hi, 120.0 / 64.0);
  for (int k = 0; k < 5; ++k) {
    int outside = 0;
    for (const CheckVec3& p : shapes[k]) {
      outside += !camera.sees(p);
    }
    EXPECT_EQ(outside, 0) << "vowel " << k;
  }
}

TEST(EmbeddedModels, KnobStaysInsideTheValueArcAtEveryAngle) {
  const Model m = parsed("knob");
  // Turned about z, tilted 14 degrees about x (either way), seen along z.
  constexpr double kPi = 3.14159265358979323846;
  double farthest = 0;
  for (const double tilt : {-14 * kPi / 180, 14 * kPi / 180}) {
    for (int degrees = 0; degrees < 360; degrees += 3) {
      // The minus sign makes growing degrees turn clockwise: at 90 the point (0, 1) lands on (1,
      // 0).
      const double a = -degrees * kPi / 180;
      for (const Model::Vertex& v : m.vertices) {
        const double x = v.position[0] * std::cos(a) - v.position[1] * std::sin(a);
        const double y = v.position[0] * std::sin(a) + v.position[1] * std::cos(a);
        // The tilt comes after the turn, as its axis stays put while the knob rotates. Height
        // leaks into the picture here: a vertex at z = 0.5 moves by 0.5 * sin 14 degrees, about
        // 0.12. The tilted z is not needed, since the view runs along it.
        const double ty = y * std::cos(tilt) - v.position[2] * std::sin(tilt);
        farthest = std::max(farthest, std::hypot(x, ty));
      }
    }
  }
  // Without the upper limit the knob could cover the arc drawn around it; the lower one catches a
  // model that has shrunk or is empty.
  EXPECT_LE(farthest, 1.12);
  EXPECT_GE(farthest, 1.0); // the cap is the flat knob's disc
}

TEST(EmbeddedModels, KnobPointerSitsWhereTheFlatPointerDotDoes) {
  const Model m = parsed("knob");
  const int pointer = m.findMaterial("Knob Pointer");
  CheckVec3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9}, sum{0, 0, 0};
  int count = 0;
  for (const Model::Primitive& p : m.primitives) {
    if (p.material != pointer) {
      continue;
    }
    for (std::uint32_t v = p.firstVertex; v < p.firstVertex + p.vertexCount; ++v) {
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min<double>(lo[a], m.vertices[v].position[a]);
        hi[a] = std::max<double>(hi[a], m.vertices[v].position[a]);
        sum[a] += m.vertices[v].position[a];
      }
      ++count;
    }
  }
  ASSERT_GT(count, 0);
  // This is the mean of the vertices, not of the area, so it also depends on how densely the mesh
  // is divided.
  EXPECT_NEAR(sum[0] / count, 0, 1e-6);
  EXPECT_NEAR(lo[0], -hi[0], 1e-6);
  EXPECT_NEAR(sum[1] / count, 0.6, 0.02);
  EXPECT_GT(lo[1], 0); // on the +y side of the top
  // boundsMax covers the whole mesh, so the pointer's highest vertex must reach the top of
  // everything, within the tolerance.
  EXPECT_GT(hi[2], m.meshes[0].boundsMax[2] - 1e-6); // raised above the cap
}

TEST(EmbeddedModels, NameLettersFaceFrontAheadOfTheirEdge) {
  const Model m = parsed("name");
  const int letters = m.findMaterial("Name Letters");
  const int edge = m.findMaterial("Name Edge");
  ASSERT_EQ(m.primitives.size(), 2u);
  const Model::Primitive& a = m.primitives[0];
  const Model::Primitive& b = m.primitives[1];
  EXPECT_EQ(a.material, letters);
  EXPECT_EQ(b.material, edge);
  // Letters and edge must not share vertices, because the letters are recoloured per vertex and
  // the edge has to keep its own colours.
  EXPECT_LE(a.firstVertex + a.vertexCount, b.firstVertex) << "disjoint vertex ranges";
  for (std::uint32_t v = a.firstVertex; v < a.firstVertex + a.vertexCount; ++v) {
    EXPECT_EQ(m.vertices[v].position[2], 0);
    EXPECT_NEAR(m.vertices[v].normal[2], 1, 1e-6);
  }
  for (std::uint32_t v = b.firstVertex; v < b.firstVertex + b.vertexCount; ++v) {
    // Wall vertices lie either on the front plane at 0 or on the back plane at -0.15, with nothing
    // between.
    EXPECT_TRUE(m.vertices[v].position[2] == 0 || std::fabs(m.vertices[v].position[2] + 0.15f) < 1e-6);
    EXPECT_NEAR(m.vertices[v].normal[2], 0, 1e-4) << "side walls";
  }
  // The letters' triangles cover the area the walls enclose: every outline filled, every hole
  // left open. Each wall piece starts with its two front corners.
  double filled = 0, enclosed = 0;
  for (std::uint32_t t = a.firstIndex; t < a.firstIndex + a.indexCount; t += 3) {
    const float* p = m.vertices[m.indices[t]].position;
    const float* q = m.vertices[m.indices[t + 1]].position;
    const float* r = m.vertices[m.indices[t + 2]].position;
    // Signed area, positive for counter-clockwise triangles: (0,0), (1,0), (0,1) gives 0.5. A
    // flipped triangle would subtract and break the match below.
    filled += ((q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])) / 2.0;
  }
  // Each wall piece owns four vertices, and its front edge adds one term of the shoelace formula.
  // The terms sum to an area only if the front edges close into loops, with holes running the
  // other way: a 2 by 2 square with a 1 by 1 hole gives 4 - 1 = 3.
  for (std::uint32_t v = b.firstVertex; v + 3 < b.firstVertex + b.vertexCount; v += 4) {
    const float* p = m.vertices[v].position;
    const float* q = m.vertices[v + 1].position;
    enclosed += (double{p[0]} * q[1] - double{q[0]} * p[1]) / 2;
  }
  // Stops two areas near zero from agreeing with each other and passing.
  EXPECT_GT(enclosed, 0.3);
  EXPECT_NEAR(filled, enclosed, 1e-4);

  const float* lo = m.meshes[0].boundsMin;
  const float* hi = m.meshes[0].boundsMax;
  const double aspect = (hi[0] - lo[0]) / (hi[1] - lo[1]);
  EXPECT_GT(aspect, 2.4);
  EXPECT_LT(aspect, 3.6);
}

} // namespace
