// The effects layer's CPU side: breath substeps, ring uploads, the sonogram's head and the packing
// of the two uniform blocks.
#include "editor/scene/EffectsUniforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "editor/display/SceneTheme.h"

namespace {

using editor::BreathParams;
using editor::RowRange;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(BreathSubsteps, AStepIsLimitedAndCutIntoSixtiethsAndNothingStepsOtherwise) {
  const struct {
    double step;
    int count;
    double dt;
  } cases[] = {
      {0.1, 3, 1.0 / 60},  // limited to 0.05
      {1.0 / 60, 1, 1.0 / 60},
      {0.02, 2, 0.01},
      {0.016, 1, 0.016},
      {0.05, 3, 1.0 / 60},
      {0, 0, 0},
      {-0.5, 0, 0},
      {kNaN, 0, 0},
      {std::numeric_limits<double>::infinity(), 0, 0},
  };
  for (const auto& c : cases) {
    const editor::BreathSubsteps steps = editor::breathSubsteps(c.step);
    EXPECT_EQ(steps.count, c.count) << c.step;
    EXPECT_NEAR(steps.dt, c.dt, 1e-12) << c.step;
  }
}

TEST(RingUploadRanges, OnlyTheNewRowsAreUploadedAndAJumpOrAStepBackUploadsTheWholeRing) {
  const std::vector<RowRange> whole{{0, 256}};
  const struct {
    const char* name;
    bool uploaded;
    std::uint64_t last, counter;
    std::vector<RowRange> ranges;
  } cases[] = {
      {"first upload", false, 0, 0, whole},
      {"first upload later on", false, 40, 77, whole},
      {"unchanged", true, 15, 15, {}},
      {"five rows", true, 10, 15, {{10, 5}}},
      {"over the ring's end", true, 250, 260, {{250, 6}, {0, 4}}},
      {"255 rows", true, 10, 265, {{10, 246}, {0, 9}}},
      {"ahead by 256", true, 10, 266, whole},
      {"ahead by 300", true, 10, 310, whole},
      {"backwards", true, 300, 299, whole},
      {"jump by 2^63", true, 5, 5 + (std::uint64_t(1) << 63), whole},
  };
  for (const auto& c : cases) {
    const editor::RingUpload upload = editor::ringUploadRanges(c.uploaded, c.last, c.counter);
    std::vector<RowRange> got(upload.ranges.begin(), upload.ranges.begin() + upload.rangeCount);
    EXPECT_EQ(got, c.ranges) << c.name;
  }
}

TEST(SonogramHead, TheFrontRowIsThreeBehindTheCounterAndWrapsForSmallCounters) {
  const struct {
    std::uint64_t counter;
    float row;
  } cases[] = {{0, 253}, {1, 254}, {2, 255}, {3, 0}, {258, 255}, {~std::uint64_t(0), 252}};
  for (const auto& c : cases) {
    EXPECT_EQ(editor::sonogramHead(c.counter, 0), c.row) << c.counter;
  }
  EXPECT_FLOAT_EQ(editor::sonogramHead(10, 0.25f), 7.25f);
}

TEST(SonogramUniform, PacksThePaletteOpaqueAndTheFixedLook) {
  editor::SonogramPalette palette;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = editor::spectrumColourAt(float(i) / 32);
    palette[i].a = 0.25f;  // the block's alpha is 1 whatever the colour's
  }
  const editor::SonogramUniform block = editor::packSonogram(palette, 1, 0.5f);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    EXPECT_EQ(block.palette[i][0], palette[i].r) << i;
    EXPECT_EQ(block.palette[i][1], palette[i].g) << i;
    EXPECT_EQ(block.palette[i][2], palette[i].b) << i;
    EXPECT_EQ(block.palette[i][3], 1.0f) << i;
  }
  EXPECT_FLOAT_EQ(block.head, 254.5f);
  EXPECT_EQ(block.rows, 256);
  EXPECT_EQ(block.depthRows, 252);
  EXPECT_FLOAT_EQ(block.horizon, 0.6f);
  EXPECT_FLOAT_EQ(block.narrowing, 0.45f);
  EXPECT_FLOAT_EQ(block.strength, 0.9f);
  EXPECT_EQ(block.size, 256);
  EXPECT_EQ(block.bands, 128);
  // The scalars follow the 33 colours, as the WGSL struct has them.
  EXPECT_EQ(offsetof(editor::SonogramUniform, head), 528u);
}

TEST(BreathUniform, PacksTheParametersAndTheFluidConstants) {
  BreathParams params;
  params.time = 70;
  params.strength = 1;
  params.spin = -0.5f;
  params.mouthX = 0.25f;
  params.mouthY = 0.01f;
  params.colour = {0.8f, 0.2f, 0.3f, 0.5f};
  const double dt = 1.0 / 60;
  const editor::BreathUniform block = editor::packBreath(params, dt);
  EXPECT_FLOAT_EQ(block.drift, 22);
  EXPECT_FLOAT_EQ(block.dt, float(dt));
  EXPECT_EQ(block.strength, 1);
  EXPECT_FLOAT_EQ(block.band, 0.16f);
  EXPECT_EQ(block.centre[0], 63.5f);
  EXPECT_EQ(block.centre[1], 63.5f);
  EXPECT_EQ(block.mouth[0], 32);  // 0.25 of 128 cells
  EXPECT_EQ(block.mouth[1], 4);   // 1.28 cells, raised to the least
  EXPECT_EQ(block.color[0], 0.8f);
  EXPECT_EQ(block.color[1], 0.2f);
  EXPECT_EQ(block.color[2], 0.3f);
  EXPECT_EQ(block.color[3], 1.0f);
  EXPECT_EQ(block.buoyancy, 8);
  EXPECT_EQ(block.vorticity, 24);
  EXPECT_FLOAT_EQ(block.velocityKeep, float(std::pow(0.4, dt)));
  EXPECT_FLOAT_EQ(block.dyeKeep, float(std::pow(0.3, dt)));
  EXPECT_EQ(block.push, 220);
  EXPECT_EQ(block.emission, 7);
  EXPECT_FLOAT_EQ(block.spin, -130);
  EXPECT_EQ(block.time, float(70 - 62.83185307179586));
  EXPECT_EQ(offsetof(editor::BreathUniform, centre), 16u);
  EXPECT_EQ(offsetof(editor::BreathUniform, color), 32u);
  EXPECT_EQ(offsetof(editor::BreathUniform, buoyancy), 48u);
  EXPECT_EQ(offsetof(editor::BreathUniform, push), 64u);

  params.strength = 0;
  EXPECT_FLOAT_EQ(editor::packBreath(params, dt).drift, 7.7f);
}

TEST(BreathUniform, ValuesThatAreNotFiniteCountAsZeroAndTheMouthKeepsItsLeast) {
  BreathParams params;
  params.strength = float(kNaN);
  params.spin = std::numeric_limits<float>::infinity();
  params.mouthX = float(kNaN);
  params.mouthY = -std::numeric_limits<float>::infinity();
  const editor::BreathUniform block = editor::packBreath(params, 0.01);
  EXPECT_EQ(block.strength, 0);
  EXPECT_FLOAT_EQ(block.drift, 7.7f);
  EXPECT_EQ(block.spin, 0);
  EXPECT_EQ(block.mouth[0], 4);
  EXPECT_EQ(block.mouth[1], 4);
}

}  // namespace
