#include "engine/LfoShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace formant {
namespace {

constexpr double kBeatsPerSample = 120.0 / 60.0 / 48000.0;  // 120 BPM at 48 kHz

TEST(LfoShape, RisingSawtoothWithARampedDrop) {
    struct Case { double rate; double position; double value; };
    // Ramp 96 samples at 120 BPM and 48 kHz: half-width w = 96 x 0.5 x bps x rate = 0.002 cycles.
    const Case cases[] = {{1, 0.25, -0.5}, {1, 0.75, 0.5}, {1, 1.0, 0.0}, {1, 0.5, 0.0},
                          {2, 0.125, -0.5}, {1, 0.001, (2.0 - 500.0) * 0.001}, {1, 0.998, 0.996},
                          {0.5, -1.5, -0.5}};
    for (const Case& c : cases) {
        EXPECT_NEAR(lfoShape({c.rate, 96}, c.position, kBeatsPerSample), c.value, 1e-7) << c.rate << " @ " << c.position;
    }
}

TEST(LfoShape, RampMeetsTheSawtoothAndStaysInRange) {
    for (double rate : {1.0 / 3.0, 1.0, 2.0}) {
        double previous = lfoShape({rate, 96}, 0.9, kBeatsPerSample);
        for (int i = 1; i < 20000; ++i) {
            const double position = 0.9 + i * kBeatsPerSample;
            const double v = lfoShape({rate, 96}, position, kBeatsPerSample);
            ASSERT_LE(std::fabs(v), 1.0);
            // No step larger than the ramp's slope: the drop of 2 spreads over 96 samples.
            ASSERT_LT(std::fabs(v - previous), 2.0 / 96.0 + 1e-4) << rate << " @ " << position;
            previous = v;
        }
    }
}

TEST(LfoShape, RampIsAtMostAQuarterCycleEachSide) {
    // A huge ramp length: w = 0.25, so the value is (2 - 4) d within a quarter cycle of 0.
    EXPECT_NEAR(lfoShape({1, 1e9}, 0.1, kBeatsPerSample), -0.2, 1e-9);
    EXPECT_NEAR(lfoShape({1, 1e9}, 0.3, kBeatsPerSample), -0.4, 1e-9);
}

}  // namespace
}  // namespace formant
