/*
 * Checks what surrounds the engine's sound processing: latency, refused sample rates, the input
 * guard, block splitting, reset and the fade around an oversampling change. Each test builds its
 * own engine and applies the table's defaults, then usually prepares it and renders blocks,
 * comparing samples or reading internal state through EngineProbe. Parameters set before prepare
 * take effect at once, while a later oversampling change goes through the fade.
 */
#include <numbers>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "EngineFixture.h"
#include "EngineProbe.h"
#include "engine/ParamIds.h"

namespace formant {
namespace {

TEST(EngineFrame, LookaheadAndLatencyFollowTheSampleRate) {
    struct Case { double rate; std::uint32_t lookahead; std::uint32_t latency; };
    // The lookahead is 1.5 ms in whole samples (44100 x 0.0015 = 66.15, so 66), and the latency is
    // 36 samples more at every rate.
    const Case cases[] = {{48000, 72, 108}, {44100, 66, 102}, {8000, 12, 48},
                          {192000, 288, 324}, {384000, 576, 612}};
    for (const Case& c : cases) {
        Engine engine;
        applyDefaults(engine);
        ASSERT_TRUE(engine.prepare(c.rate)) << c.rate;
        EXPECT_EQ(engine.lookahead(), c.lookahead) << c.rate;
        EXPECT_EQ(engine.latency(), c.latency) << c.rate;
        // One sample more than the latency: 72 + 37 = 109 at 48 kHz, where the latency is 108.
        EXPECT_EQ(EngineProbe{engine}.bypassDelaySize(), c.lookahead + 37u) << c.rate;
    }
}

TEST(EngineFrame, BypassedAnImpulseLeavesExactlyTheReportedLatencyLaterAtEveryRate) {
    for (double rate : {8000.0, 44100.0, 48000.0, 192000.0, 384000.0}) {
        SCOPED_TRACE(rate);
        Engine engine;
        applyDefaults(engine);
        engine.setParameter(kIdBypass, 1);
        ASSERT_TRUE(engine.prepare(rate));
        StereoBlock in(2048);
        in.left[5] = 1.0f;
        in.right[5] = -0.5f;
        const StereoBlock out = renderBlock(engine, in);
        for (std::size_t i = 0; i < out.size(); ++i) {
            // At 48 kHz the impulse from sample 5 must come out at 5 + 108 = 113. The highest rate
            // puts it at 617, still well inside the 2048 samples.
            const bool at = i == 5 + engine.latency();
            ASSERT_EQ(out.left[i], at ? 1.0f : 0.0f) << i;
            ASSERT_EQ(out.right[i], at ? -0.5f : 0.0f) << i;
        }
    }
}

TEST(EngineFrame, PrepareRefusesUnusableRatesAndKeepsThePreviousOne) {
    Engine engine;
    applyDefaults(engine);
    ASSERT_TRUE(engine.prepare(48000));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 999 and 1e12 are finite and positive but still refused, so the rate has a lower and an upper
    // bound. A refusal must leave the latency of the 48 kHz preparation standing.
    for (double rate : {0.0, -48000.0, nan, inf, 999.0, 1e12}) {
        EXPECT_FALSE(engine.prepare(rate)) << rate;
        EXPECT_EQ(engine.latency(), 108u) << rate;
    }
}

TEST(EngineFrame, UnpreparedEnginePassesTheSignalThrough) {
    Engine engine;
    applyDefaults(engine);
    EXPECT_EQ(engine.latency(), 0u);
    StereoBlock in(16);
    in.left[3] = 0.25f;
    const StereoBlock out = renderBlock(engine, in);
    EXPECT_EQ(out.left, in.left);
}

TEST(EngineFrame, InputGuardSilencesNonNumbersAndLimitsHugeSamples) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float in; float out; };
    const Case cases[] = {{inf, 0.0f}, {-inf, 0.0f}, {nan, 0.0f}, {1e6f, 100000.0f}, {-1e6f, -100000.0f}, {0.5f, 0.5f}};
    Engine engine;
    applyDefaults(engine);
    engine.setParameter(kIdBypass, 1);  // the guarded input itself, delayed
    ASSERT_TRUE(engine.prepare(48000));
    // The block is longer than the cases by the latency, so that the last case still comes out in
    // the same render: 6 + 108 = 114 samples.
    StereoBlock in(std::size(cases) + engine.latency());
    for (std::size_t i = 0; i < std::size(cases); ++i) in.left[i] = in.right[i] = cases[i].in;
    const StereoBlock out = renderBlock(engine, in);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(out.left[i + engine.latency()], cases[i].out) << i;
        EXPECT_EQ(out.right[i + engine.latency()], cases[i].out) << i;
    }
}

TEST(EngineFrame, NonNumbersAndHugeInputsLeaveTheWetPathFiniteAndLimited) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Engine engine;
    applyDefaults(engine);  // Limiter on at 0 dB
    engine.setParameter(kIdOversampling, 2);
    engine.setParameter(kIdFilterBite, 1);
    engine.setParameter(kIdResonance, 1);
    ASSERT_TRUE(engine.prepare(48000));
    StereoBlock in(4000);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const float pattern[] = {inf, -1e6f, nan, 1e6f, -inf, 3e4f};
        in.left[i] = pattern[i % 6];
        // The right channel runs one step ahead in the pattern, so the two channels never carry
        // the same bad value at once.
        in.right[i] = pattern[(i + 1) % 6];
    }
    const StereoBlock out = renderBlock(engine, in);
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;
        ASSERT_LE(std::fabs(out.left[i]), 1.0f) << i;
        ASSERT_LE(std::fabs(out.right[i]), 1.0f) << i;
    }
    // Afterwards a quiet sine comes through again.
    StereoBlock sine(4000);
    for (std::size_t i = 0; i < sine.size(); ++i) sine.left[i] = sine.right[i] = 0.1f * std::sin(0.05f * static_cast<float>(i));
    const StereoBlock after = renderBlock(engine, sine);
    float peak = 0.0f;
    // The first 2000 samples are skipped, so what remains of the huge input can't raise the peak.
    // The lower bound then shows that no non-number stayed behind in the engine's state and muted
    // it.
    for (std::size_t i = 2000; i < after.size(); ++i) peak = std::max(peak, std::fabs(after.left[i]));
    EXPECT_GT(peak, 0.01f);
    EXPECT_LT(peak, 1.0f);
}

TEST(EngineFrame, ABlockSplitAnywhereGivesTheSameOutputEvenInPlace) {
    StereoBlock in(1000);
    for (std::size_t i = 0; i < in.size(); ++i) {
        in.left[i] = std::sin(0.01f * static_cast<float>(i));
        in.right[i] = std::cos(0.013f * static_cast<float>(i));
    }
    Engine whole;
    applyDefaults(whole);
    ASSERT_TRUE(whole.prepare(44100));
    const StereoBlock expected = renderBlock(whole, in);

    Engine split;
    applyDefaults(split);
    ASSERT_TRUE(split.prepare(44100));
    StereoBlock buffer = in;  // rendered in place
    float* channels[2] = {buffer.left.data(), buffer.right.data()};
    // The cuts give pieces of 1, 36, 1, 462, 499 and 1 samples. The comparison is exact, so
    // nothing the engine carries from sample to sample may depend on where a render call begins or
    // ends.
    const std::uint32_t cuts[] = {0, 1, 37, 38, 500, 999, 1000};
    for (std::size_t c = 0; c + 1 < std::size(cuts); ++c) split.render(channels, channels, cuts[c], cuts[c + 1]);
    EXPECT_EQ(buffer.left, expected.left);
    EXPECT_EQ(buffer.right, expected.right);
}

TEST(EngineFrame, ResetClearsTheDelayedSignal) {
    Engine engine;
    applyDefaults(engine);
    ASSERT_TRUE(engine.prepare(48000));
    // The 50 samples are fewer than the latency of 108, so they are still inside the engine at the
    // reset. Without it they would come out at samples 58 to 107 of the next block.
    renderBlock(engine, StereoBlock(50, 1.0f));
    engine.reset();
    const StereoBlock out = renderBlock(engine, StereoBlock(200));
    for (float s : out.left) ASSERT_EQ(s, 0.0f);
}

TEST(EngineFrame, OversamplingChangeFadesOutStaysSilentFor37SamplesAndFadesIn) {
    Engine engine;
    applyDefaults(engine);
    ASSERT_TRUE(engine.prepare(48000));  // fade step 1/96: 2 ms
    EngineProbe probe{engine};
    const double dcAt1x = probe.dcCoefficient();
    // Mid-tone: a 200 Hz sine, whose output never jumps while the chain is swapped.
    const auto tone = [](int i) { return 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 200 * i / 48000.0)); };
    float previousOut = 0.0f;
    // Runs 20 full cycles of 240 samples first, so the change below meets a settled tone.
    // Rendering one sample at a time lets the probe be read after each.
    for (int i = 0; i < 4800; ++i) previousOut = renderBlock(engine, StereoBlock(1, tone(i))).left[0];
    engine.setParameter(kIdOversampling, 2);  // 4x
    EXPECT_EQ(probe.requestedFactor(), 4);

    int fadeOut = 0;
    int silent = 0;
    int fadeIn = 0;
    for (int i = 0; i < 1000; ++i) {
        const float out = renderBlock(engine, StereoBlock(1, tone(4800 + i))).left[0];
        // The tone itself moves by at most about 0.013 a sample (0.5 x 2 pi x 200 / 48000), so a
        // step of 0.05 would be a click from the swap.
        ASSERT_LT(std::fabs(out - previousOut), 0.05f) << i;
        previousOut = out;
        const float f = probe.fadeLevel();
        // The factor changes only once the fade-out has ended, so a factor still at 1 marks the
        // fade-out. After that the level alone tells silence from fade-in, and a level of 1 ends
        // the loop.
        if (probe.firstFactor() == 1) {
            ++fadeOut;
        } else if (f <= 0.0f) {
            ++silent;
        } else if (f < 1.0f) {
            ++fadeIn;
        } else {
            break;
        }
    }
    EXPECT_EQ(probe.firstFactor(), 4);
    EXPECT_EQ(probe.secondFactor(), 4);
    EXPECT_NEAR(fadeOut, 95, 1);  // the 96th step reaches 0 and switches
    // Counts the levels from -37 to 0 steps, both ends included, which makes 38.
    EXPECT_NEAR(silent, 38, 1);   // -37 steps back up to 0
    EXPECT_NEAR(fadeIn, 95, 1);
    // The exponent is 2 pi x 5 Hz over the oversampled rate of 192 kHz, so the coefficient must
    // shrink with the factor to keep the same corner frequency.
    EXPECT_NEAR(probe.dcCoefficient(), 1.0 - std::exp(-10.0 * std::numbers::pi / (4 * 48000.0)), 1e-15);
    EXPECT_LT(probe.dcCoefficient(), dcAt1x);
}

TEST(EngineFrame, PrepareStartsAtTheRequestedFactorWithoutAFade) {
    Engine engine;
    applyDefaults(engine);
    // Set before prepare, the value 1 gives factor 2 straight away, and the level must still be 1
    // after ten samples, so no fade starts late.
    engine.setParameter(kIdOversampling, 1);
    ASSERT_TRUE(engine.prepare(48000));
    EngineProbe probe{engine};
    EXPECT_EQ(probe.firstFactor(), 2);
    EXPECT_EQ(probe.fadeLevel(), 1.0f);
    renderSilence(engine, 10);
    EXPECT_EQ(probe.fadeLevel(), 1.0f);
}

}  // namespace
}  // namespace formant
