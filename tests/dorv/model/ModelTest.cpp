#include "dorv/model/Model.h"

#include "dorv/model/ModelFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

using dorv::Model;

TEST(Model, FindMaterialMatchesWholeNamesExactlyAndTakesTheFirst) {
  Model m;
  EXPECT_EQ(m.findMaterial("Knob Cap"), -1) << "no materials";
  for (const char* name : {"Knob Cap", "Mouth Lips", "Knob Cap"}) {
    m.materials.push_back({});
    m.materials.back().name = name;
  }
  const struct {
    const char* name;
    int index;
  } rows[] = {
      {"Knob Cap", 0},    // of two with the same name, the first
      {"Mouth Lips", 1},
      {"knob cap", -1},   // case counts
      {"Knob", -1},       // a prefix is not the name
      {"Knob Cap ", -1},  // nor a longer text
      {"", -1},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(m.findMaterial(row.name), row.index) << row.name;
  }
}

TEST(Model, DefaultModelIsEmptyWithoutTextures) {
  const Model m;
  EXPECT_TRUE(m.vertices.empty() && m.indices.empty() && m.nodes.empty() && m.materials.empty());
  EXPECT_EQ(m.textureSize, 0u);
  EXPECT_EQ(m.textureLayers, 0u);
  EXPECT_TRUE(m.texels.empty());
  EXPECT_EQ(m.images, nullptr);
  EXPECT_TRUE(m.decodeImages().empty());
}

TEST(Model, RecordDefaults) {
  const Model::Vertex v;
  EXPECT_EQ(v.color[3], 1.0f);
  EXPECT_EQ(v.roughness, 1.0f);
  EXPECT_EQ(v.metalness, 0.0f);
  EXPECT_EQ(v.layer, -1.0f);
  const Model::Node n;
  EXPECT_EQ(n.rotation[3], 1.0f);
  EXPECT_EQ(n.scale[0], 1.0f);
  EXPECT_EQ(n.modelMatrix[0], 0.0f);
  const Model::Mesh mesh;
  EXPECT_GT(mesh.boundsMin[0], mesh.boundsMax[0]) << "an empty box";
  const Model::Light l;
  EXPECT_EQ(l.kind, 1u);
  EXPECT_FLOAT_EQ(l.outerCone, 0.785398f);
  EXPECT_EQ(Model::Primitive{}.material, -1);
  EXPECT_EQ(Model::SurfaceVertex{}.tangent[3], 1.0f);
}

TEST(Model, MoveLeavesTheSourceEmpty) {
  Model source = model_fixtures::fullModel();
  source.images = std::make_shared<const std::vector<std::uint8_t>>(8, 1);
  const auto vertexCount = source.vertices.size();

  Model moved(std::move(source));
  EXPECT_EQ(moved.vertices.size(), vertexCount);
  EXPECT_EQ(moved.textureLayers, 2u);
  ASSERT_NE(moved.images, nullptr);

  Model assigned;
  assigned = std::move(moved);
  for (const Model* m : {&source, &moved}) {
    EXPECT_TRUE(m->vertices.empty() && m->indices.empty() && m->primitives.empty() &&
                m->meshes.empty() && m->nodes.empty() && m->lights.empty() &&
                m->skinVertices.empty() && m->surfaceVertices.empty() && m->morphDeltas.empty() &&
                m->materials.empty() && m->skins.empty() && m->animations.empty() &&
                m->texels.empty());
    EXPECT_EQ(m->textureSize, 0u);
    EXPECT_EQ(m->textureLayers, 0u);
    EXPECT_EQ(m->images, nullptr);
  }
  EXPECT_EQ(assigned.vertices.size(), vertexCount);
  EXPECT_EQ(assigned.images->size(), 8u);
}

TEST(Model, DecodeImagesFailsForEveryLayerWithoutADecoder) {
  Model m;
  m.textureSize = 2;
  m.textureLayers = 1;
  // One entry: length 4, then four bytes.
  m.images = std::make_shared<const std::vector<std::uint8_t>>(
      std::vector<std::uint8_t>{4, 0, 0, 0, 'R', 'I', 'F', 'F'});
  EXPECT_TRUE(m.decodeImages().empty());
  m.images = std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>{9, 0});
  EXPECT_TRUE(m.decodeImages().empty()) << "an entry that does not fit";
  m.textureLayers = 0;
  m.textureSize = 0;
  EXPECT_TRUE(m.decodeImages().empty()) << "no layers, nothing to decode";
}

} // namespace
