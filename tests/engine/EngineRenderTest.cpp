#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "EngineProbe.h"
#include "engine/CpuFeatures.h"
#include "engine/EngineHistory.h"
#include "engine/ParamIds.h"

namespace formant {
namespace {

using Settings = std::vector<std::pair<std::uint32_t, double>>;

void prepareWith(Engine& engine, const Settings& settings, double rate = 48000) {
    applyDefaults(engine);
    for (const auto& [id, value] : settings) engine.setParameter(id, value);
    ASSERT_TRUE(engine.prepare(rate));
}

StereoBlock sine(std::size_t frames, double hz, float amplitude, double rate = 48000) {
    StereoBlock b(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        b.left[i] = amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate));
        b.right[i] = -b.left[i];
    }
    return b;
}

float peakOf(const std::vector<float>& v, std::size_t from = 0) {
    float p = 0.0f;
    for (std::size_t i = from; i < v.size(); ++i) p = std::max(p, std::fabs(v[i]));
    return p;
}

TEST(EngineRender, BypassGivesTheInputDelayedBitExactOnceSettled) {
    Engine engine;
    prepareWith(engine, {{kIdOversampling, 2}, {kIdFilterBite, 1}, {kIdSub, 1}, {kIdCutoffLfo, 0.5}});
    const StereoBlock in = sine(48000, 440, 0.8f);
    const float* inputs[2] = {in.left.data(), in.right.data()};
    StereoBlock out(in.size());
    float* outputs[2] = {out.left.data(), out.right.data()};
    engine.render(inputs, outputs, 0, 10000);
    engine.setParameter(kIdBypass, 1);
    engine.render(inputs, outputs, 10000, 48000);
    // The 5 ms smoother snaps after about 12 time constants.
    for (std::size_t i = 10000 + 4800; i < in.size(); ++i) {
        ASSERT_EQ(out.left[i], in.left[i - 108]) << i;
        ASSERT_EQ(out.right[i], in.right[i - 108]) << i;
    }
}

// A switched-off stage stops working once its switch has faded, and switching it back on does
// not dip: on a steady input the output goes from the switched-off level to the running level
// without falling below either (the stage refills before its fade starts). The transport
// moves on while the stage sleeps. Mix at 1 (the default) switches the dry path off.
TEST(EngineRender, SwitchedOffStagesSleepAndWakeWithoutADip) {
    const std::uint32_t switches[] = {kIdBypass, kIdFilterBypass, kIdFormantBypass, kIdMix};
    const StereoBlock in(48000, 0.25f);
    constexpr std::uint32_t kOff = 9600, kOn = 28800, kSettled = 4800;
    auto render = [&](std::uint32_t id, bool switching, Engine& engine) {
        prepareWith(engine, {{kIdOversampling, 2}, {kIdFormantMix, 0.5}});
        StereoBlock out(in.size());
        const float* inputs[2] = {in.left.data(), in.right.data()};
        float* outputs[2] = {out.left.data(), out.right.data()};
        double beats = 0.0;
        for (std::uint32_t first = 0; first < in.size(); first += 480) {
            if (switching && first == kOff) engine.setParameter(id, 1);
            if (switching && first == kOn) engine.setParameter(id, 0);
            engine.setTransport(true, beats, 120.0, 0.0, 0.0, true);
            engine.render(inputs, outputs, first, first + 480);
            beats += 480.0 / 48000.0 * 2.0;
        }
        return out;
    };
    auto lowest = [](const StereoBlock& b, std::size_t from, std::size_t to) {
        float low = b.left[from];
        for (std::size_t i = from; i < to; ++i) low = std::min({low, b.left[i], b.right[i]});
        return low;
    };
    for (std::uint32_t id : switches) {
        SCOPED_TRACE(id);
        Engine steady;
        Engine switched;
        const StereoBlock running = render(id, false, steady);
        const StereoBlock out = render(id, true, switched);
        const float floor = std::min(lowest(running, kSettled, in.size()), lowest(out, kOff + kSettled, kOn));
        ASSERT_GT(floor, 0.1f);
        EXPECT_GE(lowest(out, kOn, kOn + kSettled), 0.99f * floor);
        EXPECT_EQ(switched.transport().positionBeats, steady.transport().positionBeats);
    }
}

TEST(EngineRender, LatencyIsTheSameAtEveryFactorAndWithTheStagesBypassed) {
    // With both stages bypassed an impulse leaves exactly the reported latency later.
    for (double factor : {0.0, 1.0, 2.0}) {
        for (double mix : {0.0, 1.0}) {
            Engine engine;
            prepareWith(engine, {{kIdOversampling, factor}, {kIdFilterBypass, 1}, {kIdFormantBypass, 1}, {kIdMix, mix}});
            StereoBlock in(400);
            in.left[10] = 0.5f;
            const StereoBlock out = renderBlock(engine, in);
            std::size_t at = 0;
            for (std::size_t i = 0; i < out.size(); ++i)
                if (std::fabs(out.left[i]) > std::fabs(out.left[at])) at = i;
            EXPECT_EQ(at, 10 + engine.latency()) << factor << " mix " << mix;
            EXPECT_NEAR(out.left[at], 0.5f, 1e-6f) << factor << " mix " << mix;
        }
    }
    // With the filter running, a tone comes out alike at 1x, 2x and 4x: no factor shifts it.
    std::vector<StereoBlock> outs;
    for (double factor : {0.0, 1.0, 2.0}) {
        Engine engine;
        prepareWith(engine, {{kIdOversampling, factor}, {kIdCutoff, 0.8}, {kIdResonance, 0.5}, {kIdDrive, 0}});
        outs.push_back(renderBlock(engine, sine(9600, 300, 0.1f)));
    }
    for (std::size_t f = 1; f < outs.size(); ++f) {
        for (std::size_t i = 4800; i < 9600; ++i) ASSERT_NEAR(outs[f].left[i], outs[0].left[i], 0.002f) << f << " @ " << i;
    }
}

TEST(EngineRender, LimiterHoldsAFullScaleSquareUnderTheCeiling) {
    for (double factor : {0.0, 2.0}) {
        Engine engine;
        prepareWith(engine, {{kIdLimiterCeiling, -6}, {kIdOversampling, factor}, {kIdResonance, 1}, {kIdFormantGain, 12}});
        StereoBlock in(48000);
        for (std::size_t i = 0; i < in.size(); ++i) in.left[i] = in.right[i] = (i / 60) % 2 ? 1.0f : -1.0f;
        const StereoBlock out = renderBlock(engine, in);
        EXPECT_LE(peakOf(out.left), 0.50119f) << factor;  // -6 dB
        EXPECT_LE(peakOf(out.right), 0.50119f) << factor;
        EXPECT_GT(peakOf(out.left, 24000), 0.3f) << factor;
        EXPECT_LT(engine.gainReductionMinimum(), 0.9f);
    }
}

TEST(EngineRender, GainReductionMinimumIsOneAfterQuietSignal) {
    Engine engine;
    prepareWith(engine, {});
    renderBlock(engine, sine(4800, 200, 0.1f));
    EXPECT_EQ(engine.gainReductionMinimum(), 1.0f);
}

TEST(EngineRender, SilenceInGivesSilenceOut) {
    const Settings configurations[] = {
        {},
        {{kIdOversampling, 2}, {kIdFilterBite, 1}, {kIdDrive, 1}, {kIdResonance, 1}},
        {{kIdSub, 1}, {kIdFilterMode, 1}, {kIdCutoffLfo, 1}, {kIdFormantMix, 1}, {kIdFormantQ, 30}},
        {{kIdFilterMode, 2}, {kIdOversampling, 1}, {kIdVowelSteps, 1 | (5 << 24)}, {kIdMix, 0.5}},
    };
    for (const Settings& settings : configurations) {
        Engine engine;
        prepareWith(engine, settings);
        const StereoBlock out = renderBlock(engine, StereoBlock(9600));
        for (std::size_t i = 0; i < out.size(); ++i) {
            ASSERT_EQ(out.left[i], 0.0f) << i;
            ASSERT_EQ(out.right[i], 0.0f) << i;
        }
    }
}

TEST(EngineRender, SubSplitReturnsTheLowBandPastTheFilter) {
    // A highpass at the top of the range and no formant peaks: the wet path drops a 50 Hz tone.
    const Settings wetKillsLows = {{kIdFilterMode, 1}, {kIdCutoff, 1}, {kIdFormantBypass, 1}};
    Engine without;
    prepareWith(without, wetKillsLows);
    const StereoBlock lost = renderBlock(without, sine(48000, 50, 0.5f));
    EXPECT_LT(peakOf(lost.left, 24000), 0.01f);

    Settings withSub = wetKillsLows;
    withSub.push_back({kIdSub, 1});
    Engine with;
    prepareWith(with, withSub);
    const StereoBlock kept = renderBlock(with, sine(48000, 50, 0.5f));
    // A fourth-order split at 110 Hz keeps 1 / (1 + (50/110)^4) = 0.959 of 50 Hz in the low band.
    EXPECT_NEAR(peakOf(kept.left, 24000), 0.5f * 0.959f, 0.01f);
}

TEST(EngineRender, NoNonNumbersOverTheCutoffResonanceDriveGrid) {
    const StereoBlock in = [] {
        StereoBlock b(1024);
        std::uint32_t seed = 12345;
        for (std::size_t i = 0; i < b.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            b.left[i] = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;  // white noise, full scale
            b.right[i] = (i / 32) % 2 ? 1.0f : -1.0f;
        }
        return b;
    }();
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
        for (double factor : {0.0, 2.0}) {
            for (double cutoff : {0.0, 0.3, 0.6, 0.9, 1.0}) {
                for (double resonance : {0.0, 0.5, 1.0}) {
                    for (double drive : {0.0, 1.0}) {
                        Engine engine;
                        prepareWith(engine, {{kIdCutoff, cutoff}, {kIdResonance, resonance}, {kIdDrive, drive},
                                             {kIdOversampling, factor}, {kIdFilterBite, 1}, {kIdLimiter, 0},
                                             {kIdFormantQ, 30}, {kIdFormantMix, 1}, {kIdFormantGain, 12}}, rate);
                        const StereoBlock out = renderBlock(engine, in);
                        for (std::size_t i = 0; i < out.size(); ++i) {
                            ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i]))
                                << rate << " " << factor << " " << cutoff << " " << resonance << " " << drive;
                        }
                        ASSERT_TRUE(EngineProbe{engine}.allFinite());
                    }
                }
            }
        }
    }
}

TEST(EngineRender, MixZeroGivesTheAllPassedDryAtUnityLevel) {
    Engine engine;
    prepareWith(engine, {{kIdMix, 0}, {kIdLimiter, 0}, {kIdOutputLevel, -6}});
    const StereoBlock out = renderBlock(engine, sine(48000, 1000, 0.5f));
    // An all-pass keeps the level; Output Level -6 dB halves it.
    EXPECT_NEAR(peakOf(out.left, 24000), 0.5f * 0.50119f, 0.002f);
}

// Once its controls have settled the render loop reads them instead of stepping them: whole
// blocks must equal frame-by-frame rendering in which a value repeated before every frame
// (changing nothing) keeps that shortcut off, bit for bit, while the switches, levels and mode
// change and settle.
TEST(EngineRender, SettledBlocksEqualFrameByFrameRenderingBitForBit) {
    const struct {
        std::uint32_t frame, id;
        double value;
    } changes[] = {{6000, kIdFilterBypass, 1},  {12000, kIdFilterBypass, 0}, {18000, kIdFormantBypass, 1},
                   {24000, kIdMix, 0.5},        {30000, kIdFilterMode, 2},   {36000, kIdOutputLevel, -6},
                   {42000, kIdSub, 1},          {48000, kIdFilterBite, 1},   {54000, kIdRepeatMix, 0.3},
                   {60000, kIdBypass, 1},       {66000, kIdBypass, 0},       {72000, kIdMix, 1},
                   {78000, kIdFormantBypass, 0}, {84000, kIdLimiterCeiling, -12}};
    const std::uint32_t frames = 90000;
    StereoBlock in = sine(frames, 330, 0.7f);
    for (std::uint32_t i = 0; i < frames; i += 4000) in.left[i] = 1.5f;  // peaks for the limiter
    auto run = [&](bool frameByFrame) {
        Engine engine;
        prepareWith(engine, {{kIdRepeat, 1}, {kIdRepeatChance, 0.5}, {kIdFormantMix, 0.6}});
        StereoBlock out(frames);
        const float* inputs[2] = {in.left.data(), in.right.data()};
        float* outputs[2] = {out.left.data(), out.right.data()};
        std::size_t next = 0;
        for (std::uint32_t first = 0; first < frames; first += 500) {
            while (next < std::size(changes) && changes[next].frame == first) {
                engine.setParameter(changes[next].id, changes[next].value);
                ++next;
            }
            engine.setTransport(true, first / 24000.0, 120.0, 0.0, 0.0, true);
            if (!frameByFrame) {
                engine.render(inputs, outputs, first, first + 500);
                continue;
            }
            for (std::uint32_t i = first; i < first + 500; ++i) {
                engine.setParameter(kIdLimiter, 1);  // held as it is: changes nothing
                engine.render(inputs, outputs, i, i + 1);
            }
        }
        return out;
    };
    const StereoBlock blocks = run(false);
    const StereoBlock plain = run(true);
    for (std::uint32_t i = 0; i < frames; ++i) {
        ASSERT_EQ(blocks.left[i], plain.left[i]) << i;
        ASSERT_EQ(blocks.right[i], plain.right[i]) << i;
    }
}

// The AVX copies (the frame loop, the oversampled Bite and filter, the modulation, the formant
// peaks, the dry path) give the SSE2 copies' bits: at every factor, from the lowpass and from the
// highpass (the step with the highpass output formed), through a change of mode and of factor
// halfway, Bite driven, the cutoff and resonance swept, the peaks and the dry path mixed in; from
// the highpass also with the Sub split, a pitched Repeat and vowel steps (every stage of the loop).
TEST(EngineRender, WideVectorsGiveTheSse2BitsAtEveryFactor) {
    if (!cpuHasAvx()) GTEST_SKIP() << "this processor has no AVX: only the SSE2 copy runs";
    const std::uint32_t frames = 24000;
    StereoBlock in = sine(frames, 220, 0.8f);
    for (std::uint32_t i = 0; i < frames; i += 3001) in.right[i] = 2.5f;  // clicks into the drive
    for (int factor = 0; factor < 3; ++factor) {
        // Mode 2 moves nothing but the signal: the steady path's two copies.
        for (int mode = 0; mode < 3; ++mode) {
            Settings settings = {{kIdOversampling, factor}, {kIdFilterMode, mode % 2}, {kIdFilterBite, 1},
                                 {kIdDrive, 0.8},           {kIdResonance, 0.9},        {kIdCutoff, 0.5},
                                 {kIdMix, 0.6},             {kIdFormantMix, 0.7}};
            if (mode < 2) settings.insert(settings.end(), {{kIdCutoffLfo, 0.7}, {kIdResonanceLfo, 0.4}, {kIdDriveEnv, 0.5}});
            if (mode == 1) {
                settings.insert(settings.end(), {{kIdSub, 1}, {kIdRepeat, 1}, {kIdRepeatChance, 1},
                                                 {kIdRepeatPitch, 12}, {kIdRepeatMix, 0.5},
                                                 {kIdVowelSteps, 1 | (5 << 24)}});
            }
            Engine wide, narrow;
            prepareWith(wide, settings);
            prepareWith(narrow, settings);
            narrow.allowWideVectors(false);
            ASSERT_TRUE(wide.wideVectors());
            ASSERT_FALSE(narrow.wideVectors());
            StereoBlock outWide(frames), outNarrow(frames);
            for (std::uint32_t first = 0; first < frames; first += 512) {
                const std::uint32_t end = std::min(frames, first + 512);
                for (auto [engine, out] : {std::pair{&wide, &outWide}, std::pair{&narrow, &outNarrow}}) {
                    if (first == frames / 2 - frames / 2 % 512) {
                        engine->setParameter(kIdFilterMode, 2);
                        engine->setParameter(kIdOversampling, (factor + 1) % 3);
                    }
                    engine->setTransport(true, first / 24000.0, 120.0, 0.0, 0.0, true);
                    const float* inputs[2] = {in.left.data(), in.right.data()};
                    float* outputs[2] = {out->left.data(), out->right.data()};
                    engine->render(inputs, outputs, first, end);
                }
            }
            for (std::uint32_t i = 0; i < frames; ++i) {
                ASSERT_EQ(std::bit_cast<std::uint32_t>(outWide.left[i]), std::bit_cast<std::uint32_t>(outNarrow.left[i]))
                    << "factor index " << factor << ", mode " << mode << ", frame " << i;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(outWide.right[i]), std::bit_cast<std::uint32_t>(outNarrow.right[i]))
                    << "factor index " << factor << ", mode " << mode << ", frame " << i;
            }
        }
    }
}

// The chunked paths (steady pieces, a sleeping Bypass) against the frame-by-frame loop, bit for
// bit: the output, the history and the state left behind, over pieces of uneven sizes, under a
// looping transport (wraps inside chunks), with a control that starts moving in a later piece
// (off the steady path and back), loud peaks that wake the limiter mid-chunk, and a wet value
// that trips the guard mid-chunk.
TEST(EngineRender, ChunkedPathsEqualTheFrameLoopBitForBit) {
    struct Change {
        std::uint32_t frame, id;
        double value;
    };
    const struct {
        const char* name;
        Settings settings;
        std::vector<Change> changes;
    } scenes[] = {
        {"init", {}, {{20000, kIdCutoff, 0.3}}},
        {"every stage off", {{kIdFilterBypass, 1}, {kIdFormantBypass, 1}, {kIdLimiter, 0}}, {{20000, kIdFilterBypass, 0}}},
        {"dry path, Bite, 2x", {{kIdMix, 0.5}, {kIdFilterBite, 1}, {kIdDrive, 0.7}, {kIdOversampling, 1}}, {{20000, kIdMix, 1}}},
        {"Bite and the highpass at 1x", {{kIdFilterBite, 1}, {kIdDrive, 0.7}, {kIdFilterMode, 2}}, {{20000, kIdFilterMode, 1}, {40000, kIdFilterBypass, 1}}},
        {"highpass at 4x, quieter", {{kIdOversampling, 2}, {kIdFilterMode, 2}, {kIdOutputLevel, -6}}, {{20000, kIdResonance, 0.8}}},
        {"limiter at -12 dB", {{kIdLimiterCeiling, -12}, {kIdMix, 0.7}}, {{20000, kIdLimiterCeiling, -3}}},
        {"bypass sleeps and wakes", {{kIdBypass, 1}}, {{20000, kIdBypass, 0}, {40000, kIdBypass, 1}}},
        {"filter off, the dry path wakes", {{kIdFilterBypass, 1}}, {{20000, kIdMix, 0.5}}},
        // Moving modulation and sounding voices: the frames, with the limiter and the output a
        // chunk at a time behind them.
        {"modulated, Repeat sounding, limiter at -12 dB",
         {{kIdCutoffLfo, 0.4}, {kIdFormantMixEnv, 0.3}, {kIdRepeat, 1}, {kIdRepeatChance, 1}, {kIdRepeatPitch, 12},
          {kIdRepeatMix, 0.5}, {kIdMix, 0.7}, {kIdLimiterCeiling, -12}},
         {{20000, kIdOutputLevel, -6}}},
        {"Sub, vowel steps, a Stretch repeat at 2x",
         {{kIdSub, 1}, {kIdVowelSteps, 1 | (5 << 24)}, {kIdRepeat, 1}, {kIdRepeatChance, 1}, {kIdRepeatPitch, 7},
          {kIdRepeatPitchMode, 1}, {kIdOversampling, 1}, {kIdMix, 0.5}},
         {{20000, kIdBypass, 1}, {40000, kIdBypass, 0}}},
        {"factor changes under modulation, highpass",
         {{kIdCutoffLfo, 0.3}, {kIdOversampling, 1}, {kIdFilterMode, 2}, {kIdRepeat, 1}, {kIdRepeatChance, 1}},
         {{20000, kIdOversampling, 2}, {40000, kIdOversampling, 0}}},
    };
    const std::uint32_t pieces[] = {1, 3, 64, 255, 256, 257, 700, 1024, 37};
    const std::uint32_t frames = 60000;
    const std::uint32_t poisonAt = 30000;  // the first long piece from here trips the guard 17 frames in
    StereoBlock in = sine(frames, 330, 0.4f);
    for (std::uint32_t i = 0; i < frames; i += 3000) in.left[i] = 1.5f;  // peaks for the limiter
    for (std::uint32_t i = 10; i < frames; i += 9001) in.right[i] = std::numeric_limits<float>::infinity();

    // With the history attached and a looping transport, with the history alone, and with neither.
    for (const auto [feeds, loop] : {std::pair{true, true}, std::pair{true, false}, std::pair{false, false}}) {
        for (const auto& scene : scenes) {
            SCOPED_TRACE(scene.name);
            SCOPED_TRACE(feeds ? (loop ? "history, loop" : "history, no loop") : "no history, no loop");
            struct Result {
                StereoBlock out{frames};
                std::unique_ptr<EngineHistory> history = std::make_unique<EngineHistory>();
                float envelope = 0, lfo = 0, gainMinimum = 0;
                double position = 0;
            };
            auto run = [&](bool chunked) {
                Result result;
                Engine engine;
                prepareWith(engine, scene.settings);
                if (feeds) engine.setHistory(result.history.get());
                EngineProbe::setBlockPaths(engine, chunked);
                const float* inputs[2] = {in.left.data(), in.right.data()};
                float* outputs[2] = {result.out.left.data(), result.out.right.data()};
                std::size_t next = 0;
                double beats = 0.0;
                float gainMinimum = 1.0f;
                bool poisoned = false;
                for (std::uint32_t first = 0, p = 0; first < frames; ++p) {
                    const std::uint32_t end = std::min(frames, first + pieces[p % std::size(pieces)]);
                    while (next < scene.changes.size() && scene.changes[next].frame <= first) {
                        engine.setParameter(scene.changes[next].id, scene.changes[next].value);
                        ++next;
                    }
                    if (!poisoned && first >= poisonAt && end - first >= 64) {
                        EngineProbe::poisonFirstDry(engine, 17);
                        poisoned = true;
                    }
                    // A 2-beat loop at 120 bpm: the position wraps every 48000 frames, inside a piece.
                    engine.setTransport(true, beats, 120.0, 0.0, loop ? 2.0 : 0.0, true);
                    engine.render(inputs, outputs, first, end);
                    beats = engine.transport().positionBeats;
                    gainMinimum = std::min(gainMinimum, engine.gainReductionMinimum());
                    engine.clearGainReductionMinimum();
                    first = end;
                }
                const EngineProbe probe{engine};
                result.envelope = probe.envelope();
                result.lfo = probe.lfoValue();
                result.gainMinimum = gainMinimum;
                result.position = engine.transport().positionBeats;
                return result;
            };
            const Result chunked = run(true);
            const Result plain = run(false);
            for (std::uint32_t i = 0; i < frames; ++i) {
                ASSERT_EQ(std::bit_cast<std::uint32_t>(chunked.out.left[i]), std::bit_cast<std::uint32_t>(plain.out.left[i])) << i;
                ASSERT_EQ(std::bit_cast<std::uint32_t>(chunked.out.right[i]), std::bit_cast<std::uint32_t>(plain.out.right[i])) << i;
            }
            EXPECT_EQ(std::bit_cast<std::uint32_t>(chunked.envelope), std::bit_cast<std::uint32_t>(plain.envelope));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(chunked.lfo), std::bit_cast<std::uint32_t>(plain.lfo));
            EXPECT_EQ(chunked.gainMinimum, plain.gainMinimum);
            EXPECT_EQ(chunked.position, plain.position);
            const EngineHistory& a = *chunked.history;
            const EngineHistory& b = *plain.history;
            ASSERT_EQ(a.sampleCounter.load(), b.sampleCounter.load());
            ASSERT_EQ(a.writeCount.load(), b.writeCount.load());
            for (std::uint64_t k = 0; k < a.writeCount.load() && k < EngineHistory::kEntries; ++k) {
                ASSERT_EQ(a.lfo[k].load(), b.lfo[k].load()) << k;
                ASSERT_EQ(a.envelope[k].load(), b.envelope[k].load()) << k;
                ASSERT_EQ(a.position[k].load(), b.position[k].load()) << k;
            }
        }
    }
}

}  // namespace
}  // namespace formant
