#include "dorv/model/ShadowViews.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "dorv/model/FrameLights.h"
#include "dorv/model/MatrixChecks.h"

using namespace dorv;
using dorv::test::near;
using dorv::test::reversePerspective;
using dorv::test::transform;

namespace {

constexpr float kPi = 3.14159265f;
const Box kScene{{-2, -1, -2}, {2, 1, 2}};

// A camera at (0, 1, 8) looking at the origin, reversed depth, near 0.1 and far 100.
ModelView cameraView(std::span<const SceneLight> lights) {
  ModelView view;
  view.eye = {0, 1, 8};
  view.viewProjection = multiply(reversePerspective(0.8f, 1.5f, 0.1f, 100),
                                 lookAt(view.eye, {0, 0, 0}, {0, 1, 0}));
  view.lights = lights;
  return view;
}

SceneLight pointLight(Vec3 position, float range) {
  return {.kind = SceneLight::kPoint, .position = position, .intensity = 1, .range = range,
          .castsShadows = true};
}

struct Prepared {
  Frame frame{};
  std::vector<Light> lights;
  uint32_t views = 0;
};

Prepared prepare(const ModelView& view, const Box& scene = kScene,
                 ShadowSettings settings = {}) {
  Prepared out;
  LightSlots slots{};
  const uint32_t count = lightSlots(view.lights, slots);
  for (uint32_t s = 0; s < count; ++s) out.lights.push_back(makeLight(view.lights[slots[s]], view));
  out.views = fillShadowViews(out.frame, out.lights, {slots.data(), count}, view, scene, settings);
  return out;
}

Vec3 project(const Mat4& m, const Vec3& p) {
  const Vec4 clip = transform(m, {p[0], p[1], p[2], 1});
  return {clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3]};
}

}  // namespace

TEST(ShadowViews, CascadeSplitsMixLogarithmicAndLinear) {
  float splits[4] = {};
  cascadeSplits(0.1f, 100, 3, splits);
  EXPECT_NEAR(splits[0], 4.24f, 1e-3);
  EXPECT_NEAR(splits[1], 15.67f, 1e-3);
  EXPECT_NEAR(splits[2], 100, 1e-3);
  // Near at most 0: linear only.
  cascadeSplits(0, 40, 4, splits);
  EXPECT_NEAR(splits[0], 10, 1e-4);
  EXPECT_NEAR(splits[3], 40, 1e-4);
}

TEST(ShadowViews, PerspectiveShadowDepthRunsFromNearToFar) {
  const float tangent = std::tan(kPi / 4 + 0.03f);
  for (float far : {10.0f, INFINITY}) {
    SCOPED_TRACE(far);
    const Mat4 m = shadowPerspective(tangent, 0.5f, far);
    EXPECT_NEAR(project(m, {0, 0, -0.5f})[2], 0, 1e-6);
    if (std::isfinite(far)) {
      EXPECT_NEAR(project(m, {0, 0, -10})[2], 1, 1e-6);
    } else {
      EXPECT_NEAR(project(m, {0, 0, -1e6f})[2], 1, 1e-5);
    }
    EXPECT_LT(project(m, {0, 0, -2})[2], project(m, {0, 0, -3})[2]);
    // The square's edge at the tangent.
    EXPECT_NEAR(project(m, {tangent * 2, 0, -2})[0], 1, 1e-5);
  }
}

TEST(ShadowViews, ADirectionalLightGetsCascadesThatCoverTheirSlices) {
  const SceneLight sun{.kind = SceneLight::kDirectional, .direction = {0.3f, -1, -0.2f},
                       .intensity = 2, .castsShadows = true};
  const ModelView view = cameraView({&sun, 1});
  const Prepared p = prepare(view);
  ASSERT_EQ(p.views, 3u);
  EXPECT_EQ(p.lights[0].shadow, (Vec4{0, 3, 0, 0}));

  const CascadeFrustum frustum = cascadeFrustum(view, kScene, {});
  ASSERT_TRUE(frustum.valid);
  EXPECT_NEAR(frustum.near, 0.1f, 1e-4);
  // No shadow distance: the cascades end at the scene box's deepest corner.
  float deepest = 0;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{i & 1 ? 2.0f : -2.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 2.0f : -2.0f};
    const Vec3 toCorner{corner[0] - view.eye[0], corner[1] - view.eye[1], corner[2] - view.eye[2]};
    deepest = std::max(deepest, toCorner[0] * frustum.direction[0] +
                                    toCorner[1] * frustum.direction[1] +
                                    toCorner[2] * frustum.direction[2]);
  }
  EXPECT_NEAR(frustum.far, deepest, 1e-3);
  EXPECT_NEAR(p.frame.cascadeSplits[2], deepest, 1e-3);
  EXPECT_EQ(p.frame.cascadeSplits[3], 0.0f);

  float previousStart = 0;
  for (uint32_t c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    const Mat4& m = p.frame.shadowMatrices[c];
    // Every caster of the scene box lies beyond the depth range's start: nothing between it and
    // the light is cut off.
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner{i & 1 ? 2.0f : -2.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 2.0f : -2.0f};
      EXPECT_GE(project(m, corner)[2], 0.0f);
    }
    // The view's slice, overlapping the last fifth of the cascade before, within the square.
    const float end = p.frame.cascadeSplits[c];
    float start = frustum.near;
    if (c > 0) {
      const float previous = p.frame.cascadeSplits[c - 1];
      start = previous - 0.2f * (previous - previousStart);
      previousStart = start;
    }
    for (float depth : {start, end}) {
      const Vec3 centre{view.eye[0] + frustum.direction[0] * depth,
                        view.eye[1] + frustum.direction[1] * depth,
                        view.eye[2] + frustum.direction[2] * depth};
      const Vec3 at = project(m, centre);
      EXPECT_LE(std::fabs(at[0]), 1.0f);
      EXPECT_LE(std::fabs(at[1]), 1.0f);
    }
    const Vec4& params = p.frame.shadowParams[c];
    const float width = params[3];
    EXPECT_EQ(std::fmod(width / 2 * 16, 1.0f), 0.0f);  // radius in sixteenths of a metre
    EXPECT_FLOAT_EQ(params[0], 1.5f * width / 1024);
    EXPECT_EQ(params[1], 0.0f);
  }
  // A shadow distance ends them earlier.
  ModelView limited = view;
  limited.shadowDistance = 3;
  EXPECT_NEAR(prepare(limited).frame.cascadeSplits[2], 3, 1e-4);
}

TEST(ShadowViews, CascadeCentresSnapToWholeTexels) {
  const SceneLight sun{.kind = SceneLight::kDirectional, .direction = {0, -1, 0},
                       .intensity = 1, .castsShadows = true};
  ModelView view = cameraView({&sun, 1});
  const Prepared a = prepare(view);
  // Moving the camera by a tenth of a texel sideways leaves the first cascade's matrix as it was
  // or moves it by whole texels.
  view.eye[0] += 0.0001f;
  view.viewProjection = multiply(reversePerspective(0.8f, 1.5f, 0.1f, 100),
                                 lookAt(view.eye, {0.0001f, 0, 0}, {0, 1, 0}));
  const Prepared b = prepare(view);
  const float texel = a.frame.shadowParams[0][3] / 1024;
  const float shift = (b.frame.shadowMatrices[0][12] - a.frame.shadowMatrices[0][12]) *
                      a.frame.shadowParams[0][3] / 2;
  EXPECT_NEAR(std::remainder(shift, texel), 0, 1e-4);
}

TEST(ShadowViews, ThreePointLightsTakeTwoCubesAndANarrowSpotStillFits) {
  const std::vector<SceneLight> lights = {
      pointLight({0, 0, 0}, 4),    // nearest the eye after the second
      pointLight({0, 1, 6}, 4),    // highest priority: reach over its distance is 1
      pointLight({0, 0, -6}, 4),   // farthest: lowest priority
      {.kind = SceneLight::kSpot, .position = {1, 2, 0}, .direction = {0, -1, 0},
       .intensity = 1, .range = 1, .outerCone = 0.4f, .castsShadows = true},  // least
  };
  const Prepared p = prepare(cameraView(lights));
  EXPECT_EQ(p.views, 13u);
  EXPECT_EQ(p.lights[1].shadow[0], 0.0f);
  EXPECT_EQ(p.lights[1].shadow[1], 6.0f);
  EXPECT_EQ(p.lights[0].shadow[0], 6.0f);
  EXPECT_EQ(p.lights[2].shadow[0], -1.0f);  // needs 6 of the 4 left
  EXPECT_EQ(p.lights[3].shadow, (Vec4{12, 0, 0.02f, 1}));
  // The cube's near and far: range 4, near max(0.0004, 0.02).
  EXPECT_EQ(p.lights[1].shadow[2], 0.02f);
  EXPECT_EQ(p.lights[1].shadow[3], 4.0f);
  // Face +x of the cube at (0, 1, 6) sees a point 2 m along +x at the middle of its map.
  const Vec3 at = project(p.frame.shadowMatrices[0], {2, 1, 6});
  EXPECT_TRUE(near(Vec3{at[0], at[1], 0}, Vec3{0, 0, 0}, 1e-5f));
  EXPECT_NEAR(at[2], (2 - 0.02f) * 4 / ((4 - 0.02f) * 2), 1e-5);
  // Face +y (index 2) with up (0, 0, 1).
  EXPECT_TRUE(near(project(p.frame.shadowMatrices[2], {0, 3, 6}), Vec3{0, 0, at[2]}, 1e-5f));
  const float tangent = std::tan(kPi / 4 + 0.03f);
  EXPECT_TRUE(near(p.frame.shadowParams[0], Vec4{1.5f * 2 / 1024 * tangent, 1, tangent, 0},
                   1e-7f));
  EXPECT_NEAR(p.frame.shadowParams[12][2], std::tan(0.45f), 1e-6f);
}

TEST(ShadowViews, AWideSpotIsShadowedThroughACube) {
  const SceneLight spot{.kind = SceneLight::kSpot, .position = {0, 2, 0},
                        .direction = {0, -1, 0}, .intensity = 1, .range = 3,
                        .outerCone = 1.5f, .castsShadows = true};
  const Prepared p = prepare(cameraView({&spot, 1}));
  EXPECT_EQ(p.views, 6u);
  EXPECT_EQ(p.lights[0].shadow[1], 6.0f);
}

TEST(ShadowViews, LightsThatGetNoViews) {
  struct Case {
    const char* name;
    SceneLight light;
    Box scene;
  };
  const Case cases[] = {
      {"wholly behind the camera", pointLight({0, 1, 20}, 2), kScene},
      {"not casting", {.kind = SceneLight::kPoint, .intensity = 1, .range = 2}, kScene},
      {"black", {.kind = SceneLight::kPoint, .color = {0, 0, 0}, .intensity = 1, .range = 2,
                 .castsShadows = true}, kScene},
      {"an empty scene", pointLight({0, 0, 0}, 2), Box{{1, 1, 1}, {-1, -1, -1}}},
      {"a sun over an empty scene",
       {.kind = SceneLight::kDirectional, .direction = {0, -1, 0}, .intensity = 1,
        .castsShadows = true},
       Box{{1, 1, 1}, {-1, -1, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Prepared p = prepare(cameraView({&c.light, 1}), c.scene);
    EXPECT_EQ(p.views, 0u);
    EXPECT_EQ(p.lights[0].shadow[0], -1.0f);
  }
  // A light without a range behind the camera keeps priority 1 and gets its cube; its far plane
  // reaches the scene's farthest corner.
  const SceneLight unranged{.kind = SceneLight::kPoint, .position = {0, 1, 20}, .intensity = 1,
                            .castsShadows = true};
  ModelView view = cameraView({&unranged, 1});
  view.lightCutoff = 0;
  const Prepared p = prepare(view);
  EXPECT_EQ(p.views, 6u);
  EXPECT_NEAR(p.lights[0].shadow[3], farthestCornerDistance(kScene, {0, 1, 20}) + 0.1f, 1e-4);
}

TEST(ShadowViews, CascadesAreClampedAndASingularViewHasNone) {
  const SceneLight sun{.kind = SceneLight::kDirectional, .direction = {0, -1, 0},
                       .intensity = 1, .castsShadows = true};
  EXPECT_EQ(prepare(cameraView({&sun, 1}), kScene, {.cascades = 9}).views, 4u);
  EXPECT_EQ(prepare(cameraView({&sun, 1}), kScene, {.cascades = 0}).views, 1u);
  ModelView singular = cameraView({&sun, 1});
  singular.viewProjection = {};
  const Prepared p = prepare(singular);
  EXPECT_EQ(p.views, 0u);
  EXPECT_EQ(p.frame.cascadeSplits, (Vec4{0, 0, 0, 0}));
}

TEST(ShadowViews, SixteenViewsAtMost) {
  std::vector<SceneLight> lights;
  for (int i = 0; i < 20; ++i) {
    lights.push_back({.kind = SceneLight::kSpot, .position = {float(i) * 0.1f, 0, 0},
                      .direction = {0, -1, 0}, .intensity = 1, .range = 1,
                      .castsShadows = true});
  }
  const Prepared p = prepare(cameraView(lights));
  EXPECT_EQ(p.views, 16u);
  int shadowed = 0;
  for (const Light& light : p.lights) shadowed += light.shadow[0] >= 0;
  EXPECT_EQ(shadowed, 16);
}
