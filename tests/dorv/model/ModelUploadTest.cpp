#include "dorv/model/ModelUpload.h"
#include "dorv/model/UploadRoutines.h"

#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using dorv::Model;
using dorv::ModelUpload;
using model_fixtures::fullModel;

// A model whose textures are `layers` square layers of `edge` texels.
Model withTextures(Model m, std::uint32_t edge, std::uint32_t layers) {
  m.textureSize = edge;
  m.textureLayers = layers;
  m.texels.assign(std::size_t{edge} * edge * 4 * layers, 0);
  for (std::size_t i = 0; i < m.texels.size(); ++i) {
    m.texels[i] = static_cast<std::uint8_t>(i * 13 + i / 1024);
  }
  return m;
}

TEST(ModelUpload, StreamsAndListsOfAFullModel) {
  const Model m = fullModel();
  const ModelUpload up = dorv::prepareModelUpload(m, false);

  ASSERT_EQ(up.positions.size(), m.vertices.size() * 3);
  ASSERT_EQ(up.attributes.size(), m.vertices.size() * 8);
  for (std::size_t v = 0; v < m.vertices.size(); ++v) {
    EXPECT_EQ(up.positions[v * 3 + 2], m.vertices[v].position[2]);
    const std::array<std::uint32_t, 8> words = dorv::packAttributes(m.vertices[v], true);
    EXPECT_TRUE(std::equal(words.begin(), words.end(), up.attributes.begin() + v * 8)) << v;
  }
  EXPECT_TRUE(up.hasSurfaceStream);
  EXPECT_TRUE(up.texturesUsable);
  EXPECT_EQ(up.materials[0].normalLayer, 1);

  // Nodes: the root has no mesh (empty box, empty weight range); the head has its own weights.
  EXPECT_EQ(up.nodeSkins, (std::vector<std::int32_t>{-1, 0}));
  EXPECT_GT(up.nodeBounds[0].min[0], up.nodeBounds[0].max[0]);
  EXPECT_EQ(up.nodeBounds[1].max[2], 8.0f);
  EXPECT_EQ(up.nodeMatrices[1][13], 1.0f);
  EXPECT_EQ(up.morphRanges, (std::vector<std::uint32_t>{0, 0, 2}));
  EXPECT_EQ(up.morphWeights, (std::vector<float>{1, 0}));

  EXPECT_EQ(up.lightRadii, (std::vector<float>{0.1f}));
  EXPECT_EQ(up.lightLengths, (std::vector<float>{0}));

  // The blended primitive 1 comes after the opaque primitive 0.
  ASSERT_EQ(up.parts.size(), 2u);
  EXPECT_EQ(up.parts[0].firstIndex, 0u);
  EXPECT_EQ(up.parts[0].skin, 0);
  EXPECT_EQ(up.parts[0].alphaCutoff, -1.0f);
  EXPECT_EQ(up.parts[1].blended, 1);
  EXPECT_EQ(up.parts[1].skin, -1);
  EXPECT_EQ(up.parts[1].firstUsedVertex, 4u);
  EXPECT_EQ(up.parts[1].usedVertexCount, 4u);
  EXPECT_EQ(up.parts[1].firstMorphBound, 2u);
  EXPECT_EQ(up.parts[1].material, 1);
  EXPECT_EQ(up.parts[1].bounds.min[0], 4.0f);
  EXPECT_EQ(up.parts[1].bounds.max[0], 7.0f);
  EXPECT_EQ(up.parts[1].bounds.min[2], -7.0f);
}

TEST(ModelUpload, EveryMorphBoxHoldsTheOriginAndItsDeltas) {
  const Model m = fullModel();
  const ModelUpload up = dorv::prepareModelUpload(m, false);
  ASSERT_EQ(up.morphBounds.size(), 4u);
  for (const dorv::Box& box : up.morphBounds) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(box.min[k], 0.0f);
      EXPECT_GE(box.max[k], 0.0f);
    }
  }
  // Primitive 1, target 1: deltas 12 to 15, x 0.12 to 0.15, z -0.24 to -0.30.
  EXPECT_FLOAT_EQ(up.morphBounds[3].max[0], 0.15f);
  EXPECT_FLOAT_EQ(up.morphBounds[3].min[2], -0.30f);
  EXPECT_EQ(up.morphBounds[3].min[0], 0.0f);
}

TEST(ModelUpload, NodeWithoutItsOwnWeightsGetsTheMeshDefaults) {
  Model m = fullModel();
  m.nodes[1].weights.clear();
  const ModelUpload up = dorv::prepareModelUpload(m, false);
  EXPECT_EQ(up.morphRanges, (std::vector<std::uint32_t>{0, 0, 2}));
  EXPECT_EQ(up.morphWeights, (std::vector<float>{0.25f, 0.5f}));
}

TEST(ModelUpload, BlendedPartsFollowEveryOtherWhateverTheNodeOrder) {
  Model m = fullModel();
  // Three nodes draw the mesh; its first primitive is blended, its second masked.
  std::swap(m.primitives[0].alphaMode, m.primitives[1].alphaMode);
  m.primitives[1].alphaMode = 1;
  m.nodes.push_back(m.nodes[1]);
  m.nodes.push_back(m.nodes[1]);
  const ModelUpload up = dorv::prepareModelUpload(m, false);
  ASSERT_EQ(up.parts.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(up.parts[i].blended, i >= 3 ? 1 : 0) << i;
    EXPECT_EQ(up.parts[i].node, 1u + i % 3) << i;
  }
  EXPECT_EQ(up.parts[0].alphaCutoff, 0.25f);
}

TEST(ModelUpload, PrimitiveWithoutIndicesGivesNoPartButKeepsItsBoxes) {
  Model m = fullModel();
  m.primitives[0].indexCount = 0;
  const ModelUpload up = dorv::prepareModelUpload(m, false);
  ASSERT_EQ(up.parts.size(), 1u);
  EXPECT_EQ(up.parts[0].firstIndex, 6u);
  const dorv::PrimitiveSpan& empty = up.primitives[0];
  EXPECT_TRUE(std::isinf(empty.bounds.min[0]) && empty.bounds.min[0] > 0);
  EXPECT_TRUE(std::isinf(empty.bounds.max[0]) && empty.bounds.max[0] < 0);
  EXPECT_EQ(empty.firstUsed, 0u);
  EXPECT_EQ(empty.usedCount, 0u);
  EXPECT_EQ(empty.firstMorphBound, 0u);
  EXPECT_EQ(up.morphBounds.size(), 4u);
}

TEST(ModelUpload, UnusableTexturesGiveOneWhiteTexelAndNoLayers) {
  const struct {
    const char* name;
    std::uint32_t layers;
    std::size_t bytesLess;
  } cases[] = {{"no layers", 0, 0}, {"short texels", 2, 4}};
  for (const auto& c : cases) {
    Model m = fullModel();
    m.vertices[0].layer = 1;
    m.textureLayers = c.layers;
    m.texels.resize(m.texels.size() - c.bytesLess);
    const ModelUpload up = dorv::prepareModelUpload(m, true);
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(up.texturesUsable);
    EXPECT_EQ(up.textureEdge, 0u);
    EXPECT_EQ(up.textureLayers, 0u);
    EXPECT_EQ(up.mipCount, 1u);
    EXPECT_FALSE(up.packs);
    ASSERT_EQ(up.levels.size(), 1u);
    EXPECT_EQ(up.levels[0].source, (std::vector<std::uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(up.attributes[6] >> 16, 0xBC00u); // layer -1.0
    EXPECT_EQ(up.materials[0].baseColorLayer, -1);
    EXPECT_EQ(up.materials[0].normalLayer, -1);
    EXPECT_EQ(up.surface[0].normalLayer, -1.0f);
    EXPECT_EQ(up.surface[0].normalScale, 1.0f);
  }
}

TEST(ModelUpload, MipChainsAndPackingByEdge) {
  const struct {
    std::uint32_t edge;
    bool packBc7;
    std::uint32_t mips;
    bool packs;
  } cases[] = {{256, true, 9, true}, {6, true, 3, false}, {256, false, 9, false}, {4, true, 3, true}};
  for (const auto& c : cases) {
    const ModelUpload up = dorv::prepareModelUpload(withTextures(fullModel(), c.edge, 2), c.packBc7);
    SCOPED_TRACE(c.edge);
    EXPECT_EQ(up.mipCount, c.mips);
    EXPECT_EQ(up.packs, c.packs);
    ASSERT_EQ(up.levels.size(), 2u * c.mips);
    std::uint32_t edge = c.edge;
    for (std::uint32_t level = 0; level < c.mips; ++level) {
      EXPECT_EQ(up.levels[level].level, level);
      EXPECT_EQ(up.levels[level].edge, edge);
      EXPECT_EQ(up.levels[level].source.size(), std::size_t{edge} * edge * 4);
      edge = edge > 3 ? edge / 2 : 1;
    }
    EXPECT_EQ(up.levels[c.mips].layer, 1u);
  }
}

TEST(ModelUpload, DataTextureOnlyWhenADataLayerIsAlsoColour) {
  // Layer 1 is a normal map (material 0) and a metallic-roughness map (material 1).
  {
    const ModelUpload up = dorv::prepareModelUpload(withTextures(fullModel(), 8, 2), true);
    EXPECT_EQ(up.dataLayers, (std::vector<bool>{false, true}));
    EXPECT_FALSE(up.hasDataTexture);
    ASSERT_EQ(up.levels.size(), 8u);
    // Layer 0 is colour: its chain is averaged in linear light; layer 1 is not.
    const Model m = withTextures(fullModel(), 8, 2);
    const std::span<const std::uint8_t> layer0(m.texels.data(), 8 * 8 * 4);
    const std::span<const std::uint8_t> layer1(m.texels.data() + 8 * 8 * 4, 8 * 8 * 4);
    EXPECT_EQ(up.levels[1].source, dorv::halve(layer0, 8, true));
    EXPECT_EQ(up.levels[5].source, dorv::halve(layer1, 8, false));
  }
  {
    // A vertex draws layer 1 as colour too: a data texture of both layers, after the colour one;
    // with it, every colour-texture layer is sRGB.
    Model m = withTextures(fullModel(), 8, 2);
    m.vertices[3].layer = 1.75f; // truncated to 1
    const ModelUpload up = dorv::prepareModelUpload(m, true);
    EXPECT_TRUE(up.hasDataTexture);
    ASSERT_EQ(up.levels.size(), 16u);
    const std::span<const std::uint8_t> layer1(m.texels.data() + 8 * 8 * 4, 8 * 8 * 4);
    EXPECT_EQ(up.levels[5].source, dorv::halve(layer1, 8, true));
    EXPECT_EQ(up.levels[8].texture, 1u);
    EXPECT_EQ(up.levels[13].source, dorv::halve(layer1, 8, false));
  }
}

} // namespace
