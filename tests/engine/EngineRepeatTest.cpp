#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineFixture.h"
#include "EngineProbe.h"
#include "engine/ParamIds.h"
#include "engine/RepeatGrid.h"

namespace formant {
namespace {

Engine defaultEngine(double rate = kRate) {
    Engine engine;
    applyDefaults(engine);
    EXPECT_TRUE(engine.prepare(rate));
    return engine;
}

std::uint64_t slicesStarted(const Engine& engine) { return EngineProbe{engine}.repeater().voiceCounter(); }

TEST(EngineRepeat, AFreeRunningStartTriggersAtOnce) {
    Engine engine = defaultEngine();
    engine.setParameter(kIdRepeatChance, 0.0);  // no chance test on a free-running start
    engine.setParameter(kIdRepeat, 1);
    renderSilence(engine, 1);
    EXPECT_EQ(slicesStarted(engine), 1u);
    EXPECT_TRUE(engine.voiceActive(0));
}

TEST(EngineRepeat, AStartInsideAPlayingTransportWaitsForTheNextStep) {
    // 120 BPM, 1/4 steps: from beat 0.3 the next step is 0.7 beats = 16800 samples away.
    Engine engine = defaultEngine();
    engine.setTransport(true, 0.3, 120, 0, 0, true);
    engine.setParameter(kIdRepeat, 1);
    renderSilence(engine, 16790);
    EXPECT_EQ(slicesStarted(engine), 0u);
    EXPECT_FALSE(engine.voiceActive(0));
    renderSilence(engine, 20);
    EXPECT_EQ(slicesStarted(engine), 1u);

    // Starting exactly on a step triggers on its first sample.
    Engine onStep = defaultEngine();
    onStep.setTransport(true, 2.0, 120, 0, 0, true);
    onStep.setParameter(kIdRepeat, 1);
    renderSilence(onStep, 1);
    EXPECT_EQ(slicesStarted(onStep), 1u);
}

// Which of `steps` 1/16 grid steps of a playing transport started a slice, from step 0.
std::vector<bool> stepDecisions(double chance, int steps, double pattern = 0.0) {
    Engine engine = defaultEngine();
    engine.setParameter(kIdRepeatRate, 0);  // 1/16: 0.25 beats = 6000 samples at 120 BPM
    engine.setParameter(kIdRepeatChance, chance);
    engine.setParameter(kIdRepeatPattern, pattern);
    engine.setTransport(true, 0.0, 120, 0, 0, true);
    engine.setParameter(kIdRepeat, 1);
    std::vector<bool> started;
    std::uint64_t before = 0;
    renderSilence(engine, 3000);  // step 0 decided; then each block crosses one step halfway in
    for (int step = 0; step < steps; ++step) {
        if (step > 0) renderSilence(engine, 6000);
        started.push_back(slicesStarted(engine) > before);
        before = slicesStarted(engine);
    }
    return started;
}

TEST(EngineRepeat, ChanceDecidesEachStepByItsFixedHash) {
    EXPECT_EQ(stepDecisions(1.0, 16), std::vector<bool>(16, true));
    EXPECT_EQ(stepDecisions(0.0, 16), std::vector<bool>(16, false));

    const auto first = stepDecisions(0.5, 48);
    EXPECT_EQ(first, stepDecisions(0.5, 48));  // the same steps decide the same way
    int starts = 0;
    for (int step = 0; step < 48; ++step) {
        EXPECT_EQ(first[step], 0.5 > repeatStepChanceValue(step)) << step;
        starts += first[step];
    }
    EXPECT_GT(starts, 12);
    EXPECT_LT(starts, 36);
}

TEST(EngineRepeat, APatternOfAllOnesNeverStartsASlice) {
    EXPECT_EQ(stepDecisions(1.0, 16, 281474976710655.0), std::vector<bool>(16, false));
    // Every other sixteenth blocked (grid positions 0, 6, 12, ...: bits 0, 6, 12, ... set).
    double everyOther = 0.0;
    for (int bit = 0; bit < 48; bit += 6) everyOther += std::ldexp(1.0, bit);
    const auto decisions = stepDecisions(1.0, 16, everyOther);
    for (int step = 0; step < 16; ++step) EXPECT_EQ(decisions[step], step % 2 == 1) << step;
}

TEST(EngineRepeat, SliceLengthFollowsTempoRateAndSize) {
    struct Case { double rate; double tempo; double repeatRate; double size; std::uint32_t length; };
    const Case cases[] = {
        {48000, 120, 0, 0.05, 2400},  // 1/16 at minimum size: 0.025 s raised to 0.05 s
        {48000, 120, 0, 0.2, 4800},   // 0.1 s
        {48000, 10, 4, 0.2, 28800},   // 1/1 at maximum size: 1.2 s limited to 0.6 s
        {8000, 10, 4, 0.2, 4800},     // the whole buffer but one sample
        {1000, 10, 4, 0.2, 600},
        {1000, 10000, 0, 0.05, 64},   // a 1.2 ms step: raised to four 16-sample fades
    };
    for (const Case& c : cases) {
        Engine engine = defaultEngine(c.rate);
        engine.setTransport(false, 0, c.tempo, 0, 0, false);
        engine.setParameter(kIdRepeatRate, c.repeatRate);
        engine.setParameter(kIdRepeatSize, c.size);
        engine.setParameter(kIdRepeatPitch, 24);  // Stretch at 4x: the most grains
        engine.setParameter(kIdRepeat, 1);
        renderSilence(engine, 1);
        const RepeatVoice& v = EngineProbe{engine}.repeater().voices[0];
        EXPECT_EQ(v.sliceLength, c.length) << c.rate << " Hz, " << c.tempo << " BPM";
        EXPECT_FLOAT_EQ(v.pitchRatio, 4.0f);
        EXPECT_TRUE(v.stretch);
        EXPECT_EQ(v.totalLength, 8 * c.length);  // Repeat Count 8
        renderSilence(engine, 2 * v.totalLength);  // plays through inside its buffers
    }
}

TEST(EngineRepeat, ResetSilencesTheVoicesAtOnce) {
    Engine engine = defaultEngine();
    engine.setParameter(kIdRepeat, 1);
    renderSilence(engine, 100);
    ASSERT_TRUE(engine.voiceActive(0));
    engine.reset();
    for (int v = 0; v < 3; ++v) EXPECT_FALSE(engine.voiceActive(v));
}

}  // namespace
}  // namespace formant

namespace formant {
namespace {

// Energy of the left channel over [first, last).
double energy(const StereoBlock& block, std::size_t first, std::size_t last) {
    double sum = 0.0;
    for (std::size_t i = first; i < last && i < block.size(); ++i) sum += double(block.left[i]) * block.left[i];
    return sum;
}

// The grid skips its step's work below the position where the next step can begin: the slices
// start on the same frames, and the output keeps its bits, as when it works the step out on every
// frame. Fine and triplet rates at an uneven tempo, from an uneven position, through a transport
// that jumps back and a stopped one (positions from the origin).
TEST(EngineRepeat, SkippingTheGridBetweenStepsChangesNothing) {
    StereoBlock input(48000);
    for (std::size_t i = 0; i < input.size(); ++i) {
        input.left[i] = 0.5f * float(std::sin(0.0288 * double(i)));
        input.right[i] = 0.5f * float(std::cos(0.0311 * double(i)));
    }
    for (const auto [rate, triplet] : {std::pair{0.0, 0.0}, std::pair{0.0, 1.0}, std::pair{1.0, 1.0}}) {
        auto run = [&](bool skip) {
            Engine engine = defaultEngine();
            engine.setParameter(kIdRepeat, 1.0);
            engine.setParameter(kIdRepeatChance, 1.0);
            engine.setParameter(kIdRepeatMix, 0.5);
            engine.setParameter(kIdRepeatRate, rate);
            engine.setParameter(kIdRepeatTriplet, triplet);
            std::vector<std::uint64_t> started;
            StereoBlock out(input.size());
            const float* inputs[2] = {input.left.data(), input.right.data()};
            float* outputs[2] = {out.left.data(), out.right.data()};
            const double tempo = 293.7;
            const double beatsPerFrame = tempo / 60.0 / kRate;
            for (std::uint32_t i = 0; i < input.size(); ++i) {
                if (i % 256 == 0) {
                    // Back by a beat at frame 24576, stopped from frame 36864.
                    const double at = 1000.37 + i * beatsPerFrame - (i >= 24576 ? 1.0 : 0.0);
                    engine.setTransport(i < 36864, at, tempo, 0.0, 0.0, true);
                }
                if (!skip) EngineProbe::forgetGridSkip(engine);
                engine.render(inputs, outputs, i, i + 1);
                started.push_back(slicesStarted(engine));
            }
            return std::pair{started, out};
        };
        const auto [startedSkipping, outSkipping] = run(true);
        const auto [startedPlain, outPlain] = run(false);
        EXPECT_GT(startedPlain.back(), 8u) << rate;
        ASSERT_EQ(startedSkipping, startedPlain) << rate << " " << triplet;
        for (std::size_t i = 0; i < input.size(); ++i) {
            ASSERT_EQ(outSkipping.left[i], outPlain.left[i]) << i;
            ASSERT_EQ(outSkipping.right[i], outPlain.right[i]) << i;
        }
    }
}

TEST(EngineRepeat, SlicesAreHeardThroughTheRenderLoop) {
    // A 100 ms burst of a 440 Hz tone, then silence: with Repeat on, the captured slice keeps
    // sounding through the filter and the output stage after the input has stopped.
    constexpr std::size_t kBurst = 4800;
    StereoBlock input(48000);
    for (std::size_t i = 0; i < kBurst; ++i) {
        input.left[i] = input.right[i] = 0.5f * float(std::sin(2.0 * 3.14159265358979 * 440.0 * double(i) / kRate));
    }
    auto render = [&](bool repeatOn) {
        Engine engine = defaultEngine();
        engine.setParameter(kIdRepeatChance, 1.0);
        engine.setParameter(kIdRepeatMix, 1.0);
        engine.setParameter(kIdRepeatDecay, 0.0);
        engine.setParameter(kIdRepeat, repeatOn ? 1.0 : 0.0);
        return renderBlock(engine, input);
    };
    const StereoBlock off = render(false);
    const StereoBlock on = render(true);
    const double tailOff = energy(off, 2 * kBurst, 4 * kBurst);
    const double tailOn = energy(on, 2 * kBurst, 4 * kBurst);
    EXPECT_GT(tailOn, 100.0 * tailOff + 1.0);
    for (std::size_t i = 0; i < on.size(); ++i) ASSERT_TRUE(std::isfinite(on.left[i]) && std::isfinite(on.right[i]));
}

}  // namespace
}  // namespace formant
