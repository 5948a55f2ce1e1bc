#include "dorv/model/FrameLights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "dorv/model/MatrixChecks.h"

using namespace dorv;
using dorv::test::near;

namespace {

std::vector<uint32_t> slotsOf(std::span<const SceneLight> lights) {
  LightSlots slots{};
  const uint32_t count = lightSlots(lights, slots);
  return {slots.begin(), slots.begin() + count};
}

std::vector<SceneLight> withBakedIds(std::initializer_list<uint32_t> ids) {
  std::vector<SceneLight> lights;
  for (uint32_t id : ids) lights.push_back({.kind = SceneLight::kPoint, .bakedId = id});
  return lights;
}

} // namespace

TEST(FrameLights, SlotsPutLiveLightsFirstAndKeepListOrderWithinAnId) {
  const auto lights = withBakedIds({3, 0, 1, 0, 3, 300});
  EXPECT_EQ(slotsOf(lights), (std::vector<uint32_t>{1, 3, 2, 0, 4, 5}));
  EXPECT_TRUE(slotsOf({}).empty());

  // 300 lights: the first 256 by (bakedId, index) get slots. The last 60 are live.
  std::vector<SceneLight> many(300);
  for (uint32_t i = 0; i < 300; ++i) many[i].bakedId = i < 240 ? 240 - i : 0;
  const std::vector<uint32_t> slots = slotsOf(many);
  ASSERT_EQ(slots.size(), 256u);
  for (uint32_t s = 0; s < 60; ++s) EXPECT_EQ(slots[s], 240 + s);
  for (uint32_t s = 60; s < 256; ++s) EXPECT_EQ(slots[s], 239 - (s - 60)) << s;  // id 1 first
}

TEST(FrameLights, BakedLightsTableLiveCountAndLightCount) {
  // Slot order: live 1, live 4, id 7 (index 0), id 7 (index 3), id 255, id 300.
  const auto lights = withBakedIds({7, 0, 255, 7, 0, 300});
  ModelView view;
  view.lights = lights;
  const std::vector<uint32_t> slots = slotsOf(lights);
  Frame frame{};
  frame.bakedLights[9] = 42;  // stale entries are cleared
  fillFrameLights(frame, view, slots);
  EXPECT_EQ(frame.sky[3], 6);
  EXPECT_EQ(frame.temporal[2], 2);
  for (uint32_t b = 0; b < 256; ++b) {
    const uint32_t expected = b == 7 ? 4 : b == 255 ? 5 : 0;  // the later slot with id 7 wins
    EXPECT_EQ(frame.bakedLights[b], expected) << b;
  }

  // The live count is taken over the whole list, but never exceeds the slots.
  std::vector<SceneLight> crowd(300);
  view.lights = crowd;
  fillFrameLights(frame, view, slotsOf(crowd));
  EXPECT_EQ(frame.sky[3], 256);
  EXPECT_EQ(frame.temporal[2], 256);
}

TEST(FrameLights, SunIsTheFirstDirectionalLightOfTheViewsOwnOrder) {
  const SceneLight lights[] = {
      {.kind = SceneLight::kPoint, .intensity = 9},
      {.kind = SceneLight::kDirectional, .direction = {0, -2, 0}, .color = {1, 0.5f, 0.25f},
       .intensity = 2, .bakedId = 3},  // baked: slotted after the live one below
      {.kind = SceneLight::kDirectional, .direction = {1, 0, 0}, .intensity = 5},
  };
  ModelView view;
  view.lights = lights;
  view.lightScale = 3;
  Frame frame{};
  fillFrameLights(frame, view, slotsOf(lights));
  EXPECT_EQ(frame.sun, (Vec4{0, 1, 0, 1}));
  EXPECT_EQ(frame.sunColor, (Vec4{6, 3, 1.5f, 0}));

  // A zero direction stays zero; no directional light leaves everything 0.
  const SceneLight still[] = {{.kind = SceneLight::kDirectional, .intensity = 1}};
  view.lights = still;
  fillFrameLights(frame, view, slotsOf(still));
  EXPECT_EQ(frame.sun, (Vec4{0, 0, 0, 1}));
  view.lights = std::span(lights, 1);
  fillFrameLights(frame, view, slotsOf(view.lights));
  EXPECT_EQ(frame.sun, Vec4{});
  EXPECT_EQ(frame.sunColor, Vec4{});
}

TEST(FrameLights, VolumeLightsAreHazySlotsWhileTheViewHasHaze) {
  std::vector<SceneLight> lights(12);
  for (uint32_t i = 0; i < 12; ++i) lights[i].haze = i % 6 == 1 ? 0 : 1;  // 1 and 7 unhazy
  lights[0].haze = -1;
  lights[2].bakedId = 1;  // slotted last
  ModelView view;
  view.lights = lights;
  view.hazeDensity = 0.1f;
  Frame frame{};
  fillFrameLights(frame, view, slotsOf(lights));
  // Slots: lights 0, 1, 3, 4, ..., 11, 2; hazy ones: slots 2 (light 3), 3, 4, 5, 7, 8, 9, 10.
  EXPECT_EQ(frame.volume[2], 8);
  const uint32_t expected[8] = {2, 3, 4, 5, 7, 8, 9, 10};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(frame.volumeLights[i], expected[i]) << i;

  view.hazeDensity = 0;
  fillFrameLights(frame, view, slotsOf(lights));
  EXPECT_EQ(frame.volume[2], 0);
  for (uint32_t slot : frame.volumeLights) EXPECT_EQ(slot, 0u);
}

TEST(FrameLights, LightRecordFromASceneLight) {
  ModelView view;
  view.lightScale = 2;
  view.exposure = 4;
  view.lightCutoff = 0.01f;
  const SceneLight spot = {.kind = SceneLight::kSpot, .position = {1, 2, 3},
                           .direction = {0, 0, -5}, .color = {1, 0.5f, 0.25f}, .intensity = 3,
                           .innerCone = 0.5f, .outerCone = 0.3f, .extent = {0.5f, 0, 0},
                           .radius = -1, .rim = -2, .contactReach = 0.25f, .haze = -1};
  const Light light = makeLight(spot, view);
  // Derived range: sqrt(exposure x brightest channel (1 x 3 x 2) / cut-off) = sqrt(2400).
  EXPECT_TRUE(near(light.position, {1, 2, 3, std::sqrt(2400.0f)}, 1e-3f));
  EXPECT_EQ(light.direction, (Vec4{0, 0, -1, 2}));
  EXPECT_EQ(light.color, (Vec4{6, 3, 1.5f, 0.25f}));
  EXPECT_TRUE(near(light.cones, {std::cos(0.3f), std::cos(0.3f), 0, 0}, 1e-6f));
  EXPECT_EQ(light.shadow, (Vec4{-1, 0, 0, 0}));
  EXPECT_EQ(light.extent, (Vec4{0.5f, 0, 0, 0}));

  struct Case {
    const char* name;
    SceneLight light;
    float cutoff;
    float range;
  };
  const Case ranges[] = {
      {"given range", {.kind = SceneLight::kPoint, .intensity = 1, .range = 7}, 0.01f, 7},
      {"directional", {.kind = SceneLight::kDirectional, .intensity = 1}, 0.01f, 0},
      {"no cut-off", {.kind = SceneLight::kPoint, .intensity = 1}, 0, 0},
      {"dark light", {.kind = SceneLight::kPoint, .intensity = 0}, 0.01f, 0.0001f},
      {"negative colour", {.kind = SceneLight::kPoint, .color = {-1, -1, -1}, .intensity = 1},
       0.01f, 0.0001f},
  };
  for (const Case& c : ranges) {
    view.lightCutoff = c.cutoff;
    EXPECT_EQ(makeLight(c.light, view).position[3], c.range) << c.name;
  }

  // A directional light's angular radius is clamped before its sine; a zero direction stays 0.
  const SceneLight sun = {.kind = SceneLight::kDirectional, .radius = 2};
  const Light sunLight = makeLight(sun, view);
  EXPECT_FLOAT_EQ(sunLight.cones[2], std::sin(1.5f));
  EXPECT_EQ(sunLight.direction, (Vec4{0, 0, 0, 0}));
  EXPECT_FLOAT_EQ(makeLight({.radius = 0.08f}, view).cones[2], std::sin(0.08f));
}

TEST(FrameLights, ShadowSlotBytesAreLittleEndianWithinTheirWord) {
  for (uint32_t slot : {0u, 1u, 2u, 3u, 4u, 130u, 255u}) {
    Frame frame{};
    std::fill(std::begin(frame.shadowSlots), std::end(frame.shadowSlots), 0x11111111u);
    setShadowSlot(frame, slot, 0xab);
    for (uint32_t word = 0; word < 64; ++word) {
      const uint32_t shift = 8 * (slot % 4);
      const uint32_t expected =
          word == slot / 4 ? (0x11111111u & ~(0xffu << shift)) | (0xabu << shift) : 0x11111111u;
      EXPECT_EQ(frame.shadowSlots[word], expected) << slot << " word " << word;
    }
    EXPECT_EQ(shadowSlot(frame, slot), 0xab);
  }
  Frame frame{};
  setShadowSlot(frame, 256, 1);  // out of range: ignored
  for (uint32_t word : frame.shadowSlots) EXPECT_EQ(word, 0u);
  EXPECT_EQ(shadowSlot(frame, 1000), 0);
}

TEST(FrameLights, MaskChannelsGoToShadowedSlotsThenToContactShadows) {
  std::vector<Light> lights(5, Light{});
  for (Light& light : lights) light.shadow = {-1, 0, 0, 0};
  lights[0].shadow[0] = 0;     // shadowed
  lights[1].color[3] = 0.5f;   // contact shadows only
  lights[3].shadow[0] = 4;     // shadowed
  lights[4].color[3] = -1;     // neither
  Frame frame{};
  frame.maskLights[10] = 3;
  fillMaskChannels(frame, lights);
  const uint8_t expectedBytes[5] = {1, 3, 0, 2, 0};
  for (uint32_t slot = 0; slot < 5; ++slot) {
    EXPECT_EQ(shadowSlot(frame, slot), expectedBytes[slot]);
  }
  const uint32_t expectedLights[16] = {1, 4, 2};
  for (int channel = 0; channel < 16; ++channel) {
    EXPECT_EQ(frame.maskLights[channel], expectedLights[channel]) << channel;
  }

  // Only 16 channels: with 20 shadowed slots the last four get none.
  std::vector<Light> crowd(20, Light{});
  fillMaskChannels(frame, crowd);
  for (uint32_t slot = 0; slot < 20; ++slot) {
    EXPECT_EQ(shadowSlot(frame, slot), slot < 16 ? slot + 1 : 0) << slot;
  }
  EXPECT_EQ(frame.maskLights[15], 16u);
}

TEST(FrameLights, ClusterWordsPackToCeilOfCountOver32) {
  // Whole clusters: word w of cluster c holds c * 8 + w.
  std::vector<uint32_t> whole(size_t(kClusterCount) * kClusterMaxWords);
  for (size_t i = 0; i < whole.size(); ++i) whole[i] = uint32_t(i);
  std::vector<uint32_t> packed(whole.size(), 0xffffffffu);
  const struct {
    uint32_t lights, words;
  } cases[] = {{0, 0}, {1, 1}, {32, 1}, {33, 2}, {224, 7}, {225, 8}, {256, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lights);
    EXPECT_EQ(clusterWords(c.lights), c.words);
    std::fill(packed.begin(), packed.end(), 0xffffffffu);
    const uint32_t written = packClusterWords(whole, c.lights, packed);
    ASSERT_EQ(written, kClusterCount * c.words);
    if (c.words == 0) {
      EXPECT_EQ(packed[0], 0xffffffffu);  // nothing written
      continue;
    }
    // Cluster (column 5, row 3, slice 20) starts at ((20 x 16 + 3) x 16 + 5) x W.
    const uint32_t cluster = (20 * 16 + 3) * 16 + 5;
    const uint32_t at = clusterWordIndex(5, 3, 20, c.words);
    EXPECT_EQ(at, cluster * c.words);
    for (uint32_t w = 0; w < c.words; ++w) EXPECT_EQ(packed[at + w], cluster * 8 + w);
    EXPECT_EQ(packed[written - 1], (kClusterCount - 1) * 8 + c.words - 1);
    if (written < packed.size()) {
      EXPECT_EQ(packed[written], 0xffffffffu);
    }
  }
  // Spans too short for the clusters or the packed words: nothing written.
  EXPECT_EQ(packClusterWords(std::span(whole).first(100), 5, packed), 0u);
  EXPECT_EQ(packClusterWords(whole, 40, std::span(packed).first(kClusterCount)), 0u);
}
