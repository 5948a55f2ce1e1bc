// The editor's model layer fills its views from these records by field name: its three-light rig,
// its default view, and the mouth's and knobs' cameras and instances, written here as the layer
// will write them, then read back through the frame fills.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "dorv/model/FrameLights.h"
#include "dorv/model/FrameView.h"
#include "dorv/model/MatrixChecks.h"
#include "dorv/model/ModelInstance.h"
#include "dorv/model/ModelView.h"

using namespace dorv;
using dorv::test::near;

namespace {

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 4;

// Theme colours the editor would pass (any values do).
constexpr Vec3 kRimLight = {0.6f, 0.8f, 1.0f};
constexpr Vec3 kSkyLight = {0.3f, 0.32f, 0.4f};
constexpr Vec3 kGroundLight = {0.1f, 0.09f, 0.08f};

// Directions are normalised; a zero-length one would keep its given values.
Vec3 unit(const Vec3& v) {
  const Vec3 n = normalize(v);
  return n == Vec3{0, 0, 0} ? v : n;
}

std::array<SceneLight, 3> editorLights(float rimIntensity, float rimStrength) {
  const auto directional = [](Vec3 direction, Vec3 color, float intensity, float rim) {
    return SceneLight{.kind = SceneLight::kDirectional,
                      .position = {0, 0, 0},
                      .direction = unit(direction),
                      .color = color,
                      .intensity = intensity,
                      .range = 0,
                      .innerCone = 0,
                      .outerCone = kQuarterTurn,
                      .castsShadows = false,
                      .extent = {0, 0, 0},
                      .radius = 0.08f,
                      .rim = rim,
                      .contactReach = 0,
                      .bakedId = 0,
                      .haze = 0};
  };
  return {directional({0.5f, -0.65f, -0.6f}, {1.0f, 0.97f, 0.95f}, 3.2f, 0),
          directional({-0.8f, 0.25f, -0.55f}, {0.7f, 0.68f, 1.0f}, 0.9f, 0),
          directional({0.1f, -0.55f, 0.83f}, kRimLight, rimIntensity, rimStrength)};
}

ModelView defaultModelView(std::span<const SceneLight> lights) {
  return ModelView{.time = 0,
                   .mipBias = 0,
                   .sky = kSkyLight,
                   .ground = kGroundLight,
                   .environmentStrength = 0.08f,
                   .lightScale = 1,
                   .exposure = 1,
                   .lightCutoff = 0.0001f,
                   .lights = lights,
                   .zenith = {0.08f, 0.14f, 0.32f},
                   .horizon = {0.45f, 0.5f, 0.62f},
                   .nadir = {0.1f, 0.1f, 0.12f},
                   .sunHalo = 0.5f,
                   .sunDisc = 0.02f,
                   .fogDensity = 0,
                   .fogHeight = 0,
                   .fogFalloff = 0,
                   .fogMaximum = 1,
                   .occlusionMap = nullptr,
                   .indirectMap = nullptr,
                   .indirectGeometry = nullptr,
                   .bounceStrength = 1,
                   .surfaces = nullptr,
                   .bakedOcclusion = 0.5f,
                   .reflectStrength = 0,
                   .reflectDistance = 6,
                   .reflectThickness = 0.3f,
                   .reflectSteps = 24,
                   .hazeDensity = 0,
                   .hazePhase = 0.5f,
                   .volumeDistance = 24,
                   .volumeStart = 0,
                   .volumeSteps = 24};
}

Frame frameOf(const ModelView& view) {
  Frame frame{};
  fillFrameView(frame, view);
  LightSlots slots{};
  const uint32_t count = lightSlots(view.lights, slots);
  fillFrameLights(frame, view, std::span(slots).first(count));
  return frame;
}

} // namespace

TEST(EditorModelView, TheMouthsViewFromTheDefaultViewAndTheLightRig) {
  const std::array<SceneLight, 3> lights = editorLights(2.4f, 0.6f);
  ModelView view = defaultModelView(lights);
  const Vec3 centre = {0, 0.5f, 0};
  view.eye = {centre[0], centre[1] + 1.2f, 16};
  view.viewProjection = multiply(dorv::test::reversePerspective(0.3f, 120.0f / 64, 8, 32),
                                 lookAt(view.eye, centre, {0, 1, 0}));
  const std::vector<ModelMaterial> mouthMaterials(3);
  const ModelInstance mouth = {.model = nullptr, .transform = kIdentity4,
                               .materials = mouthMaterials};
  EXPECT_EQ(mouth.materials.size(), 3u);
  EXPECT_TRUE(mouth.morphWeights.empty());  // the weights go to the GPU model itself

  // Nothing the editor sets is clamped away (the bounce strength only counts with indirect
  // light, which the editor does not give).
  const ModelView clamped = clampedView(view);
  EXPECT_EQ(clamped.environmentStrength, 0.08f);
  EXPECT_EQ(clamped.fogMaximum, 1);
  EXPECT_EQ(clamped.bakedOcclusion, 0.5f);
  EXPECT_EQ(clamped.reflectDistance, 6);
  EXPECT_EQ(clamped.reflectThickness, 0.3f);
  EXPECT_EQ(clamped.reflectSteps, 24u);
  EXPECT_EQ(clamped.hazePhase, 0.5f);
  EXPECT_EQ(clamped.volumeDistance, 24);
  EXPECT_EQ(clamped.volumeSteps, 24u);

  const Frame frame = frameOf(view);
  EXPECT_EQ(frame.eye, (Vec4{0, 1.7f, 16, 1}));
  EXPECT_EQ(frame.sky, (Vec4{kSkyLight[0], kSkyLight[1], kSkyLight[2], 3}));
  EXPECT_EQ(frame.temporal[2], 3);
  EXPECT_EQ(frame.environment, (Vec4{0.08f, 6, 0, 0}));
  EXPECT_FLOAT_EQ(frame.nadir[3], std::cos(0.02f));
  EXPECT_TRUE(near(multiply(frame.inverseViewProjection, frame.viewProjection), kIdentity4, 1e-4f));
  // The key light is the sky's sun.
  const Vec3 key = normalize({0.5f, -0.65f, -0.6f});
  EXPECT_TRUE(near(frame.sun, {-key[0], -key[1], -key[2], 1}, 1e-6f));
  EXPECT_TRUE(near(frame.sunColor, {3.2f, 0.97f * 3.2f, 0.95f * 3.2f, 0}, 1e-6f));

  // The rim light carries the rim strength and the rig's angular radius.
  const Light rim = makeLight(lights[2], view);
  EXPECT_TRUE(near(rim.color, {0.6f * 2.4f, 0.8f * 2.4f, 2.4f, 0}, 1e-6f));
  EXPECT_FLOAT_EQ(rim.extent[3], 0.6f);
  EXPECT_FLOAT_EQ(rim.cones[2], std::sin(0.08f));
  EXPECT_EQ(rim.position[3], 0);  // directional: no range
}

TEST(EditorModelView, TheKnobsViewWithAPointLightPerKnob) {
  std::vector<SceneLight> knobLights;
  for (const SceneLight& light : editorLights(0.6f, 0.1f)) knobLights.push_back(light);
  const float scale = 1.5f;  // a knob of size 30
  Mat4 transform = kIdentity4;
  transform[0] = transform[5] = transform[10] = scale;
  transform[12] = -3.6f;  // the first cell's centre
  transform[13] = 4.8f;
  knobLights.push_back({.kind = SceneLight::kPoint,
                        .position = {-3.6f, 4.8f, 1.2f},
                        .direction = {0, -1, 0},
                        .color = {1, 0.5f, 0},
                        .intensity = 0.2f * scale * scale,
                        .range = 1.2f * scale,
                        .outerCone = kQuarterTurn,
                        .castsShadows = false});
  const std::vector<ModelMaterial> materials(2);
  const std::vector<ModelInstance> knobs = {
      {.model = nullptr, .transform = transform, .materials = materials}};

  ModelView view = defaultModelView(knobLights);
  view.eye = {0, 0, 1000};
  // Orthographic: x and y scaled by 1/6, depth = 0.05 view z + 50.5 (world z 10 at 1, -10 at 0).
  Mat4 projection{};
  projection[0] = projection[5] = 1.0f / 6;
  projection[10] = 0.05f;
  projection[14] = 50.5f;
  projection[15] = 1;
  view.viewProjection = multiply(projection, lookAt(view.eye, {0, 0, 0}, {0, 1, 0}));

  const Frame frame = frameOf(view);
  EXPECT_EQ(frame.sky[3], 4);
  EXPECT_EQ(frame.temporal[2], 4);
  const Light pointer = makeLight(knobLights[3], view);
  EXPECT_FLOAT_EQ(pointer.position[3], 1.8f);  // its given range
  EXPECT_EQ(pointer.direction, (Vec4{0, -1, 0, 1}));
  EXPECT_FLOAT_EQ(pointer.cones[1], std::cos(kQuarterTurn));

  // The knob sits inside the orthographic volume, with world z 10 and -10 at depths 1 and 0.
  const Box knobBox = {{-0.5f, -0.5f, -0.3f}, {0.5f, 0.5f, 0.3f}};
  EXPECT_TRUE(boxIntersectsClip(knobBox, multiply(view.viewProjection, knobs[0].transform)));
  EXPECT_TRUE(near(dorv::test::transform(view.viewProjection, {0, 0, 10, 1}), {0, 0, 1, 1}, 1e-3f));
  EXPECT_TRUE(near(dorv::test::transform(view.viewProjection, {6, -6, -10, 1}), {1, -1, 0, 1},
                   1e-3f));
}
