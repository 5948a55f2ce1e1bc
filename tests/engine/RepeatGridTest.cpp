#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/RepeatGrid.h"

namespace formant {
namespace {

TEST(RepeatGrid, PatternBitIsTheFlooredTwelfthOfABeatWrappedIntoABar) {
    struct Case { double position; int bit; };
    const Case cases[] = {
        {0.0, 0},           {1.0 / 12.0, 1},  // k / 12 reads bit k despite rounding
        {0.5 / 12.0, 0},    // halfway into a position stays on it (floor, not round)
        {0.99 / 12.0, 0},   {1.0, 12},        {3.999, 47},  {4.0, 0},  {5.0 + 1.0 / 12.0, 13},
        {-1.0 / 12.0, 47},  {-4.0, 0},
    };
    for (const Case& c : cases) {
        for (int bit = 0; bit < 48; ++bit) {
            const std::uint64_t pattern = std::uint64_t{1} << bit;
            EXPECT_EQ(repeatPatternBit(pattern, c.position), bit == c.bit) << c.position << " bit " << bit;
        }
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(repeatPatternBit(1, nan));
    EXPECT_FALSE(repeatPatternBit(2, std::numeric_limits<double>::infinity()));
}

TEST(RepeatGrid, StepChanceIsAFixedHashOfTheStepBelowOne) {
    // The three mixing steps on step 0 give 0xE220A838BF5C9DDE: its top 24 bits over 2^24.
    EXPECT_DOUBLE_EQ(repeatStepChanceValue(0), 0xE220A8 / 16777216.0);
    double sum = 0.0;
    for (std::int64_t step = -500; step < 500; ++step) {
        const double u = repeatStepChanceValue(step);
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        EXPECT_EQ(u, repeatStepChanceValue(step));
        sum += u;
    }
    EXPECT_NEAR(sum / 1000.0, 0.5, 0.05);  // spread over 0..1
    const double extreme = repeatStepChanceValue(std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(extreme >= 0.0 && extreme < 1.0);
}

TEST(RepeatGrid, SliceLengthFollowsSizeTempoAndStepWithinItsLimits) {
    struct Case { double tempo; double stepBeats; float size; double seconds; };
    const Case cases[] = {
        {120, 0.25, 0.0f, 0.05},  // 0.5 s x 0.05 = 0.025 s, raised to 0.05 s
        {120, 0.25, 1.0f, 0.1},   // 0.5 s x 0.2
        {10, 4.0, 1.0f, 0.6},     // 6 s x 0.2 = 1.2 s, limited to 0.6 s
        {120, 1.0, 0.5f, 0.0625}, // 0.5 s x 0.125
        {600, 0.25, 1.0f, 0.02},  // 0.8 of a 0.025 s step, below the 0.05 s floor
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(repeatSliceSeconds(c.tempo, c.stepBeats, c.size), c.seconds, 1e-12) << c.tempo << " " << c.size;
    }
}

TEST(RepeatGrid, PitchRoundsToWholeSemitonesAndCountToWholeRepeats) {
    EXPECT_FLOAT_EQ(repeatPitchRatio(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(repeatPitchRatio(1.0f), 4.0f);
    EXPECT_FLOAT_EQ(repeatPitchRatio(0.0f), 0.25f);
    EXPECT_FLOAT_EQ(repeatPitchRatio(0.75f), 2.0f);
    EXPECT_FLOAT_EQ(repeatPitchRatio(25.0f / 48.0f), std::exp2(1.0f / 12.0f));
    EXPECT_FLOAT_EQ(repeatPitchRatio(22.6f / 48.0f), std::exp2(-1.0f / 12.0f));  // -1.4 st
    EXPECT_EQ(repeatCount(0.0f), 2);
    EXPECT_EQ(repeatCount(1.0f), 32);
    EXPECT_EQ(repeatCount(0.2f), 8);
}

}  // namespace
}  // namespace formant
