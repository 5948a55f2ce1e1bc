#include "engine/LookaheadLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace formant {
namespace {

constexpr float kMinus6dB = 0.50118723f;

TEST(LookaheadLimiter, SquareWaveStaysUnderTheCeilingAndTheGainFallsAheadOfIt) {
    LookaheadLimiter limiter;
    limiter.prepare(72, 48000);
    const int lead = 500;
    float peak = 0.0f;
    int firstReduced = -1;
    int firstLoudOut = -1;
    for (int i = 0; i < 48000; ++i) {
        float left = i < lead ? 0.0f : ((i / 50) % 2 ? 1.0f : -1.0f);
        float right = -left;
        limiter.process(left, right, kMinus6dB);
        if (firstReduced < 0 && limiter.outputGain() < 1.0f) firstReduced = i;
        if (firstLoudOut < 0 && left != 0.0f) firstLoudOut = i;
        peak = std::max({peak, std::fabs(left), std::fabs(right)});
    }
    EXPECT_LE(peak, kMinus6dB);  // -6 dB: 0.50119
    EXPECT_EQ(firstReduced, lead);             // the loud frame entered
    EXPECT_EQ(firstLoudOut, lead + 72 - 1);   // and leaves L - 1 frames later
}

TEST(LookaheadLimiter, QuietSignalPassesDelayedAndRecoversAfterALoudOne) {
    LookaheadLimiter limiter;
    limiter.prepare(12, 8000);
    float out[200][2];
    for (int i = 0; i < 200; ++i) {
        out[i][0] = 0.004f * static_cast<float>(i);
        out[i][1] = -0.25f;
        limiter.process(out[i][0], out[i][1], 1.0f);
    }
    for (int i = 11; i < 200; ++i) {
        ASSERT_EQ(out[i][0], 0.004f * static_cast<float>(i - 11)) << i;
        ASSERT_EQ(out[i][1], -0.25f) << i;
    }
    EXPECT_EQ(limiter.outputGain(), 1.0f);

    // One loud frame: reduced, then back to 1 over the release.
    float left = 4.0f, right = 0.0f;
    limiter.process(left, right, 1.0f);
    for (int i = 0; i < 11; ++i) {
        float l = 0.5f, r = 0.5f;
        limiter.process(l, r, 1.0f);
        if (i == 10) {
            EXPECT_NEAR(l, 1.0f, 1e-6f);  // the loud frame, brought to the ceiling
        }
    }
    EXPECT_LT(limiter.outputGain(), 0.3f);
    for (int i = 0; i < 20000; ++i) {  // 100 ms release: 25 time constants
        float l = 0.5f, r = 0.5f;
        limiter.process(l, r, 1.0f);
    }
    EXPECT_EQ(limiter.outputGain(), 1.0f);
}

TEST(LookaheadLimiter, NonNumbersSilenceTheFrameAndNoCeilingMeansNoLimit) {
    LookaheadLimiter limiter;
    limiter.prepare(4, 48000);
    const float inf = std::numeric_limits<float>::infinity();
    float frames[][2] = {{std::numeric_limits<float>::quiet_NaN(), 1.0f}, {inf, 0.5f}, {50.0f, -70.0f}, {0, 0}, {0, 0}, {0, 0}};
    for (auto& f : frames) limiter.process(f[0], f[1], inf);
    EXPECT_EQ(frames[3][0], 0.0f);
    EXPECT_EQ(frames[3][1], 0.0f);
    EXPECT_EQ(frames[4][0], 0.0f);
    EXPECT_EQ(frames[5][0], 50.0f);
    EXPECT_EQ(frames[5][1], -70.0f);

    LookaheadLimiter unprepared;
    float l = 3.0f, r = -3.0f;
    unprepared.process(l, r, 1.0f);
    EXPECT_EQ(l, 3.0f);
    EXPECT_EQ(r, -3.0f);
}

// Without a ceiling and once its gain is back at 1, the limiter only delays: the frames equal
// those of a limiter whose ceiling is never reached, bit for bit, through limiting and release.
TEST(LookaheadLimiter, AtRestWithoutACeilingItOnlyDelays) {
    LookaheadLimiter resting;
    LookaheadLimiter reference;
    resting.prepare(72, 48000);
    reference.prepare(72, 48000);
    const float none = std::numeric_limits<float>::infinity();
    const float never = std::numeric_limits<float>::max();
    // Limited, free, limited again, free: 0.5 ceiling on a loud tone in between silences.
    const struct {
        int frames;
        bool limited;
    } spans[] = {{3000, true}, {20000, false}, {500, true}, {20000, false}};
    int i = 0;
    for (const auto& span : spans) {
        for (int n = 0; n < span.frames; ++n, ++i) {
            const float x = 0.9f * static_cast<float>(std::sin(0.03 * i));
            float a[2] = {x, -0.5f * x};
            float b[2] = {x, -0.5f * x};
            resting.process(a[0], a[1], span.limited ? 0.5f : none);
            reference.process(b[0], b[1], span.limited ? 0.5f : never);
            ASSERT_EQ(a[0], b[0]) << i;
            ASSERT_EQ(a[1], b[1]) << i;
            ASSERT_EQ(resting.outputGain(), reference.outputGain()) << i;
        }
    }
}

}  // namespace
}  // namespace formant
