#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <numbers>

#include "EngineFixture.h"
#include "EngineProbe.h"
#include "StereoBlock.h"
#include "engine/LfoShape.h"
#include "engine/ParamIds.h"
#include "engine/VowelSteps.h"

namespace formant {
namespace {

TEST(EngineModulation, EnvelopeRisesWithinMillisecondsAndFallsLinearlyOverTheRelease) {
    Engine engine;  // release 150 ms
    ASSERT_TRUE(engine.prepare(kRate));
    EngineProbe probe{engine};
    renderBlock(engine, StereoBlock(480, 1.0f));  // 10 ms at 0 dBFS: > 3 time constants
    EXPECT_GT(probe.envelope(), 0.95f);
    renderBlock(engine, StereoBlock(2000, 1.0f));
    const float top = probe.envelope();
    EXPECT_NEAR(top, 1.0f, 1e-4f);

    // Silence: a straight fall of 1 / (0.15 s x 48000) per sample.
    renderSilence(engine, 3600);
    EXPECT_NEAR(probe.envelope(), top - 0.5f, 2e-3f);
    renderSilence(engine, 3700);
    EXPECT_EQ(probe.envelope(), 0.0f);
}

TEST(EngineModulation, EnvelopeReadsTheLouderChannelOnA48DecibelScale) {
    struct Case { float left; float right; float level; };
    const Case cases[] = {{0.5f, 0.0f, 1.0f - 6.0206f / 48.0f}, {0.0f, -0.25f, 1.0f - 12.0412f / 48.0f},
                          {0.001f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        Engine engine;
        ASSERT_TRUE(engine.prepare(kRate));
        StereoBlock in(48000);
        std::fill(in.left.begin(), in.left.end(), c.left);
        std::fill(in.right.begin(), in.right.end(), c.right);
        renderBlock(engine, in);
        EXPECT_NEAR(EngineProbe{engine}.envelope(), c.level, 1e-4f) << c.left << " " << c.right;
    }
}

TEST(EngineModulation, LfoFollowsItsShapeAndGlidesAfterATransportJump) {
    Engine engine;
    ASSERT_TRUE(engine.prepare(kRate));
    EngineProbe probe{engine};
    engine.setTransport(true, 0.25, 120, 0, 0, true);
    renderSilence(engine, 200);  // the start itself is a jump: past its glide
    const double bps = engine.transport().beatsPerSample;
    EXPECT_NEAR(probe.lfoValue(), lfoShape({1.0, 96.0}, 0.25 + 199 * bps, bps), 1e-5f);

    // Jump half a cycle: the LFO glides from about -0.5 to the new phase over the 96-sample ramp.
    const float before = probe.lfoValue();
    engine.setTransport(true, 0.75 + 200 * bps, 120, 0, 0, true);
    renderSilence(engine, 1);
    const float start = probe.lfoValue();
    EXPECT_NEAR(start, before, 1e-3f);  // still where it was
    float previous = start;
    for (int i = 0; i < 95; ++i) {
        renderSilence(engine, 1);
        EXPECT_LT(std::fabs(probe.lfoValue() - previous), 0.02f) << i;
        previous = probe.lfoValue();
    }
    renderSilence(engine, 2);
    const double position = engine.transport().positionBeats - bps;  // the position the last sample used
    EXPECT_NEAR(probe.lfoValue(), lfoShape({1.0, 96.0}, position, bps), 1e-5f);
}

// The LFO works its value out only when something reads it: read now and then, it gives the
// same bits as read every sample, across a new rate and a transport jump.
TEST(EngineModulation, LfoReadNowAndThenEqualsTheLfoReadEverySample) {
    Engine everySample, nowAndThen;
    for (Engine* e : {&everySample, &nowAndThen}) {
        ASSERT_TRUE(e->prepare(kRate));
        e->setTransport(true, 0.1, 120, 0, 0, true);
    }
    const double bps = 120.0 / 60.0 / kRate;
    for (int i = 0; i < 3000; ++i) {
        if (i == 1000 || i == 2000) {
            for (Engine* e : {&everySample, &nowAndThen}) {
                if (i == 1000) e->setParameter(kIdLfoRate, 5);  // 2 cycles a beat
                if (i == 2000) e->setTransport(true, 3.3 + i * bps, 120, 0, 0, true);  // a jump
            }
        }
        renderSilence(everySample, 1);
        renderSilence(nowAndThen, 1);
        const float read = EngineProbe{everySample}.lfoValue();
        if (i % 37 == 36 || i == 1001 || i == 2001) {
            const float lazy = EngineProbe{nowAndThen}.lfoValue();
            ASSERT_EQ(std::bit_cast<std::uint32_t>(lazy), std::bit_cast<std::uint32_t>(read)) << i;
        }
    }
}

}  // namespace
}  // namespace formant

namespace formant {
namespace {

constexpr std::uint64_t vowelSlot(int s, unsigned code) { return std::uint64_t{code} << (3 * s); }

Engine& preparedWithDefaults(Engine& engine) {
    applyDefaults(engine);
    EXPECT_TRUE(engine.prepare(kRate));
    return engine;
}

TEST(EngineModulation, EnvelopeFallsOverTheReleaseTimeToTheSample) {
    Engine engine;
    preparedWithDefaults(engine);  // Env Release default: 150 ms
    EngineProbe probe{engine};
    renderBlock(engine, StereoBlock(4800, 1.0f));
    const float top = probe.envelope();
    ASSERT_NEAR(top, 1.0f, 1e-5f);
    int samples = 0;
    while (probe.envelope() > 0.0f && samples < 20000) {
        renderSilence(engine, 1);
        ++samples;
    }
    EXPECT_NEAR(samples, 0.150 * kRate, 1.0);  // from 1 to 0 in 150 ms, to the sample
}

TEST(EngineModulation, SmoothedControlUpdatesTheCoefficientsEverySample) {
    Engine engine;
    preparedWithDefaults(engine);
    EngineProbe probe{engine};
    engine.setParameter(kIdCutoff, 0.3);
    for (int i = 0; i < 12000; ++i) {  // the 15 ms smoother snaps after about 170 ms
        renderSilence(engine, 1);
        ASSERT_EQ(probe.coefficient(kCutoffG), probe.exactResponse()[kCutoffG]) << i;
    }
    EXPECT_TRUE(probe.modulationSettled());
    EXPECT_FLOAT_EQ(probe.modulatedValues()[0], 0.3f);
}

TEST(EngineModulation, LfoModulationRampsTheCoefficientsInBlocksOf16) {
    Engine engine;
    applyDefaults(engine);
    engine.setParameter(kIdCutoff, 0.5);
    engine.setParameter(kIdCutoffLfo, 0.3);
    ASSERT_TRUE(engine.prepare(kRate));  // smoothers start at their targets: only the LFO moves
    EngineProbe probe{engine};
    renderSilence(engine, 64);
    int newBlocks = 0;
    for (int i = 0; i < 1600; ++i) {
        const float before = probe.increment(kCutoffG);
        renderSilence(engine, 1);
        if (probe.blockCounter() == 15) {
            ++newBlocks;
            // Each block aims at the exact coefficient for the values at its start.
            const float target = probe.coefficient(kCutoffG) + 15 * probe.increment(kCutoffG);
            EXPECT_NEAR(target, probe.exactResponse()[kCutoffG], 1e-6f) << i;
        } else if (probe.blockCounter() != 0) {  // a block's end clears the increments
            ASSERT_EQ(probe.increment(kCutoffG), before) << "increments change only between blocks, " << i;
        }
    }
    EXPECT_EQ(newBlocks, 100);
}

// While the LFO ramps the filter's inputs, the first pass works out the next sample's running
// coefficients ahead of time; whichever way they came, they are those of the inputs in use,
// bit for bit, through ramp blocks, their ends, a change of the controls and one of the factor
// (SSE2 and AVX, at 1x, 2x and 4x).
TEST(EngineModulation, RunningFilterCoefficientsFoundAheadAreThoseOfTheInputsInUse) {
    for (const bool wide : {false, true}) {
        for (const int oversampling : {0, 1, 2}) {
            Engine engine;
            applyDefaults(engine);
            engine.setParameter(kIdOversampling, oversampling);
            engine.setParameter(kIdCutoff, 0.5);
            engine.setParameter(kIdCutoffLfo, 0.3);
            engine.setParameter(kIdResonanceLfo, 0.4);
            engine.setParameter(kIdDriveLfo, 0.5);
            ASSERT_TRUE(engine.prepare(kRate));
            engine.allowWideVectors(wide);
            EngineProbe probe{engine};
            int ramped = 0;
            for (int i = 0; i < 16000; ++i) {
                // Smoothed: exact every sample until it has settled.
                if (i == 1000) engine.setParameter(kIdResonance, 0.9);
                if (i == 14000) engine.setParameter(kIdOversampling, (oversampling + 1) % 3);  // 1x -> 2x -> 4x -> 1x
                renderBlock(engine, StereoBlock(1, 0.5f));
                if (probe.increment(kCutoffG) != 0.0f) ++ramped;
                const SvfCoefficients want = svfCoefficients(probe.coefficient(kCutoffG), probe.coefficient(kDamping),
                                                             probe.coefficient(kDrive), probe.firstFactor());
                const SvfCoefficients& got = probe.runningFilter();
                ASSERT_EQ(std::memcmp(&got, &want, sizeof want), 0) << "sample " << i << ", wide " << wide;
            }
            EXPECT_GT(ramped, 2500);
        }
    }
}

// Once every smoother rests, targets without a depth are left out of the block updates; a new
// depth or base must bring each back.
TEST(EngineModulation, TargetsLeftAtRestFollowANewDepthOrBase) {
    const struct {
        const char* name;
        std::uint32_t id;
        double value;
        int target;
    } changes[] = {
        {"Resonance LFO depth", kIdResonanceLfo, 0.4, 1},
        {"Formant 2 Env depth", kIdFormant2Env, -0.5, 5},
        {"Formant Gain", kIdFormantGain, 6.0, 8},
        {"Drive", kIdDrive, 0.7, 2},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        Engine engine;
        applyDefaults(engine);
        engine.setParameter(kIdCutoffLfo, 0.3);  // keeps the block updates running
        ASSERT_TRUE(engine.prepare(kRate));
        EngineProbe probe{engine};
        const StereoBlock level(4800, 0.25f);  // a steady envelope
        for (int b = 0; b < 4; ++b) renderBlock(engine, level);
        const float before = probe.modulatedValues()[static_cast<std::size_t>(change.target)];
        engine.setParameter(change.id, change.value);
        for (int b = 0; b < 4; ++b) renderBlock(engine, level);  // the 20 ms smoothers arrive
        int blockStarts = 0;
        for (int i = 0; i < 64; ++i) {
            renderBlock(engine, StereoBlock(1, 0.25f));
            if (probe.blockCounter() != 15) continue;
            ++blockStarts;
            // A block's first sample updates every target from the LFO and envelope of that sample.
            const auto t = static_cast<std::size_t>(change.target);
            const float expected = std::clamp(probe.lfoValue() * probe.lfoDepthTarget(change.target) +
                                                  probe.baseTarget(change.target) +
                                                  probe.envelope() * probe.envDepthTarget(change.target),
                                              0.0f, 1.0f);
            EXPECT_EQ(probe.modulatedValues()[t], expected) << i;
            EXPECT_NE(probe.modulatedValues()[t], before) << i;
        }
        EXPECT_EQ(blockStarts, 4);
    }
}

TEST(EngineModulation, VowelStepsFollowThePatternThroughTheBar) {
    struct Case { std::uint64_t pattern; float positions[16]; };
    const Case cases[] = {
        {vowelSlot(0, 3), {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
        {vowelSlot(0, 1) | vowelSlot(8, 5), {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        Engine engine;
        applyDefaults(engine);
        engine.setParameter(kIdVowelSteps, static_cast<double>(c.pattern));
        ASSERT_TRUE(engine.prepare(kRate));
        EngineProbe probe{engine};
        engine.setTransport(true, 0.0, 120, 0, 0, true);
        const double samplesPerStep = kRate * 0.125;  // a sixteenth at 120 BPM
        for (int step = 0; step < 16; ++step) {
            renderSilence(engine, static_cast<std::size_t>(samplesPerStep / 2));  // the middle of the step
            EXPECT_EQ(probe.vowelPosition(), c.positions[step]) << c.pattern << " step " << step;
            renderSilence(engine, static_cast<std::size_t>(samplesPerStep / 2));
        }
    }
}

TEST(EngineModulation, AGlideIntoAStepMovesFromThePreviousVowelTowardsTheNew) {
    Engine engine;
    applyDefaults(engine);
    engine.setParameter(kIdFormant1, 700);
    engine.setParameter(kIdVowelSteps, static_cast<double>(vowelSlot(0, 1) | vowelSlot(8, 5)));
    engine.setParameter(kIdVowelGlide, 1.0);  // a sixteenth: 125 ms at 120 BPM
    ASSERT_TRUE(engine.prepare(kRate));
    EngineProbe probe{engine};
    const double bps = 120.0 / 60.0 / kRate;
    engine.setTransport(true, 2.0 - 400 * bps, 120, 0, 0, true);  // 400 samples before step 8 (U)
    renderSilence(engine, 399);
    const auto hz = [&] { return std::atan(double{probe.coefficient(kFormantG1)}) * kRate / std::numbers::pi; };
    double previous = hz();
    EXPECT_NEAR(previous, 700.0, 1.0);  // A's own ratio: the knob
    renderSilence(engine, 201);
    EXPECT_GT(probe.glideProgress(), 0.0f);
    EXPECT_LT(probe.glideProgress(), 1.0f);
    for (int i = 0; i < 11; ++i) {  // the glide takes 6000 samples
        renderSilence(engine, 500);
        const double now = hz();
        EXPECT_LT(now, previous) << "falling towards U, " << i;  // U's formant 1 lies below A's
        previous = now;
    }
    renderSilence(engine, 500);
    EXPECT_EQ(probe.glideProgress(), 1.0f);
    EXPECT_NEAR(hz(), 700.0 * 300.0 / 730.0, 1.0);
}

// A on steps 0 to 7 and U on 8 to 15, the shortest Vowel Glide (the 5 ms floor: 240 samples at
// 120 BPM), prepared.
void prepareAThenU(Engine& engine) {
    applyDefaults(engine);
    engine.setParameter(kIdVowelSteps, static_cast<double>(vowelSlot(0, 1) | vowelSlot(8, 5)));
    engine.setParameter(kIdVowelGlide, 0.0);
    ASSERT_TRUE(engine.prepare(kRate));
}

// An ended glide stays ended only while the glide length stays: a longer Vowel Glide in the
// same step takes the glide back to where the position puts it.
TEST(EngineModulation, ALongerVowelGlideAfterTheGlideEndedTakesItBack) {
    Engine engine;
    prepareAThenU(engine);
    EngineProbe probe{engine};
    const double bps = 120.0 / 60.0 / kRate;
    const double start = 2.0 - 400 * bps;  // 400 samples before step 8 (U)
    engine.setTransport(true, start, 120, 0, 0, true);
    renderSilence(engine, 1400);
    ASSERT_EQ(probe.glideProgress(), 1.0f);
    engine.setParameter(kIdVowelGlide, 1.0);  // a sixteenth: 6000 samples
    renderSilence(engine, 1);
    const double x = 4.0 * (start + 1400 * bps);  // sixteenths into the bar at the last sample
    EXPECT_EQ(probe.glideProgress(), static_cast<float>(sliceFade(x, 8, 4.0, 0.25)));
    EXPECT_LT(probe.glideProgress(), 0.5f);
}

// The sequencer keeps the span of positions that fall on its step; jumps back inside the step,
// to another bar and a new bar length must each find the step and glide the position gives.
TEST(EngineModulation, VowelStepsFollowJumpsAndANewBarLength) {
    Engine engine;
    prepareAThenU(engine);
    EngineProbe probe{engine};
    const double bps = 120.0 / 60.0 / kRate;
    struct Move {
        double position;  // where the transport is set before the samples
        double bar;
        int samples;
        int step;        // expected at the last sample
        float vowel;     // A 0 .. U 1
        bool gliding;    // the glide into step 8 under way again
    };
    const Move moves[] = {
        {2.0 - 400 * bps, 4.0, 1400, 8, 1.0f, false},  // into step 8 (U), its glide ended
        {2.0 + 10 * bps, 4.0, 20, 8, 1.0f, true},      // back near the step's start: gliding again
        {2.0 + 2000 * bps, 4.0, 10, 8, 1.0f, false},   // forward in the step
        {6.0 + 100 * bps, 4.0, 10, 8, 1.0f, true},     // the same step of the next bar
        {5.5, 4.0, 10, 6, 0.0f, false},                 // back to step 6 (A)
        {3.5, 4.0, 10, 14, 1.0f, false},                // step 14 of the first bar (U)
        {3.5, 3.0, 10, 2, 0.0f, false},                 // a 3-beat bar: step 2 (A)
        {3.5, 4.0, 10, 14, 1.0f, false},                // the 4-beat bar again
    };
    for (const Move& m : moves) {
        engine.setBeatsPerBar(m.bar);
        engine.setTransport(true, m.position, 120, 0, 0, true);
        renderSilence(engine, static_cast<std::size_t>(m.samples));
        EXPECT_EQ(probe.vowelCurrentStep(), m.step) << m.position;
        EXPECT_EQ(probe.vowelPosition(), m.vowel) << m.position;
        if (m.gliding) EXPECT_LT(probe.glideProgress(), 1.0f) << m.position;
    }
}

TEST(EngineModulation, AVowelRestartRampsOverFifteenBlocks) {
    Engine engine;
    applyDefaults(engine);
    engine.setParameter(kIdFormant1, 700);
    engine.setParameter(kIdVowelSteps, static_cast<double>(vowelSlot(0, 1)));  // all A
    ASSERT_TRUE(engine.prepare(kRate));
    EngineProbe probe{engine};
    renderSilence(engine, 1000);
    ASSERT_TRUE(probe.modulationSettled());
    const float from = probe.coefficient(kFormantG1);

    engine.setParameter(kIdVowelSteps, static_cast<double>(vowelSlot(0, 5)));  // all U: a restart
    renderSilence(engine, 1);
    EXPECT_EQ(probe.rampBlocks(), 14);  // 15 blocks at 48 kHz, the first begun
    const float step = probe.increment(kFormantG1);
    const float to = probe.exactResponse()[kFormantG1];
    EXPECT_NEAR(step, (to - from) / 240.0f, 1e-7f);
    for (int i = 1; i < 240; ++i) {
        renderSilence(engine, 1);
        ASSERT_NEAR(probe.coefficient(kFormantG1), from + (to - from) * (i + 1) / 240.0f, 2e-6f) << i;
    }
    EXPECT_EQ(probe.coefficient(kFormantG1), to);
    EXPECT_TRUE(probe.modulationSettled());
}

TEST(EngineModulation, ModulatedReadsTargetsUnderAPlainSawtooth) {
    Engine engine;
    preparedWithDefaults(engine);
    engine.setParameter(kIdRepeatMix, 0.5);
    EXPECT_FLOAT_EQ(engine.modulated(16), 0.5f);  // no depth: the base
    engine.setParameter(62, 0.2);                 // Repeat Mix LFO
    engine.setTransport(true, 0.25, 120, 0, 0, true);  // saw at a quarter cycle: -0.5
    EXPECT_NEAR(engine.modulated(16), 0.5f - 0.1f, 1e-6f);
    engine.setTransport(true, 1.0, 120, 0, 0, true);  // the start of a cycle: -1, no ramp
    EXPECT_NEAR(engine.modulated(16), 0.3f, 1e-6f);
}

}  // namespace
}  // namespace formant
