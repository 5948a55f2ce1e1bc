// The display's bars and meters as the editor's animation moves them, with scripted audio and
// explicit times: how long raw bars hold after the audio stops, how the shown bars fall, how the
// meters jump and fall and their holds keep the peak, and samples that are not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

#include "editor/display/DisplayFlags.h"
#include "editor/EditorFixture.h"

namespace {

using editor::Editor;
using editor::EditorProbe;

constexpr std::int64_t kSpectrumTestMs = 1'000'000;
constexpr std::size_t kSpectrumTestFrames = 7168;

// A sine of that peak on both channels, 100 cycles per 4096 frames (1171.875 Hz at 48 kHz).
std::vector<float> sineScope(float peak) {
  std::vector<float> frames(2 * kSpectrumTestFrames);
  for (std::size_t i = 0; i < kSpectrumTestFrames; ++i) {
    const auto s = static_cast<float>(peak * std::sin(2.0 * std::numbers::pi * 100.0 * i / 4096.0));
    frames[2 * i] = frames[2 * i + 1] = s;
  }
  return frames;
}

bool allBandsAt(const std::array<float, 32>& bands, float level) {
  for (float b : bands) {
    if (b != level) return false;
  }
  return true;
}

struct EditorSpectrumTest : plimbtest::EditorFixture {
  // The robot face's sparkles repaint 12.5 times a second: these editors show the spectrum.
  EditorSpectrumTest() { editor::setRobotDisplay(false); }
  ~EditorSpectrumTest() override { editor::setRobotDisplay(true); }
  std::unique_ptr<Editor> start() {
    std::unique_ptr<Editor> e(makeEditor());
    t0 = EditorProbe(*e).lastTickTime() + 1000 * kSpectrumTestMs;
    e->tick(t0);
    return e;
  }
  // New audio arrives: 960 more frames.
  void arrive() { controller.scopeCounter += 960; }
  std::int64_t t0 = 0;
};

TEST_F(EditorSpectrumTest, RawBarsHoldTwiceTheArrivalIntervalWithinItsBounds) {
  struct Case {
    std::int64_t everyMs, holdMs;
  };
  for (const Case c : {Case{20, 150}, Case{100, 200}, Case{500, 750}}) {
    controller.scopeOutput = sineScope(1.0f);
    controller.scopeInput = sineScope(0.5f);
    auto e = start();
    EditorProbe probe(*e);
    std::int64_t last = t0;
    for (int k = 1; k <= 4; ++k) {
      arrive();
      e->tick(last = t0 + k * c.everyMs * kSpectrumTestMs);
    }
    EXPECT_FALSE(allBandsAt(probe.rawBands(true), editor::kSpectrumFloorDb)) << c.everyMs;
    e->tick(last + (c.holdMs - 1) * kSpectrumTestMs);
    EXPECT_FALSE(allBandsAt(probe.rawBands(true), editor::kSpectrumFloorDb)) << c.everyMs;
    EXPECT_FALSE(allBandsAt(probe.rawBands(false), editor::kSpectrumFloorDb)) << c.everyMs;
    e->tick(last + c.holdMs * kSpectrumTestMs);
    EXPECT_TRUE(allBandsAt(probe.rawBands(true), editor::kSpectrumFloorDb)) << c.everyMs;
    EXPECT_TRUE(allBandsAt(probe.rawBands(false), editor::kSpectrumFloorDb)) << c.everyMs;
    for (float b : e->sonogramBands()) EXPECT_EQ(b, editor::kSpectrumFloorDb);
  }
}

TEST_F(EditorSpectrumTest, ShownBarsRiseAtOnceThenFallSmoothlyAndStopAtTheFloor) {
  controller.scopeOutput = sineScope(1.0f);
  auto e = start();
  EditorProbe probe(*e);
  arrive();
  e->tick(t0 + 15 * kSpectrumTestMs);
  // The sine's band: 0 dB raw, tilted by 4.5 dB per octave about 1 kHz.
  const int band = static_cast<int>(std::floor(32 * std::log(1171.875 / 20.0) / std::log(1000.0)));
  const double centre = 20.0 * std::pow(1000.0, (band + 0.5) / 32);
  EXPECT_NEAR(e->shownBands(true)[band], 4.5 * std::log2(centre / 1000.0), 0.01);

  // Silence: after the hold the bars fall with 1 - e^(-4 dt) towards -78 and stop there.
  std::int64_t now = t0 + 15 * kSpectrumTestMs + 150 * kSpectrumTestMs;
  e->tick(now);
  int steps = 0;
  for (; steps < 1000; ++steps) {
    const float before = e->shownBands(true)[band];
    e->tick(now += 15 * kSpectrumTestMs);
    const float after = e->shownBands(true)[band];
    if (after == -78.0f) {
      EXPECT_LT(before + 78.0f, 0.05f / std::exp(-0.06f) + 1e-4f);  // the step came within 0.05
      break;
    }
    const float expected = before + (-78.0f - before) * (1.0f - std::exp(-0.06f));
    EXPECT_NEAR(after, expected, 1e-4f) << steps;
  }
  EXPECT_LT(steps, 1000);
  // Every bar ends at the floor and nothing moves any more.
  for (int k = 0; k < 200 && e->isAnimating(); ++k) e->tick(now += 15 * kSpectrumTestMs);
  EXPECT_TRUE(allBandsAt(e->shownBands(true), -78.0f));
  EXPECT_TRUE(allBandsAt(e->shownBands(false), -78.0f));
  EXPECT_FALSE(e->isAnimating());
  probe.needsRedraw() = false;
  EXPECT_FALSE(e->tick(now += 15 * kSpectrumTestMs));
}

TEST_F(EditorSpectrumTest, AFullScaleBurstShowsAtOnceFalls30DbASecondAndItsHoldKeepsOneSecond) {
  auto e = start();
  EditorProbe probe(*e);
  controller.scopeOutput.assign(2 * kSpectrumTestFrames, 0.0f);
  controller.scopeOutput[2 * kSpectrumTestFrames - 2] = 1.0f;  // left
  controller.scopeOutput[2 * kSpectrumTestFrames - 1] = -0.5f; // right
  arrive();
  e->tick(t0 + 15 * kSpectrumTestMs);
  EXPECT_EQ(e->levelMeters()[2], 0.0f);
  EXPECT_NEAR(e->levelMeters()[3], -6.0206f, 1e-4f);
  EXPECT_EQ(e->levelMeters()[0], -60.0f);  // the input stayed silent
  EXPECT_EQ(e->peakHolds()[1], 0.0f);
  EXPECT_TRUE(probe.metersMoving());

  struct Case {
    std::int64_t afterMs;
    float meter, hold;
  };
  for (const Case c : {Case{100, -3.0f, 0.0f}, Case{500, -15.0f, 0.0f}, Case{999, -29.97f, 0.0f},
                       Case{1000, -30.0f, -30.0f}, Case{1500, -45.0f, -45.0f},
                       Case{2500, -60.0f, -60.0f}}) {
    e->tick(t0 + (15 + c.afterMs) * kSpectrumTestMs);
    EXPECT_NEAR(e->levelMeters()[2], c.meter, 1e-3f) << c.afterMs;
    EXPECT_NEAR(e->peakHolds()[1], c.hold, 1e-3f) << c.afterMs;
  }
}

TEST_F(EditorSpectrumTest, SamplesThatAreNotFiniteLeaveBandsAndMetersFinite) {
  std::vector<float> scope = sineScope(0.25f);
  scope[2 * kSpectrumTestFrames - 2] = std::numeric_limits<float>::quiet_NaN();
  scope[2 * kSpectrumTestFrames - 1] = std::numeric_limits<float>::infinity();
  scope[2 * kSpectrumTestFrames - 4] = -std::numeric_limits<float>::infinity();
  controller.scopeInput = controller.scopeOutput = scope;
  auto e = start();
  arrive();
  e->tick(t0 + 15 * kSpectrumTestMs);
  for (float m : e->levelMeters()) {
    EXPECT_TRUE(std::isfinite(m));
    EXPECT_NEAR(m, 20.0f * std::log10(0.25f), 0.05f);  // the sine's own peak
  }
  for (float b : e->shownBands(false)) EXPECT_TRUE(std::isfinite(b));
  for (float b : e->shownBands(true)) EXPECT_TRUE(std::isfinite(b));
  for (float b : e->sonogramBands()) EXPECT_TRUE(std::isfinite(b));
}

}  // namespace
