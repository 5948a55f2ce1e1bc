/*
 * Checks how Engine::setParameter turns raw parameter values into engine state: scaling, limits,
 * rounding and the side effects of a change. Each test starts from a prepared engine, sets values
 * and reads the result through EngineProbe, which holds a reference and so sees later changes too.
 * Levels and depths are read as smoother targets, because they are set at once while the current
 * value needs rendering to follow. Only the last two tests render audio, to show that bad values
 * leave the output finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EngineFixture.h"
#include "EngineProbe.h"
#include "engine/ParamIds.h"

namespace formant {
namespace {

TEST(EngineParameters, EnvReleaseSpansTenMillisecondsToOneSecond) {
    struct Case { double value; double seconds; };
    // The curve is exponential, 0.01 * 100^value: 0.58804562 gives 0.01 * 10^1.17609 = 0.150 s.
    // Far below the range the time stops at 1 ms, which keeps the step finite.
    const Case cases[] = {{0.0, 0.010}, {1.0, 1.0}, {0.58804562, 0.150}, {-50.0, 0.001}};
    Engine engine = preparedEngine();
    for (const Case& c : cases) {
        engine.setParameter(kIdEnvRelease, c.value);
        EXPECT_NEAR(EngineProbe{engine}.releaseSeconds(), c.seconds, 1e-6) << c.value;
        // The step is the fall per sample at 48 kHz, so a full release from 1 to 0 takes the set
        // time: 10 ms is 480 samples, a step of 1/480.
        EXPECT_NEAR(EngineProbe{engine}.releaseStep(), 1.0 / (c.seconds * 48000.0), 1e-9) << c.value;
    }
}

TEST(EngineParameters, LimiterCeilingGainOnlyWhileTheLimiterIsOn) {
    Engine engine = preparedEngine();
    EngineProbe probe{engine};
    engine.setParameter(kIdLimiterCeiling, -6.0);
    engine.setParameter(kIdLimiter, 1.0);
    // Decibels to linear gain: 10^(-6/20) = 0.501187.
    EXPECT_NEAR(probe.ceilingGain(), 0.501187f, 1e-5f);
    engine.setParameter(kIdLimiter, 0.0);
    // Infinity stands for no ceiling, since no finite sample exceeds it.
    EXPECT_EQ(probe.ceilingGain(), std::numeric_limits<float>::infinity());
    // A ceiling set while the limiter is off must be remembered without taking effect; the -12 dB
    // shows up below once the limiter is on again.
    engine.setParameter(kIdLimiterCeiling, -12.0);
    EXPECT_EQ(probe.ceilingGain(), std::numeric_limits<float>::infinity());
    // A switch value of 0.5 already counts as on.
    engine.setParameter(kIdLimiter, 0.5);
    EXPECT_NEAR(probe.ceilingGain(), 0.251189f, 1e-5f);
}

TEST(EngineParameters, OutputLevelNeverBoostsAndIgnoresNonNumbers) {
    struct Case { double value; float gain; };
    // Applied in order: NaN and infinities keep the level before them.
    const Case cases[] = {{3.0, 1.0f}, {-6.0, 0.501187f}, {kNaN, 0.501187f}, {kInf, 0.501187f},
                          {-36.0, 0.0158489f}, {-kInf, 0.0158489f}, {0.0, 1.0f}};
    // One engine serves all the cases, since the non-number cases are judged by the level the case
    // before them left.
    Engine engine = preparedEngine();
    for (const Case& c : cases) {
        engine.setParameter(kIdOutputLevel, c.value);
        EXPECT_NEAR(EngineProbe{engine}.outputLevelTarget(), c.gain, 1e-5f) << c.value;
    }
}

TEST(EngineParameters, FilterModeRoundsToOneWeight) {
    struct Case { double value; int mode; };
    // Halves round up, so 0.5 picks mode 1. The -1 for 7.0 matches no m, so all three weights are
    // expected to be 0 for a value out of range.
    const Case cases[] = {{0.0, 0}, {0.4, 0}, {0.5, 1}, {1.0, 1}, {1.6, 2}, {2.0, 2}, {7.0, -1}};
    Engine engine = preparedEngine();
    for (const Case& c : cases) {
        engine.setParameter(kIdFilterMode, c.value);
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(EngineProbe{engine}.filterModeTarget(m), m == c.mode ? 1.0f : 0.0f) << c.value << " weight " << m;
        }
    }
}

TEST(EngineParameters, OversamplingValueSelectsTheRequestedFactor) {
    // Pairs of value and factor. The value is rounded and limited to 0..2, then the factor is 2 to
    // that power: 1.4 gives 2x, 5 gives 4x and -3 gives 1x.
    const double cases[][2] = {{0, 1}, {1, 2}, {2, 4}, {1.4, 2}, {5, 4}, {-3, 1}};
    Engine engine = preparedEngine();
    for (const auto& c : cases) {
        engine.setParameter(kIdOversampling, c[0]);
        EXPECT_EQ(EngineProbe{engine}.requestedFactor(), c[1]) << c[0];
    }
}

TEST(EngineParameters, RepeatRateAndTripletSetTheStepAndRestartTheGridOnlyOnChange) {
    Engine engine = preparedEngine();
    EngineProbe probe{engine};
    engine.setParameter(kIdRepeatRate, 2);
    engine.setParameter(kIdRepeatTriplet, 1);
    // Rate 2 is a step of one beat, and the triplet takes two thirds of it.
    EXPECT_DOUBLE_EQ(probe.gridStepBeats(), 2.0 / 3.0);

    // Puts a recognisable step in place, so that a restart, which would replace it with
    // kNoGridStep, can be told from no change.
    EngineProbe::setCurrentGridStep(engine, 12);
    engine.setParameter(kIdRepeatRate, 2);  // same rate: the grid runs on
    engine.setParameter(kIdRepeatTriplet, 1);
    EXPECT_EQ(probe.lastGridStep(), 12);

    engine.setParameter(kIdRepeatRate, 0);  // 1/16 triplet
    EXPECT_DOUBLE_EQ(probe.gridStepBeats(), 0.25 * 2.0 / 3.0);
    EXPECT_EQ(probe.lastGridStep(), Engine::kNoGridStep);
    EXPECT_TRUE(probe.gridRestart());

    // The rate change above cleared the step, so it needs a value again before the triplet switch
    // can be seen to clear it.
    EngineProbe::setCurrentGridStep(engine, 3);
    engine.setParameter(kIdRepeatTriplet, 0);
    EXPECT_DOUBLE_EQ(probe.gridStepBeats(), 0.25);
    EXPECT_EQ(probe.lastGridStep(), Engine::kNoGridStep);
}

TEST(EngineParameters, ModulationTargetsAndDepthsAreScaledAndLimited) {
    Engine engine = preparedEngine();
    EngineProbe probe{engine};
    struct Case { std::uint32_t id; double value; int target; float base; };
    // Each base is the value's place in its range, from 0 to 1. Formant 1 at 730 gives (730 - 80)
    // / 1120; a gain of -12 and a count of 2 sit at the bottom, a shift of 24 at the top.
    const Case targets[] = {{kIdCutoff, 0.5, 0, 0.5f},          {kIdFormant1, 730, 4, 650.0f / 1120.0f},
                            {kIdFormantGain, -12, 8, 0.0f},     {kIdFormantShift, 24, 10, 1.0f},
                            {kIdRepeatCount, 2, 13, 0.0f},      {kIdRepeatMix, 0.25, 16, 0.25f}};
    for (const Case& c : targets) {
        engine.setParameter(c.id, c.value);
        EXPECT_FLOAT_EQ(probe.baseTarget(c.target), c.base) << c.id;
    }
    // LFO depths are limited to 0..1 but envelope depths to -1..1, so a negative LFO depth becomes
    // 0 while a negative envelope depth survives.
    engine.setParameter(kIdCutoffLfo, 3.0);
    engine.setParameter(kIdRepeatMixLfo, -1.0);
    engine.setParameter(kIdVowelEnv, -3.0);
    engine.setParameter(kIdRepeatPitchEnv, 0.25);
    EXPECT_EQ(probe.lfoDepthTarget(0), 1.0f);
    EXPECT_EQ(probe.lfoDepthTarget(16), 0.0f);
    EXPECT_EQ(probe.envDepthTarget(9), -1.0f);
    EXPECT_EQ(probe.envDepthTarget(11), 0.25f);
}

TEST(EngineParameters, LfoRateChangeAsksForAnLfoReset) {
    Engine engine = preparedEngine();
    EngineProbe probe{engine};
    EXPECT_FALSE(probe.lfoResetPending());
    engine.setParameter(kIdLfoRate, 3);  // the default rate again
    EXPECT_FALSE(probe.lfoResetPending());
    engine.setParameter(kIdLfoRate, 5);
    EXPECT_TRUE(probe.lfoResetPending());
}

TEST(EngineParameters, RepeatPatternKeepsItsLow48BitsAndReleasesAHitStep) {
    struct Case { double value; std::uint64_t pattern; };
    // 281474976710655 is 2^48 - 1, all 48 bits set. Adding 5 to 2^48 leaves just the 5, fractions
    // are cut off (7.9 gives 7), and negative values give an empty pattern.
    const Case cases[] = {{0.0, 0}, {-5.0, 0}, {281474976710655.0, 0xFFFFFFFFFFFFull},
                          {281474976710656.0 + 5.0, 5}, {7.9, 7}, {1e300, 0}};
    Engine engine = preparedEngine();
    for (const Case& c : cases) {
        engine.setParameter(kIdRepeatPattern, c.value);
        EXPECT_EQ(EngineProbe{engine}.repeatPattern(), c.pattern) << c.value;
    }

    // Repeat on, 1/4 steps, grid step 1 current (beat 1 of the bar: grid position 12).
    engine.setParameter(kIdRepeat, 1);
    EngineProbe::setCurrentGridStep(engine, 1);
    EngineProbe::soundVoices(engine);
    engine.setParameter(kIdRepeatPattern, 1.0);  // position 0 only: no hit
    EXPECT_EQ(EngineProbe{engine}.voiceGainTarget(0), 1.0f);
    // Bit 12 is the position of the current step, so the edit turns a step already under way into
    // a hit and all the voices must start to fade at once.
    engine.setParameter(kIdRepeatPattern, static_cast<double>(1ull << 12));
    for (int v = 0; v < 3; ++v) EXPECT_EQ(EngineProbe{engine}.voiceGainTarget(v), 0.0f) << v;
}

TEST(EngineParameters, RepeatOffReleasesTheVoices) {
    Engine engine = preparedEngine();
    engine.setParameter(kIdRepeat, 1);
    EngineProbe::soundVoices(engine);
    engine.setParameter(kIdRepeat, 1);  // unchanged: nothing
    EXPECT_EQ(EngineProbe{engine}.voiceGainTarget(1), 1.0f);
    engine.setParameter(kIdRepeat, 0);
    for (int v = 0; v < 3; ++v) EXPECT_EQ(EngineProbe{engine}.voiceGainTarget(v), 0.0f) << v;
    // Switching off only sets the gain targets to 0. No frame has been rendered since, so the
    // voice has yet to fade and stays active.
    EXPECT_TRUE(engine.voiceActive(0));  // still fading out
}

TEST(EngineParameters, VowelStepsActiveOnlyWithAVowelAndWithoutBypass) {
    Engine engine = preparedEngine();
    EngineProbe probe{engine};
    struct Case { double pattern; bool active; };
    // Slot codes 6 and 7 count as empty.
    const Case cases[] = {{0, false}, {3, true}, {6, false}, {7.0 * 8 + 6, false}, {5.0 * 512, true}};
    for (const Case& c : cases) {
        engine.setParameter(kIdVowelSteps, c.pattern);
        EXPECT_EQ(probe.vowelStepsActive(), c.active) << c.pattern;
    }
    engine.setParameter(kIdVowelSteps, 3);
    engine.setParameter(kIdVowelStepsBypass, 1);
    EXPECT_FALSE(probe.vowelStepsActive());
    // Bypass clears the active flag but keeps the pattern, so switching it off brings the steps
    // back without setting them again.
    EXPECT_EQ(probe.vowelPattern(), 3u);
    engine.setParameter(kIdVowelStepsBypass, 0);
    EXPECT_TRUE(probe.vowelStepsActive());

    // 2^32 + 9 keeps its low 32 bits, leaving 9.
    engine.setParameter(kIdVowelStepOctaves, 4294967296.0 + 9.0);
    EXPECT_EQ(probe.vowelOctaves(), 9u);
    EXPECT_EQ(probe.vowelCurrentStep(), -1);
}

TEST(EngineParameters, ANonNumberDoesNotSilenceTheEngine) {
    Engine engine = preparedEngine();
    engine.setParameter(kIdCutoff, kNaN);
    // A valid value must still take hold after the NaN. Arithmetic on a NaN gives NaN again, so
    // one that got into a smoother or filter would never fade out by itself.
    engine.setParameter(kIdCutoff, 0.5);
    EXPECT_FLOAT_EQ(EngineProbe{engine}.baseTarget(0), 0.5f);
    StereoBlock in(512, 0.5f);
    const StereoBlock out = renderBlock(engine, in);
    for (float s : out.left) ASSERT_TRUE(std::isfinite(s));
    EXPECT_TRUE(EngineProbe{engine}.allFinite());
}

TEST(EngineParameters, HostileValuesForEveryIdLeaveTheEngineFinite) {
    // 1e19 exceeds the signed 64-bit range but fits the unsigned one, so it tests integer
    // conversions that 1e300 alone might not.
    const double values[] = {kNaN, kInf, -kInf, 1e300, -1e300, 1e19, -1e19};
    for (double v : values) {
        Engine engine = preparedEngine();
        for (std::uint32_t id = 0; id <= 80; ++id) engine.setParameter(id, v);
        // Ids far beyond the run above must be harmless too.
        for (std::uint32_t id : {std::numeric_limits<std::uint32_t>::max(), 1000u}) engine.setParameter(id, v);
        // Preparing again makes the engine work out its rate-dependent state with the extreme
        // values already in place.
        ASSERT_TRUE(engine.prepare(48000)) << v;
        const StereoBlock out = renderBlock(engine, StereoBlock(256, 0.25f));
        for (float s : out.left) ASSERT_TRUE(std::isfinite(s)) << v;
        EXPECT_TRUE(EngineProbe{engine}.allFinite()) << v;
    }
}

}  // namespace
}  // namespace formant
