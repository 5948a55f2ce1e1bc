#include "dorv/model/DrawFill.h"

#include <gtest/gtest.h>

#include <vector>

using namespace dorv;

namespace {

ProbeSet oneCellSet(float value) {
  ProbeSet set;
  ProbeVolume volume;
  volume.max[0] = volume.max[1] = volume.max[2] = 1;  // the unit box, one cell
  ProbeCell cell;
  for (auto& coefficient : cell.coefficients) {
    coefficient[0] = coefficient[1] = coefficient[2] = value;
  }
  volume.irradiance.push_back(cell);
  set.volumes.push_back(volume);
  return set;
}

} // namespace

TEST(DrawFill, APartWithoutAMaterialTakesTheNeutralOne) {
  Draw draw{};
  draw.maps[2] = 5;
  fillDrawMaterial(draw, nullptr, 8);
  EXPECT_EQ(draw.baseColor, (Vec4{1, 1, 1, 1}));
  EXPECT_EQ(draw.emissive, (Vec4{1, 1, 1, 0}));
  EXPECT_EQ(draw.pbr, (Vec4{1, 1, 1, 0}));
  for (int32_t layer : draw.maps) EXPECT_EQ(layer, -1);
}

TEST(DrawFill, MaterialFieldsWithLayersTheModelHasNot) {
  ModelMaterial material;
  material.baseColor[0] = 0.5f;
  material.baseColor[3] = 0.25f;
  material.emissive[1] = 2;
  material.roughness = 0.3f;
  material.metalness = 0;
  material.normalScale = 0.75f;
  material.occlusion = 0.6f;
  material.baseColorLayer = 0;
  material.normalLayer = 3;
  material.metallicRoughnessLayer = 4;  // not below the model's 4 layers
  material.emissiveLayer = -5;
  Draw draw{};
  fillDrawMaterial(draw, &material, 4);
  EXPECT_EQ(draw.baseColor, (Vec4{0.5f, 1, 1, 0.25f}));
  EXPECT_EQ(draw.emissive, (Vec4{1, 2, 1, 0}));
  EXPECT_EQ(draw.pbr, (Vec4{0.3f, 0, 0.75f, 0.6f}));
  EXPECT_EQ(draw.maps[0], 0);
  EXPECT_EQ(draw.maps[1], 3);
  EXPECT_EQ(draw.maps[2], -1);
  EXPECT_EQ(draw.maps[3], -1);
  fillDrawMaterial(draw, &material, 0);  // a model without textures
  for (int32_t layer : draw.maps) EXPECT_EQ(layer, -1);
}

TEST(DrawFill, ProbeSetsAreSampledRelativeToTheirOrigin) {
  const ProbeSet near = oneCellSet(1), far = oneCellSet(2);
  const PlacedProbeSet sets[] = {
      {.set = nullptr, .origin = {0, 0, 0}},  // passed over
      {.set = &near, .origin = {10, 0, 0}},
      {.set = &far, .origin = {10.2f, 0, 0}},  // overlaps the first; the first answering wins
  };
  Draw draw{};
  draw.surface[2] = 2;  // the lightmap's indirect flag stays
  EXPECT_TRUE(fillDrawProbe(draw, sets, {10.5f, 0.5f, 0.5f}));
  EXPECT_EQ(draw.probe[0], (Vec4{1, 1, 1, 0}));
  EXPECT_EQ(draw.probe[8], (Vec4{1, 1, 1, 0}));
  EXPECT_EQ(draw.surface[2], 3);

  Draw beyond{};
  EXPECT_TRUE(fillDrawProbe(beyond, sets, {11.6f, 0.5f, 0.5f}));  // only the second set's box
  EXPECT_EQ(beyond.probe[3], (Vec4{2, 2, 2, 0}));

  // At the world origin no set answers, though the unplaced box would.
  Draw untouched{};
  EXPECT_FALSE(fillDrawProbe(untouched, sets, {0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(untouched.surface[2], 0);
  EXPECT_EQ(untouched.probe[0], Vec4{});
}
