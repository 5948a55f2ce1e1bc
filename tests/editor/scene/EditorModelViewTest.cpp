// The editor's three-light rig, its default view, and the mouth's and knobs' cameras and
// instances, read back through the model renderer's frame fills.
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
#include "editor/scene/ModelColours.h"
#include "editor/scene/ModelViews.h"

using namespace dorv;
using dorv::test::near;

namespace {

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 4;

const editor::ModelColours kColours = editor::defaultModelColours();
const Vec3 kRimLight = {kColours.rimLight.r, kColours.rimLight.g, kColours.rimLight.b};
const Vec3 kSkyLight = {kColours.skyLight.r, kColours.skyLight.g, kColours.skyLight.b};

std::array<SceneLight, 3> editorLights(float rimIntensity, float rimStrength) {
  return editor::editorLights(kColours, rimIntensity, rimStrength);
}

ModelView defaultModelView(std::span<const SceneLight> lights) {
  return editor::defaultModelView(lights, kColours);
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
  const editor::ModelCamera camera =
      editor::mouthCamera({{-4, -2, -1}, {4, 3, 1}}, 120.0f / 64);  // centre (0, 0.5, 0)
  view.eye = camera.eye;
  view.viewProjection = camera.viewProjection;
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
  const Vec4 rimColour = {kRimLight[0] * 2.4f, kRimLight[1] * 2.4f, kRimLight[2] * 2.4f, 0};
  EXPECT_TRUE(near(rim.color, rimColour, 1e-6f));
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
  // Orthographic: x and y scaled by 1/6, depth = 0.05 view z + 50.5 (world z 10 at 1, -10 at 0).
  const editor::ModelCamera camera = editor::knobCamera();
  view.eye = camera.eye;
  view.viewProjection = camera.viewProjection;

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
