#include "dorv/model/ModelReader.h"

#include "dorv/model/ModelCompare.h"
#include "dorv/model/ModelFixtures.h"
#include "dorv/model/ModelInvariants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using dorv::Model;
using dorv::ModelSection;
using namespace model_fixtures;

// Quantisation of version 2: octahedral snorm16 normals, unorm16 colours and weights.
constexpr float kQuantised = 2e-4f;

Model read(const std::vector<std::uint8_t>& file, bool keepImagesEncoded = false) {
  std::string error = "stale";
  auto model = dorv::parseModel(file, &error, keepImagesEncoded);
  if (!model) {
    ADD_FAILURE() << "refused: " << error;
    return Model{};
  }
  EXPECT_EQ(error, "") << "success empties the message";
  EXPECT_EQ(model_invariants::problem(*model), "");
  return std::move(*model);
}

std::string refusal(const std::vector<std::uint8_t>& file, bool keepImagesEncoded = false) {
  std::string error;
  const auto model = dorv::parseModel(file, &error, keepImagesEncoded);
  EXPECT_FALSE(model.has_value());
  return error;
}

TEST(ModelReader, Version2RoundTripsFilteredOrNot) {
  const Model source = fullModel(Kind::Version2);
  const dorv::ModelWriteOptions options[] = {
      {},
      {.filterVertices = false, .filterSkin = false, .filterSurface = false, .filterIndices = false},
      {.filterVertices = true, .filterSkin = false, .filterSurface = true, .filterIndices = false},
  };
  for (const auto& o : options) {
    EXPECT_EQ(model_compare::difference(read(write(source, o)), source, kQuantised), "");
  }
}

TEST(ModelReader, Version1RoundTripsExactly) {
  Model source = fullModel(Kind::Version1);
  // Version 1 keeps the vertex factors, layers and surface maps that version 2 fixes.
  source.vertices[3].emissive[1] = 0.25f;
  source.vertices[3].roughness = 0.5f;
  source.vertices[3].layer = 1;
  source.surfaceVertices[2].normalLayer = 0;
  source.surfaceVertices[2].normalScale = 3;
  EXPECT_EQ(model_compare::difference(read(write1(source)), source), "");
}

TEST(ModelReader, BothVersionsOfOneModelReadAlike) {
  const Model source = fullModel(Kind::Common);
  const Model one = read(write1(source));
  const Model two = read(write(source));
  EXPECT_EQ(model_compare::difference(one, source), "");
  EXPECT_EQ(model_compare::difference(two, one, kQuantised), "");
}

TEST(ModelReader, Version2FixesVertexFactorsAndSurfaceLayers) {
  Model source;
  source.vertices.resize(1);
  source.vertices[0].emissive[0] = 0.5f;
  source.vertices[0].roughness = 0.25f;
  source.vertices[0].metalness = 0;
  source.vertices[0].layer = 3;
  source.surfaceVertices.resize(1);
  source.surfaceVertices[0].normalLayer = 2;
  source.surfaceVertices[0].normalScale = 4;
  const Model m = read(write(source));
  const Model::Vertex& v = m.vertices[0];
  EXPECT_EQ(v.emissive[0], 1.0f);
  EXPECT_EQ(v.roughness, 1.0f);
  EXPECT_EQ(v.metalness, 1.0f);
  EXPECT_EQ(v.layer, -1.0f);
  EXPECT_EQ(m.surfaceVertices[0].normalLayer, -1.0f);
  EXPECT_EQ(m.surfaceVertices[0].normalScale, 1.0f);
}

TEST(ModelReader, OctahedralNormalsComeBackAsUnitVectors) {
  Model source;
  const float normals[][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}, {0.48f, -0.6f, -0.64f},
                              {-0.36f, 0.48f, 0.8f}, {0, 0, 0}};
  for (const auto& n : normals) {
    source.vertices.push_back({});
    std::copy(n, n + 3, source.vertices.back().normal);
  }
  const Model m = read(write(source));
  for (std::size_t i = 0; i + 1 < m.vertices.size(); ++i) {
    const float* n = m.vertices[i].normal;
    EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1.0f, 1e-6f) << i;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(n[k], normals[i][k], kQuantised) << i;
    }
  }
  // A zero normal packs to (0, 0), which reads back as straight up.
  EXPECT_EQ(m.vertices.back().normal[2], 1.0f);
}

TEST(ModelReader, EmptyVersion2FileIsAnEmptyModel) {
  const Model m = read({'D', 'O', 'R', 'V', 'M', 'D', 'L', '2', 0, 0, 0, 0});
  EXPECT_TRUE(m.vertices.empty() && m.nodes.empty());
  EXPECT_EQ(m.textureLayers, 0u);
  EXPECT_EQ(dorv::parseModel(write(Model{})).has_value(), true) << "no error text needed";
}

TEST(ModelReader, TagCaseDecidesFiltering) {
  const Model source = fullModel();
  auto filtered = dorv::modelSections(source);
  auto plain = dorv::modelSections(source, {.filterVertices = false});
  section(plain, "VERT").tag = "Vert";      // upper-case first letter: read as stored
  section(filtered, "VERT").tag = "vERT";   // lower-case first letter: unfiltered first
  for (auto* sections : {&plain, &filtered}) {
    const Model m = read(dorv::writeRawModel({"DORVMDL2", std::nullopt, *sections}));
    EXPECT_EQ(model_compare::difference(m, source, kQuantised), "");
  }
}

TEST(ModelReader, IndexWidthFollowsSizeOverCount) {
  Model source;
  source.vertices.resize(3);
  const std::vector<std::uint8_t> narrow = {0, 0, 1, 0, 2, 0};
  const std::vector<std::uint8_t> wide = {0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
  for (const auto* data : {&narrow, &wide}) {
    auto sections = dorv::modelSections(source, {.filterVertices = false});
    sections.push_back(rawSection("INDX", 3, *data));
    EXPECT_EQ(read(dorv::writeRawModel({"DORVMDL2", std::nullopt, sections})).indices,
              (std::vector<std::uint32_t>{0, 1, 2}));
  }
}

TEST(ModelReader, OcclusionComesOnlyWithLongMaterialRecords) {
  Model source = fullModel();
  source.materials[0].occlusion = 0.75f;
  Model m = read(write(source));
  EXPECT_EQ(m.materials[0].occlusion, 0.75f);
  EXPECT_EQ(m.materials[1].occlusion, 0.0f);
  source.materials[0].occlusion = 0;
  m = read(write(source));
  EXPECT_EQ(m.materials[0].occlusion, 0.0f);
  EXPECT_EQ(m.findMaterial("Mouth Lips"), 1);
}

TEST(ModelReader, PrimitiveWithoutIndicesPassesTheIndexCheck) {
  Model source = fullModel();
  source.primitives[1].firstIndex = 12;
  source.primitives[1].indexCount = 0;
  EXPECT_EQ(read(write(source)).primitives[1].indexCount, 0u);
}

TEST(ModelReader, SkinWeightsAreNormalisedPerSkinnedPrimitive) {
  Model source = fullModel(Kind::Version1);
  const float given[4] = {2, 2, 0, 0};
  std::copy(given, given + 4, source.skinVertices[1].weights);
  std::copy(given, given + 4, source.skinVertices[5].weights); // not skinned: kept
  const Model m = read(write1(source));
  EXPECT_EQ(m.skinVertices[1].weights[0], 0.5f);
  EXPECT_EQ(m.skinVertices[1].weights[1], 0.5f);
  EXPECT_EQ(m.skinVertices[1].weights[2], 0.0f);
  EXPECT_EQ(m.skinVertices[5].weights[0], 2.0f);
}

TEST(ModelReader, MeshAndNodeWeightRanges) {
  Model source = fullModel(Kind::Common);
  source.meshes[0].weights = {1, 2, 3, 4, 5};
  source.nodes[1].weights.clear();
  source.animations[0].channels.pop_back(); // its weights channel had two values per key
  auto sections = dorv::modelSections(source);
  // The node's empty range starts after the mesh's five weights: (first 5, count 0).
  EXPECT_EQ(get<std::uint32_t>(section(sections, "NODE").data, 204 + 28), 5u);
  const Model m = read(dorv::writeRawModel({"DORVMDL2", std::nullopt, sections}));
  EXPECT_EQ(m.meshes[0].weights, (std::vector<float>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(m.nodes[1].weights.empty());
}

TEST(ModelReader, RotationsAreStoredAsUnitQuaternions) {
  const struct {
    float given[4];
    float stored[4];
  } rows[] = {
      {{0, 0, 0, 2}, {0, 0, 0, 1}},
      {{0, 3, 0, 4}, {0, 0.6f, 0, 0.8f}},
      {{1e20f, 1e20f, 1e20f, 1e20f}, {0.5f, 0.5f, 0.5f, 0.5f}}, // squares pass the f32 range
      {{-3e38f, 0, 0, 0}, {-1, 0, 0, 0}},
  };
  for (const auto& row : rows) {
    Model source = fullModel(Kind::Common);
    std::copy(row.given, row.given + 4, source.nodes[1].rotation);
    // The rotation channel's second key value (a cubic-spline key's middle group).
    std::copy(row.given, row.given + 4, source.animations[0].channels[1].values.begin() + 16);
    for (const auto& file : {write(source), write1(source)}) {
      const Model m = read(file);
      const float* key = m.animations[0].channels[1].values.data() + 16;
      for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(m.nodes[1].rotation[k], row.stored[k]) << row.given[0];
        EXPECT_FLOAT_EQ(key[k], row.stored[k]) << row.given[0];
      }
      // The tangents of a cubic-spline key stay as they are.
      EXPECT_EQ(m.animations[0].channels[1].values[23], 0.25f);
    }
  }
}

TEST(ModelReader, LightConesUpToAQuarterTurn) {
  Model source = fullModel();
  source.lights[0].outerCone = 1.5707964f;
  source.lights[0].innerCone = 1.5707964f;
  EXPECT_EQ(read(write(source)).lights[0].outerCone, 1.5707964f);
}

TEST(ModelReader, AnimationsSharingAChannelEachReceiveIt) {
  Model source = fullModel(Kind::Common);
  auto sections = dorv::modelSections(source);
  // The second animation lists the first's second channel (the rotation) too.
  ModelSection& anim = section(sections, "ANIM");
  put<std::uint32_t>(anim.data, 20 + 8, 1);
  const Model m = read(dorv::writeRawModel({"DORVMDL2", std::nullopt, sections}));
  ASSERT_EQ(m.animations[1].channels.size(), 1u);
  EXPECT_EQ(m.animations[1].channels[0].path, 1u);
  EXPECT_EQ(m.animations[1].channels[0].values, m.animations[0].channels[1].values);
}

TEST(ModelReader, UnknownSectionsGapsAndAnyOrderAreFine) {
  const Model source = fullModel();
  auto sections = dorv::modelSections(source);
  std::reverse(sections.begin(), sections.end());
  sections.insert(sections.begin() + 2, rawSection("EXTR", 7, {1, 2, 3, 4, 5}));
  // A gap: the last section's data far behind the others.
  sections.back().offset = 4096;
  const Model m = read(dorv::writeRawModel({"DORVMDL2", std::nullopt, sections}));
  EXPECT_EQ(model_compare::difference(m, source, kQuantised), "");
}

TEST(ModelReader, EncodedImagesFailWithoutADecoderEitherWay) {
  Model source = fullModel();
  source.texels.clear();
  // Two entries (lengths 5 and 3, padded to multiples of 4).
  source.images = std::make_shared<const std::vector<std::uint8_t>>(
      std::vector<std::uint8_t>{5, 0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 0, 3, 0, 0, 0, 1, 2, 3, 0});
  const std::vector<std::uint8_t> file = write(source);
  for (const bool keep : {false, true}) {
    EXPECT_EQ(refusal(file, keep), "Dorv was built without WebP") << keep;
  }
}

} // namespace
