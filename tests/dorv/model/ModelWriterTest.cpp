#include "dorv/model/writer/ModelWriter.h"

#include "dorv/model/ModelFixtures.h"
#include "dorv/model/ModelFormat.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using dorv::Model;
using dorv::ModelSection;
using namespace model_fixtures;

TEST(ModelWriter, MeshHoldsCountThenFirstAndNodeFirstThenCount) {
  Model m = fullModel();
  m.meshes[0].weights = {1, 2, 3};
  m.primitives.clear();
  m.meshes[0].primitiveCount = 0;
  m.nodes[1].weights = {4, 5, 6};
  auto sections = dorv::modelSections(m);
  // WGHT: the mesh's three weights, then the node's.
  EXPECT_EQ(get<std::uint32_t>(section(sections, "MESH").data, 48), 3u) << "mesh weight count";
  EXPECT_EQ(get<std::uint32_t>(section(sections, "MESH").data, 52), 0u) << "mesh first weight";
  const std::vector<std::uint8_t>& node1 = section(sections, "NODE").data;
  EXPECT_EQ(get<std::uint32_t>(node1, 204 + 28), 3u) << "node first weight";
  EXPECT_EQ(get<std::uint32_t>(node1, 204 + 32), 3u) << "node weight count";
  EXPECT_EQ(section(sections, "WGHT").count, 6u);
}

TEST(ModelWriter, IndexWidthFollowsTheLargestIndex) {
  const struct {
    std::uint32_t largest;
    std::uint32_t bytes;
  } rows[] = {{2, 2}, {65535, 2}, {65536, 4}};
  for (const auto& row : rows) {
    Model m;
    m.indices = {0, 1, row.largest};
    auto sections = dorv::modelSections(m, {.filterIndices = false});
    const ModelSection& indx = section(sections, "INDX");
    ASSERT_EQ(indx.data.size() / indx.count, row.bytes) << row.largest;
    const std::uint32_t third = row.bytes == 2 ? get<std::uint16_t>(indx.data, 4)
                                               : get<std::uint32_t>(indx.data, 8);
    EXPECT_EQ(third, row.largest);
  }
}

TEST(ModelWriter, MaterialRecordsGrowOnlyForOcclusion) {
  for (const float occlusion : {0.0f, 0.5f}) {
    Model m = fullModel();
    m.materials[1].occlusion = occlusion;
    auto sections = dorv::modelSections(m);
    const ModelSection& matl = section(sections, "MATL");
    EXPECT_EQ(matl.data.size() / matl.count, occlusion == 0 ? 64u : 68u);
  }
}

TEST(ModelWriter, QuantisesAsTheUploadPacksHalvesAwayFromZero) {
  Model m;
  m.vertices.resize(2);
  const float color[4] = {0.5f, 1.5f, -0.25f, 1.0f}; // 32767.5 rounds up; the others clamp
  std::copy(color, color + 4, m.vertices[0].color);
  m.vertices[0].normal[2] = -1; // octahedral (1, 1) before quantisation
  m.vertices[1].normal[0] = -0.5f;
  m.vertices[1].normal[2] = 0.5f; // (-0.5, 0): -16383.5 rounds down
  m.surfaceVertices.resize(2);
  m.surfaceVertices[0].tangent[0] = -0.5f;
  m.skinVertices.resize(2);
  m.skinVertices[1].weights[3] = 0.5f;
  auto sections = dorv::modelSections(m, {.filterVertices = false, .filterSkin = false, .filterSurface = false});
  const std::vector<std::uint8_t>& vert = section(sections, "VERT").data;
  EXPECT_EQ(get<std::int16_t>(vert, 12), 32767);
  EXPECT_EQ(get<std::int16_t>(vert, 14), 32767);
  const std::uint16_t colours[4] = {32768, 65535, 0, 65535};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(get<std::uint16_t>(vert, 16 + 2 * k), colours[k]) << k;
  }
  EXPECT_EQ(get<std::int16_t>(vert, 32 + 12), -16384);
  EXPECT_EQ(get<std::int16_t>(vert, 32 + 14), 0);
  EXPECT_EQ(get<std::int16_t>(section(sections, "SURF").data, 0), -16384);
  EXPECT_EQ(get<std::uint16_t>(section(sections, "SKIN").data, 16 + 8 + 6), 32768);
}

TEST(ModelWriter, FilteredSectionsHaveALowerCaseFirstLetter) {
  const Model m = fullModel();
  auto filtered = dorv::modelSections(m);
  auto plain = dorv::modelSections(
      m, {.filterVertices = false, .filterSkin = false, .filterSurface = false, .filterIndices = false});
  for (const char* tag : {"VERT", "SKIN", "SURF", "INDX"}) {
    EXPECT_EQ(section(filtered, tag).tag[0], tag[0] - 'A' + 'a') << tag;
    EXPECT_EQ(section(plain, tag).tag, tag);
    EXPECT_NE(section(filtered, tag).data, section(plain, tag).data) << tag;
  }
  EXPECT_EQ(section(filtered, "MRPH").tag, "MRPH");
}

TEST(ModelWriter, NoEmptyTextureSections) {
  Model m = fullModel();
  m.textureSize = 0;
  m.textureLayers = 0;
  m.texels.clear();
  for (auto& mat : m.materials) {
    mat.baseColorLayer = mat.normalLayer = mat.metallicRoughnessLayer = -1;
  }
  for (const ModelSection& s : dorv::modelSections(m)) {
    EXPECT_NE(s.tag, "TEXR");
    EXPECT_NE(s.tag, "IMGS");
  }
  EXPECT_EQ(write(Model{}).size(), 12u) << "an empty model is its header";
}

TEST(ModelWriter, Version1ArraysSumToTheFileSize) {
  for (const Model& m : {fullModel(Kind::Version1), fullModel(Kind::Common), Model{}}) {
    const std::vector<std::uint8_t> file = write1(m);
    std::uint32_t c[19];
    std::memcpy(c, file.data() + 8, sizeof c);
    // Record sizes in header order: vertices, indices, primitives, meshes, nodes, lights,
    // string bytes, then (after edge and layers) skin and surface vertices, skins, joints,
    // animations, channels, key times, key values, morph deltas, weights.
    std::uint64_t end = 84 + 72ull * c[0] + 4ull * c[1] + 32ull * c[2] + 56ull * c[3] +
                        204ull * c[4] + 36ull * c[5] + c[6] + 24ull * c[9] + 32ull * c[10] +
                        20ull * c[11] + 68ull * c[12] + 20ull * c[13] + 24ull * c[14] +
                        4ull * c[15] + 4ull * c[16] + 24ull * c[17] + 4ull * c[18];
    end = (end + 3) / 4 * 4 + 4ull * c[7] * c[7] * c[8];
    EXPECT_EQ(end, file.size());
  }
}

TEST(ModelWriter, Version1RefusesMaterialsAndEncodedImages) {
  std::string error;
  EXPECT_FALSE(dorv::writeModel(fullModel(Kind::Version2), {.version = 1}, &error));
  EXPECT_EQ(error, "Version-1 model files hold no materials");
  Model m = fullModel(Kind::Version1);
  m.texels.clear();
  m.images = std::make_shared<const std::vector<std::uint8_t>>(8, 0);
  EXPECT_FALSE(dorv::writeModel(m, {.version = 1}, &error));
  EXPECT_EQ(error, "Version-1 model files hold no encoded images");
  EXPECT_FALSE(dorv::writeModel(m, {.version = 3}, &error));
  EXPECT_EQ(error, "Model files are version 1 or 2");
}

TEST(ModelWriter, RawSectionsKeepTheirOrderOffsetsAndSizes) {
  dorv::RawModelFile raw;
  raw.sections.push_back(rawSection("strs", 3, {1, 2, 3}));
  raw.sections.push_back(rawSection("Xy!z", 0, {}, 64u, 0xfffffff0u));
  raw.sections.push_back(rawSection("WGHT", 1, {0, 0, 0x80, 0x3f}));
  const std::vector<std::uint8_t> file = dorv::writeRawModel(raw);
  ASSERT_EQ(file.size(), 12u + 48u + 4u + 4u);
  EXPECT_EQ(get<std::uint32_t>(file, 8), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data() + 12), 4), "strs");
  EXPECT_EQ(get<std::uint32_t>(file, 12 + 8), 60u) << "first data right after the table";
  EXPECT_EQ(get<std::uint32_t>(file, 28 + 8), 64u);
  EXPECT_EQ(get<std::uint32_t>(file, 28 + 12), 0xfffffff0u);
  EXPECT_EQ(get<std::uint32_t>(file, 44 + 8), 64u) << "the next multiple of 4 after the strings";
  EXPECT_EQ(get<float>(file, 64), 1.0f);
}

} // namespace
