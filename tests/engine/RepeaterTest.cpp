/*
 * Drives a Repeater one sample at a time and checks both its output and the state of its voices. A
 * test prepares the repeater for a rate, sets its public settings, then calls startVoice with a
 * slice length in seconds and a pitch ratio. From there process first captures the input as the
 * slice and then repeats it until the count is used up. Settings come before startVoice, and
 * prepare comes before both, because it gives the voices their buffers. Several tests write voice
 * fields by hand to reach one rule without playing up to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "EngineFixture.h"
#include "engine/Repeater.h"

namespace formant {
namespace {

// Runs the repeater for `frames` samples of a mono input (both channels alike) at the given mix
// and returns the left output.
std::vector<float> run(Repeater& r, std::size_t frames, const std::function<float(std::size_t)>& input,
                       float mix = 1.0f) {
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // The input function is called twice per frame, so it must depend on the index alone; one
        // that kept state would give the two channels different samples. The index restarts at 0
        // in each run, while the repeater carries on from where it was.
        const float in[2] = {input(i), input(i)};
        float o[2];
        r.process(in, mix, o);
        out[i] = o[0];
    }
    return out;
}

Repeater preparedRepeater(double rate = kRate) {
    Repeater r;
    r.prepare(rate);
    return r;
}

// Counts released voices too, as long as their fade-out has not ended: a voice with gainTarget 0
// can still be active.
int activeVoices(const Repeater& r) {
    return static_cast<int>(std::count_if(r.voices.begin(), r.voices.end(), [](const RepeatVoice& v) { return v.active; }));
}

TEST(Repeater, PrepareSizesFollowTheRate) {
    struct Case { double rate; std::uint32_t capacity; std::uint32_t fade; std::uint32_t step; };
    // At 1000 Hz both lower limits apply: 1.5 ms is 1.5 samples, raised to a fade of 16, and 1000
    // / 12000 is raised to a step of 1.
    const Case cases[] = {
        {48000, 28801, 72, 4},  // ceil(0.6 x 48000) + 1, 1.5 ms, 48000 / 12000
        {44100, 26461, 66, 4},  // 66.15 -> 66; 3.675 -> 4
        {8000, 4801, 16, 1},    // 12 raised to 16; 0.67 -> 1
        {1000, 601, 16, 1},
        {192000, 115201, 288, 16},
    };
    for (const Case& c : cases) {
        Repeater r = preparedRepeater(c.rate);
        EXPECT_EQ(r.capacity(), c.capacity) << c.rate;
        EXPECT_EQ(r.fadeLength(), c.fade) << c.rate;
        EXPECT_EQ(r.searchStep(), c.step) << c.rate;
        for (const RepeatVoice& v : r.voices) {
            // Every voice has both buffers at full capacity straight after prepare, before a slice
            // has been started.
            EXPECT_EQ(v.left.size(), c.capacity);
            EXPECT_EQ(v.right.size(), c.capacity);
            EXPECT_FALSE(v.active);
        }
    }
}

TEST(Repeater, SliceLengthStaysWithinTheBuffersAtEveryRate) {
    struct Case { double rate; double seconds; std::uint32_t length; };
    // The upper limit is the capacity less one, the lower is four fades. At 1000 Hz that gives 601
    // - 1 = 600 and 4 x 16 = 64, so 100 s becomes 600 while 0.01 s (10 samples) and NaN become 64.
    const Case cases[] = {
        {48000, 0.05, 2400},  {48000, 0.1, 4800},   {48000, 0.6, 28800},
        {48000, 0.001, 288},  // raised to four fades
        {48000, 5.0, 28800},  {8000, 0.6, 4800},    {8000, 0.0, 64},
        {1000, 0.6, 600},     {1000, 100.0, 600},   {1000, 0.01, 64},
        {1000, std::nan(""), 64},
    };
    for (const Case& c : cases) {
        Repeater r = preparedRepeater(c.rate);
        r.stretch = true;
        r.repeatCount = 3;
        r.startVoice(c.seconds, 4.0f);
        // A fresh repeater has no active voice, so the slice goes to voice 0.
        const RepeatVoice& v = r.voices[0];
        EXPECT_EQ(v.sliceLength, c.length) << c.rate << " " << c.seconds;
        EXPECT_LT(v.sliceLength, r.capacity());
        // The whole voice plays (capture, splices, fades) inside its buffers.
        run(r, std::size_t{v.totalLength} + 1, [](std::size_t i) { return std::sin(0.01f * static_cast<float>(i)); });
        // The run went one sample beyond totalLength, so the voice must have ended by itself.
        EXPECT_FALSE(v.active);
    }
}

TEST(Repeater, CrossfadesAreAtMostTenMilliseconds) {
    Repeater r = preparedRepeater();
    r.stretch = true;
    for (double seconds : {0.05, 0.1, 0.3, 0.6}) {
        for (float ratio : {0.25f, 0.5f, 2.0f, 4.0f}) {
            r.startVoice(seconds, ratio);
            // Nothing is processed between the starts, so the voice taken differs from one to the
            // next. Each start sets the other voices' gainTarget to 0, which leaves the newest as
            // the one with target 1.
            const RepeatVoice& v = *std::find_if(r.voices.begin(), r.voices.end(),
                                                 [](const RepeatVoice& x) { return x.gainTarget == 1.0f; });
            EXPECT_LE(v.crossfadeLength, 480u);
            // A grain has to hold its fade-in and its fade-out without the two overlapping, hence
            // at most half its length.
            EXPECT_LE(v.crossfadeLength, v.grainLength / 2.0);
            EXPECT_EQ(v.searchRange, 480u);
        }
    }
    // 0.6 s is 28800 samples, so each of the 15 grains has 1920; half of that would be 960, which
    // is why the 480 limit decides here.
    r.startVoice(0.6, 2.0f);  // 15 grains of 40 ms: the crossfade meets its 480-sample limit
    EXPECT_EQ(std::max_element(r.voices.begin(), r.voices.end(), [](const RepeatVoice& a, const RepeatVoice& b) {
                  return a.crossfadeLength < b.crossfadeLength;
              })->crossfadeLength, 480u);
}

TEST(Repeater, TapeWrapsMultiplyTheLevelByTheDecay) {
    // L = 480 at ratio 2: each repeat takes 240 samples; the middle of each pass reads a full
    // sample of the constant slice. Input 0.3 after the capture: a sounding slice at mix 1
    // replaces it.
    struct Case { float decay; float levels[4]; };
    const Case cases[] = {{0.5f, {1.0f, 0.5f, 0.25f, 0.125f}}, {0.0f, {1.0f, 0.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases) {
        Repeater r = preparedRepeater();
        r.repeatCount = 4;
        r.decayFactor = c.decay;
        // 0.01 s is 480 samples, above the minimum of four fades (288), so the length is not
        // raised.
        r.startVoice(0.01, 2.0f);
        ASSERT_EQ(r.voices[0].sliceLength, 480u);
        const auto out = run(r, 1920, [](std::size_t i) { return i < 480 ? 1.0f : 0.3f; });
        // Index 240 is still in the capture pass, where the input of 1 is heard at full level; the
        // decay first applies at the wrap at 480.
        EXPECT_FLOAT_EQ(out[240], c.levels[0]);
        EXPECT_FLOAT_EQ(out[480 + 120], c.levels[1]);
        EXPECT_FLOAT_EQ(out[480 + 240 + 120], c.levels[2]);
        EXPECT_FLOAT_EQ(out[480 + 480 + 120], c.levels[3]);
        if (c.decay == 0.0f) {  // silent until the fade-out lets the input back in
            // With decay 0 the first wrap takes the level to 0, and the slice still replaces the
            // 0.3 input. The loop ends 73 samples before 1920 = 4 x 480, clear of the 72-sample
            // fade-out.
            for (std::size_t i = 480; i < 1920 - 73; ++i) ASSERT_EQ(out[i], 0.0f) << i;
        }
    }
}

TEST(Repeater, ReverseTapePlaysEachRepeatFromTheSliceEndToItsStart) {
    Repeater r = preparedRepeater();
    r.reverse = true;
    r.stretch = false;
    r.repeatCount = 4;  // the last pass fades out: check the two before it
    r.startVoice(0.01, 1.0f);
    const std::uint32_t length = r.voices[0].sliceLength;
    // Each index has its own value, so an equal output proves which sample of the slice was read.
    auto ramp = [](std::size_t i) { return static_cast<float>(i + 1) / 1000.0f; };
    const auto out = run(r, 3 * length, [&](std::size_t i) { return i < length ? ramp(i) : 0.0f; });
    for (std::uint32_t pass = 1; pass < 3; ++pass) {
        for (std::uint32_t j = 72; j + 72 < length; ++j) {  // clear of the 72-sample edge fades
            // Position j of a reversed repeat reads slice index length - j. With 480 samples, j =
            // 72 reads index 408, whose ramp value is 0.409. Equality can be exact because ratio 1
            // steps by whole samples.
            ASSERT_EQ(out[pass * length + j], ramp(length - j)) << pass << " " << j;
        }
    }
}

TEST(Repeater, StretchAtRatioOneIsTapeSampleForSample) {
    auto noise = [](std::size_t i) {
        // Keeps the low 32 bits of the product, then uses their top 24, which a float holds
        // exactly, for a value from -0.5 up to 0.5. It depends on the index alone, so both modes
        // get the same input.
        const auto x = static_cast<std::uint32_t>(i * 2654435761u);
        return static_cast<float>(x >> 8) / 16777216.0f - 0.5f;
    };
    std::vector<float> outputs[2];
    for (int stretch = 0; stretch < 2; ++stretch) {
        Repeater r = preparedRepeater();
        r.stretch = stretch == 1;
        r.repeatCount = 4;
        r.decayFactor = 0.8f;
        r.startVoice(0.1, 1.0f);
        // Covers all four passes of 4800 samples and 10 more after the voice has ended. Mix 0.7
        // brings the dry input into the comparison as well.
        outputs[stretch] = run(r, 4 * 4800 + 10, noise, 0.7f);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

TEST(Repeater, StretchKeepsTheSliceLengthAndShiftsPitchWithoutDips) {
    // A 200 Hz sine captured for 0.1 s, repeated at ratio 2: each repeat still lasts 4800
    // samples, now at 400 Hz, and the grains join in phase, so the level stays near 1.
    Repeater r = preparedRepeater();
    r.stretch = true;
    r.repeatCount = 3;
    r.startVoice(0.1, 2.0f);
    // Makes sure the voice itself took on the stretch setting, since tape playback would change
    // what the checks below measure.
    ASSERT_TRUE(r.voices[0].stretch);
    auto sine = [](std::size_t i) { return static_cast<float>(std::sin(2.0 * std::numbers::pi * 200.0 * i / kRate)); };
    const auto out = run(r, 3 * 4800, [&](std::size_t i) { return i < 4800 ? sine(i) : 0.0f; });
    EXPECT_FALSE(r.voices[0].active);
    for (std::size_t pass = 1; pass < 3; ++pass) {
        // Leaves out 200 samples at either end of a pass, so that the edge fades do not count as
        // dips. That leaves 4400 samples, in which a 400 Hz sine changes sign about 800 x 4400 /
        // 48000 = 73 times.
        const std::size_t begin = pass * 4800 + 200;
        const std::size_t end = (pass + 1) * 4800 - 200;
        int crossings = 0;
        for (std::size_t i = begin + 1; i < end; ++i) crossings += (out[i - 1] < 0.0f) != (out[i] < 0.0f);
        const double expected = 2.0 * 400.0 * (end - begin) / kRate;  // 63 crossings
        EXPECT_NEAR(crossings, expected, 3.0) << pass;
        // Windows overlap by half, so a short dip at the border of one lies in the middle of the
        // next.
        for (std::size_t w = begin; w + 120 <= end; w += 60) {  // one 400 Hz period per window
            float peak = 0.0f;
            for (std::size_t i = w; i < w + 120; ++i) peak = std::max(peak, std::fabs(out[i]));
            ASSERT_GT(peak, 0.9f) << "level dips at " << w;
        }
    }
}

TEST(Repeater, SpliceSearchFindsTheStartThatContinuesThePreviousGrainInPhase) {
    // A sine of 37 samples' period: the best grain start is in phase with where the previous
    // grain would go on, r = ratio x grain length + previous offset, and stays inside the slice.
    struct Case { double nominal; double previousOffset; float ratio; };
    const Case cases[] = {{1200, 100, 1.5f}, {2400, 0, 2.0f}, {600, 37.5, 0.5f}, {4700, 1500, 1.25f}};
    for (const Case& c : cases) {
        Repeater r = preparedRepeater();
        RepeatVoice& v = r.voices[0];
        for (std::size_t i = 0; i < 4800; ++i) {
            v.left[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / 37.0));
            v.right[i] = 0.5f * v.left[i];
        }
        // The voice is never started: these fields are what the search needs, set by hand so that
        // the grain and crossfade stay the same in each case.
        v.sliceLength = 4800;
        v.pitchRatio = c.ratio;
        v.grainLength = 1200;
        v.crossfadeLength = 480;
        v.searchRange = 480;
        v.searchStep = r.searchStep();
        v.previousGrainOffset = c.previousOffset;
        const double span = 1200 + 480;
        // The last start from which a grain and its crossfade still fit in the slice. For ratio 2
        // it is 4800 - 2 x 1680 = 1440, so a nominal start of 2400 is pulled back to 1440 and
        // searched from 960 to 1440.
        const double limit = 4800 - c.ratio * span;
        const double start = std::min(c.nominal, limit);
        const double at = v.bestSplice(c.nominal, span);
        EXPECT_GE(at, std::max(0.0, start - 480)) << c.nominal;
        EXPECT_LE(at, std::min(limit, start + 480)) << c.nominal;
        const double reference = c.ratio * 1200 + c.previousOffset;
        // The signed distance to the nearest in-phase point, at most 18.5 either way. In the first
        // case the reference is 1.5 x 1200 + 100 = 1900, so a start of 1197 gives 0, being 19
        // periods earlier.
        const double phase = std::remainder(at - reference, 37.0);
        EXPECT_LE(std::fabs(phase), 0.5) << c.nominal << ": off by " << phase;
    }
}

// The search scores two candidates at once: each score has the bits of its own single call, for
// candidates inside the slice, partly past its ends and wholly outside, forwards and reversed.
TEST(Repeater, SpliceScoresInPairsEqualSingleScoresBitForBit) {
    Repeater r = preparedRepeater();
    RepeatVoice& v = r.voices[0];
    // A fixed seed gives the same noise in every run, so a failing pair can be reproduced.
    std::uint32_t seed = 12345;
    auto noise = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    };
    for (std::size_t i = 0; i < 4800; ++i) {
        v.left[i] = noise();
        v.right[i] = noise();
    }
    const std::uint32_t points = 40;
    // Fills just the first 40 entries, the same count that both scoring calls are given.
    for (std::uint32_t j = 0; j < points; ++j) v.scratch[j] = {noise(), noise()};
    v.sliceLength = 4800;
    v.searchStep = 3;
    for (const bool reverse : {false, true}) {
        for (const float ratio : {1.0f, 0.75f, 1.9f}) {
            v.reverse = reverse;
            v.pitchRatio = ratio;
            // The last pair has two equal starts, so its two scores must also equal each other.
            const double starts[][2] = {{0.0, 17.25}, {2400.5, 2401.0}, {4700.0, -50.0}, {-500.0, 9000.0}, {1234.0, 1234.0}};
            for (const auto& pair : starts) {
                float first = 0.0f, second = 0.0f;
                v.spliceCorrelations(pair[0], pair[1], points, first, second);
                // Compares bits because == would take 0.0 and -0.0 as equal and would reject two
                // identical NaNs.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(first), std::bit_cast<std::uint32_t>(v.spliceCorrelation(pair[0], points)))
                    << pair[0] << " ratio " << ratio << (reverse ? " reversed" : "");
                EXPECT_EQ(std::bit_cast<std::uint32_t>(second), std::bit_cast<std::uint32_t>(v.spliceCorrelation(pair[1], points)))
                    << pair[1] << " ratio " << ratio << (reverse ? " reversed" : "");
            }
        }
    }
}

TEST(Repeater, ANewSliceTakesAnInactiveVoiceElseTheQuietestFirstOnATie) {
    struct Case { bool active[3]; float gain[3]; int taken; };
    // In the third case voice 0 is as quiet as the others but active, so inactive voice 1 is
    // taken. In the last, inactive voice 2 is preferred to voice 1, which is active at gain 0.
    const Case cases[] = {
        {{true, true, true}, {0.5f, 0.2f, 0.7f}, 1},
        {{true, true, true}, {0.3f, 0.3f, 0.9f}, 0},
        {{true, false, false}, {0.0f, 0.0f, 0.0f}, 1},
        {{false, false, false}, {0.0f, 0.0f, 0.0f}, 0},
        {{true, true, false}, {0.1f, 0.0f, 0.0f}, 2},
    };
    for (const Case& c : cases) {
        Repeater r = preparedRepeater();
        for (int i = 0; i < 3; ++i) {
            r.voices[i].active = c.active[i];
            r.voices[i].gain = c.gain[i];
            // Active voices begin with target 1, so a 0 after the start shows that startVoice
            // released them.
            r.voices[i].gainTarget = c.active[i] ? 1.0f : 0.0f;
        }
        r.startVoice(0.05, 1.0f);
        EXPECT_EQ(r.voiceCounter(), 1u);
        for (int i = 0; i < 3; ++i) {
            // The new slice fades in; every other voice fades out.
            EXPECT_EQ(r.voices[i].gainTarget, i == c.taken ? 1.0f : 0.0f) << c.taken << " voice " << i;
        }
        // Even a voice taken over while sounding restarts from gain 0 and position 0, as a new
        // capture.
        EXPECT_EQ(r.voices[c.taken].gain, 0.0f);
        EXPECT_EQ(r.voices[c.taken].position, 0u);
    }
}

TEST(Repeater, AtMostThreeVoicesSoundAndReleasedOnesFadeOut) {
    Repeater r = preparedRepeater();
    // Eight passes of 2400 samples far outlast this test, so no voice ends because its count ran
    // out.
    r.repeatCount = 8;
    // After the first gap the starts come closer together than the 72-sample fade, so new slices
    // begin while released ones still sound.
    for (std::size_t gap : {72, 30, 30, 10, 10}) {
        r.startVoice(0.05, 1.0f);
        run(r, gap, [](std::size_t) { return 0.5f; });
        EXPECT_LE(activeVoices(r), 3);
    }
    EXPECT_EQ(activeVoices(r), 3);
    run(r, 72, [](std::size_t) { return 0.5f; });
    EXPECT_EQ(activeVoices(r), 1);  // the 72-sample fades ended; the newest slice sounds on
}

TEST(Repeater, CountTwoPlaysTheSliceOnceMoreAfterCapturingIt) {
    Repeater r = preparedRepeater();
    r.repeatCount = 2;
    r.startVoice(0.05, 1.0f);
    // The count includes the capture pass: 2 means 2400 samples captured and 2400 repeated. The
    // first run stops at 4726, two samples before the final 72-sample fade, and the second ends
    // exactly at 4800.
    const std::size_t total = 2 * 2400;
    run(r, total - 72 - 2, [](std::size_t) { return 0.5f; });
    EXPECT_TRUE(r.voices[0].active);
    run(r, 74, [](std::size_t) { return 0.5f; });
    EXPECT_FALSE(r.voices[0].active);
}

TEST(Repeater, WithoutASoundingVoiceTheInputPassesUnchanged) {
    Repeater r = preparedRepeater();
    const auto out = run(r, 64, [](std::size_t i) { return 0.01f * static_cast<float>(i) - 0.3f; }, 1.0f);
    // Equality is exact even at mix 1: with no voice sounding, the mix takes nothing away from the
    // input.
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], 0.01f * static_cast<float>(i) - 0.3f);

    Repeater unprepared;
    unprepared.startVoice(0.1, 1.0f);  // nothing to start into
    EXPECT_EQ(activeVoices(unprepared), 0);
    EXPECT_EQ(unprepared.voiceCounter(), 0u);
}

TEST(Repeater, SilenceStopsEveryVoiceAtOnceAndKeepsTheBuffers) {
    Repeater r = preparedRepeater();
    r.startVoice(0.1, 1.0f);
    // 100 samples are past the 72-sample fade-in but well inside the 4800-sample capture, so
    // silence hits a voice at full gain.
    run(r, 100, [](std::size_t) { return 1.0f; });
    r.silence();
    EXPECT_EQ(activeVoices(r), 0);
    EXPECT_EQ(r.voices[0].left.size(), r.capacity());
    const auto out = run(r, 4, [](std::size_t) { return 0.25f; });
    // The very first sample is already the plain input, so silence leaves no fade-out behind.
    EXPECT_EQ(out[0], 0.25f);
}

}  // namespace
}  // namespace formant
