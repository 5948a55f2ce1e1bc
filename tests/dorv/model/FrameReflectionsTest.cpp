#include "dorv/model/FrameReflections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace dorv;

namespace {

SlotIrradiance irradianceOf(float base) {
  SlotIrradiance out;
  for (int k = 0; k < 9; ++k) out[k] = {base + k, base + k + 0.25f, base + k + 0.5f, 0};
  return out;
}

bool allZero(const Reflection& reflection) {
  const Reflection zero{};
  return std::memcmp(&reflection, &zero, sizeof(Reflection)) == 0;
}

} // namespace

TEST(FrameReflections, WithoutProbesTheReflectionsStayZero) {
  Frame frame{};
  for (Reflection& reflection : frame.reflections) reflection.low = {1, 2, 3, 4};  // last frame's
  fillReflections(frame, {}, {}, 7);
  for (const Reflection& reflection : frame.reflections) EXPECT_TRUE(allZero(reflection));
  EXPECT_EQ(reflectionFor({}, {0, 0, 0}), 0u);
}

TEST(FrameReflections, RecordsBecomeTheFramesReflections) {
  const std::vector<SlotIrradiance> slots = {irradianceOf(10), irradianceOf(20), irradianceOf(30)};
  std::vector<ReflectionRecord> records = {
      {.slot = 2, .low = {-1, -2, -3}, .high = {1, 2, 3}, .position = {0, 1, 0}, .fade = 0.5f},
      {.slot = 0, .low = {5, 5, 5}, .high = {6, 6, 6}, .position = {5.5f, 5.5f, 5.5f}},
      {.slot = 9, .low = {0, 0, 0}, .high = {1, 1, 1}},  // a slot without irradiance
  };
  Frame frame{};
  fillReflections(frame, records, slots, 7);
  const Reflection& first = frame.reflections[0];
  EXPECT_EQ(first.low, (Vec4{-1, -2, -3, 0.5f}));
  EXPECT_EQ(first.high, (Vec4{1, 2, 3, 12}));  // the slot's first cube layer: 6 x 2
  EXPECT_EQ(first.position, (Vec4{0, 1, 0, 7}));
  for (int k = 0; k < 9; ++k) EXPECT_EQ(first.irradiance[k], irradianceOf(30)[k]);
  EXPECT_EQ(frame.reflections[1].high[3], 0);
  EXPECT_EQ(frame.reflections[1].irradiance[4], irradianceOf(10)[4]);
  EXPECT_EQ(frame.reflections[2].high[3], 54);
  for (const Vec4& coefficient : frame.reflections[2].irradiance) EXPECT_EQ(coefficient, Vec4{});
  EXPECT_TRUE(allZero(frame.reflections[3]));

  // At most four: a fifth record is left out.
  records.resize(5, records[1]);
  records[4].fade = 9;
  fillReflections(frame, records, slots, 7);
  EXPECT_EQ(frame.reflections[3].low[3], 0);
}

TEST(FrameReflections, APartTakesTheSmallestBoxAroundItsCentre) {
  const std::vector<ReflectionRecord> records = {
      {.low = {-10, -10, -10}, .high = {10, 10, 10}},
      {.low = {0, 0, 0}, .high = {2, 2, 2}},
      {.low = {0, 0, 0}, .high = {2, 2, 2}},  // same size, later: loses the tie
      {.low = {1, 1, 1}, .high = {1.5f, 3, 3}},
      {.low = {1, 1, 1}, .high = {1.1f, 1.1f, 1.1f}},  // a fifth probe is not in the frame
  };
  EXPECT_EQ(reflectionFor(records, {1.05f, 1.05f, 1.05f}), 4u);
  EXPECT_EQ(reflectionFor(records, {0.5f, 0.5f, 0.5f}), 2u);
  EXPECT_EQ(reflectionFor(records, {1.5f, 2, 2}), 4u);  // boxes include their faces
  EXPECT_EQ(reflectionFor(records, {-5, 0, 0}), 1u);
  EXPECT_EQ(reflectionFor(records, {11, 0, 0}), 0u);
}
