#include "dorv/model/ModelView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>

using namespace dorv;

namespace {

// Stand-ins for texture views: never dereferenced.
const WGPUTextureView kView = reinterpret_cast<WGPUTextureView>(uintptr_t{0x100});

} // namespace

TEST(ModelView, DefaultsAreTheDocumentedOnes) {
  const ModelView view;
  EXPECT_EQ(view.viewProjection, Mat4{});
  EXPECT_EQ(view.environmentStrength, 0);
  EXPECT_EQ(view.lightScale, 1);
  EXPECT_EQ(view.exposure, 1);
  EXPECT_FLOAT_EQ(view.lightCutoff, 0.0001f);
  EXPECT_EQ(view.zenith, (Vec3{0.08f, 0.14f, 0.32f}));
  EXPECT_EQ(view.horizon, (Vec3{0.45f, 0.5f, 0.62f}));
  EXPECT_EQ(view.nadir, (Vec3{0.1f, 0.1f, 0.12f}));
  EXPECT_EQ(view.sunHalo, 0.5f);
  EXPECT_EQ(view.sunDisc, 0.02f);
  EXPECT_EQ(view.fogMaximum, 1);
  EXPECT_EQ(view.bounceStrength, 1);
  EXPECT_EQ(view.bakedOcclusion, 0.5f);
  EXPECT_EQ(view.reflectDistance, 6);
  EXPECT_EQ(view.reflectThickness, 0.3f);
  EXPECT_EQ(view.reflectSteps, 24u);
  EXPECT_EQ(view.hazePhase, 0.5f);
  EXPECT_EQ(view.volumeDistance, 24);
  EXPECT_EQ(view.volumeSteps, 24u);
  EXPECT_TRUE(view.lights.empty());
  EXPECT_TRUE(view.probeVolumes.empty());

  const SceneLight light;
  EXPECT_EQ(light.color, (Vec3{1, 1, 1}));
  EXPECT_EQ(light.outerCone, std::numbers::pi_v<float> / 4);
  EXPECT_EQ(light.radius, 0.08f);
  EXPECT_FALSE(light.castsShadows);
  EXPECT_EQ(light.bakedId, 0u);
}

TEST(ModelView, ClampedViewAppliesEveryClamp) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(ModelView&)> set;
    std::function<float(const ModelView&)> get;
    float expected;
  };
  const auto withMaps = [](ModelView& v) {
    v.indirectMap = v.indirectGeometry = v.surfaces = v.lastScene = kView;
  };
  const Case cases[] = {
      {"environment above 1", [](ModelView& v) { v.environmentStrength = 2; },
       [](const ModelView& v) { return v.environmentStrength; }, 1},
      {"environment negative", [](ModelView& v) { v.environmentStrength = -1; },
       [](const ModelView& v) { return v.environmentStrength; }, 0},
      {"environment in range", [](ModelView& v) { v.environmentStrength = 0.08f; },
       [](const ModelView& v) { return v.environmentStrength; }, 0.08f},
      {"fog density negative", [](ModelView& v) { v.fogDensity = -1; },
       [](const ModelView& v) { return v.fogDensity; }, 0},
      {"fog falloff negative", [](ModelView& v) { v.fogFalloff = -0.5f; },
       [](const ModelView& v) { return v.fogFalloff; }, 0},
      {"fog height kept negative", [](ModelView& v) { v.fogHeight = -3; },
       [](const ModelView& v) { return v.fogHeight; }, -3},
      {"fog maximum above 1", [](ModelView& v) { v.fogMaximum = 1.5f; },
       [](const ModelView& v) { return v.fogMaximum; }, 1},
      {"fog maximum negative", [](ModelView& v) { v.fogMaximum = -1; },
       [](const ModelView& v) { return v.fogMaximum; }, 0},
      {"fog maximum NaN", [=](ModelView& v) { v.fogMaximum = nan; },
       [](const ModelView& v) { return v.fogMaximum; }, 0},
      {"bounce above 1 with both indirect views",
       [=](ModelView& v) { withMaps(v); v.bounceStrength = 3; },
       [](const ModelView& v) { return v.bounceStrength; }, 1},
      {"bounce without the indirect geometry",
       [](ModelView& v) { v.indirectMap = kView; v.bounceStrength = 0.5f; },
       [](const ModelView& v) { return v.bounceStrength; }, 0},
      {"baked occlusion above 1", [](ModelView& v) { v.bakedOcclusion = 2; },
       [](const ModelView& v) { return v.bakedOcclusion; }, 1},
      {"baked occlusion negative", [](ModelView& v) { v.bakedOcclusion = -2; },
       [](const ModelView& v) { return v.bakedOcclusion; }, 0},
      {"reflect strength above 1 with surfaces and last scene",
       [=](ModelView& v) { withMaps(v); v.reflectStrength = 4; },
       [](const ModelView& v) { return v.reflectStrength; }, 1},
      {"reflect strength in range with both views",
       [=](ModelView& v) { withMaps(v); v.reflectStrength = 0.25f; },
       [](const ModelView& v) { return v.reflectStrength; }, 0.25f},
      {"reflect strength without the last scene",
       [](ModelView& v) { v.surfaces = kView; v.reflectStrength = 0.5f; },
       [](const ModelView& v) { return v.reflectStrength; }, 0},
      {"reflect strength negative", [=](ModelView& v) { withMaps(v); v.reflectStrength = -1; },
       [](const ModelView& v) { return v.reflectStrength; }, 0},
      {"reflect distance below 0.1", [](ModelView& v) { v.reflectDistance = 0; },
       [](const ModelView& v) { return v.reflectDistance; }, 0.1f},
      {"reflect thickness below 0.01", [](ModelView& v) { v.reflectThickness = -1; },
       [](const ModelView& v) { return v.reflectThickness; }, 0.01f},
      {"reflect steps below 4", [](ModelView& v) { v.reflectSteps = 0; },
       [](const ModelView& v) { return float(v.reflectSteps); }, 4},
      {"reflect steps above 64", [](ModelView& v) { v.reflectSteps = 65; },
       [](const ModelView& v) { return float(v.reflectSteps); }, 64},
      {"haze density negative", [](ModelView& v) { v.hazeDensity = -0.1f; },
       [](const ModelView& v) { return v.hazeDensity; }, 0},
      {"haze falloff negative", [](ModelView& v) { v.hazeFalloff = -2; },
       [](const ModelView& v) { return v.hazeFalloff; }, 0},
      {"haze phase above 0.95", [](ModelView& v) { v.hazePhase = 1; },
       [](const ModelView& v) { return v.hazePhase; }, 0.95f},
      {"haze phase below -0.95", [](ModelView& v) { v.hazePhase = -3; },
       [](const ModelView& v) { return v.hazePhase; }, -0.95f},
      {"volume distance below 0.1", [](ModelView& v) { v.volumeDistance = 0.05f; },
       [](const ModelView& v) { return v.volumeDistance; }, 0.1f},
      {"volume start negative", [](ModelView& v) { v.volumeStart = -4; },
       [](const ModelView& v) { return v.volumeStart; }, 0},
      {"volume steps 0", [](ModelView& v) { v.volumeSteps = 0; },
       [](const ModelView& v) { return float(v.volumeSteps); }, 1},
      {"volume steps above 128", [](ModelView& v) { v.volumeSteps = 1000; },
       [](const ModelView& v) { return float(v.volumeSteps); }, 128},
      {"volume steps in range", [](ModelView& v) { v.volumeSteps = 128; },
       [](const ModelView& v) { return float(v.volumeSteps); }, 128},
  };
  for (const Case& c : cases) {
    ModelView view;
    c.set(view);
    EXPECT_EQ(c.get(clampedView(view)), c.expected) << c.name;
  }
}

TEST(ModelView, ClampedViewKeepsWhatItDoesNotClamp) {
  const SceneLight lights[2] = {{.intensity = 5}, {.kind = SceneLight::kPoint, .radius = -1}};
  ModelView view;
  view.viewProjection[3] = 7;
  view.time = -12.5f;
  view.eye = {1, 2, 3};
  view.lightCutoff = -1;
  view.shadowDistance = 30;
  view.lights = lights;
  view.sunDisc = -1;
  view.bounceStrength = 0.5f;
  view.indirectMap = view.indirectGeometry = kView;
  const ModelView out = clampedView(view);
  EXPECT_EQ(out.viewProjection, view.viewProjection);
  EXPECT_EQ(out.time, -12.5f);
  EXPECT_EQ(out.eye, view.eye);
  EXPECT_EQ(out.lightCutoff, -1);
  EXPECT_EQ(out.shadowDistance, 30);
  EXPECT_EQ(out.lights.data(), lights);
  EXPECT_EQ(out.lights.size(), 2u);
  EXPECT_EQ(out.lights[1].radius, -1);  // lights are read by their own rules
  EXPECT_EQ(out.sunDisc, -1);
  EXPECT_EQ(out.bounceStrength, 0.5f);
  EXPECT_EQ(out.indirectMap, kView);
}
