#include "dorv/model/ModelInstance.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dorv;

TEST(ModelInstance, DefaultsToTheIdentityAndNoOverrides) {
  const ModelInstance instance;
  EXPECT_EQ(instance.model, nullptr);
  EXPECT_EQ(instance.transform, kIdentity4);
  EXPECT_TRUE(instance.nodeMatrices.empty());
  EXPECT_TRUE(instance.morphWeights.empty());
  EXPECT_TRUE(instance.materials.empty());
  EXPECT_EQ(instance.motionKey, 0u);
  EXPECT_TRUE(instance.hiddenNodes.empty());
}

TEST(ModelInstance, SpansOfTheWrongSizeFallBackToTheModels) {
  const std::vector<float> defaults = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
  const std::vector<float> five = {1, 0, 0, 0, 0};
  const std::vector<float> four = {1, 0, 0, 0};
  const std::vector<Mat4> rest(3, kIdentity4);
  const std::vector<Mat4> posed(3, Mat4{});
  const std::vector<Mat4> tooFew(2, Mat4{});

  ModelInstance instance{.morphWeights = five};
  EXPECT_EQ(usedMorphWeights(instance, defaults).data(), five.data());
  instance.morphWeights = four;
  EXPECT_EQ(usedMorphWeights(instance, defaults).data(), defaults.data());
  instance.morphWeights = {};
  EXPECT_EQ(usedMorphWeights(instance, defaults).data(), defaults.data());
  EXPECT_TRUE(usedMorphWeights(instance, {}).empty());  // no weights either way

  instance.nodeMatrices = posed;
  EXPECT_EQ(usedNodeMatrices(instance, rest).data(), posed.data());
  instance.nodeMatrices = tooFew;
  EXPECT_EQ(usedNodeMatrices(instance, rest).data(), rest.data());
}

TEST(ModelInstance, HiddenNodesAndMaterialOverrides) {
  const uint8_t hidden[] = {0, 1, 0, 7};
  const ModelInstance instance{.hiddenNodes = hidden};
  const bool expected[] = {false, true, false, true, false, false};
  for (uint32_t node = 0; node < std::size(expected); ++node) {
    EXPECT_EQ(hidesNode(instance, node), expected[node]) << node;
  }

  std::vector<ModelMaterial> own(3), overrides(2);
  ModelInstance drawn{.materials = overrides};
  EXPECT_EQ(partMaterial(drawn, 0, own), &overrides[0]);
  EXPECT_EQ(partMaterial(drawn, 1, own), &overrides[1]);
  EXPECT_EQ(partMaterial(drawn, 2, own), &own[2]);
  EXPECT_EQ(partMaterial(drawn, 3, own), nullptr);   // beyond both: the neutral material
  EXPECT_EQ(partMaterial(drawn, -1, own), nullptr);  // a part without a material
  drawn.materials = {};
  EXPECT_EQ(partMaterial(drawn, 0, own), &own[0]);
}
