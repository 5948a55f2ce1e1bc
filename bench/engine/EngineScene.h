// The settings and the input the engine benchmarks render: the Init sound, "everything on"
// (every stage of the chain working at once) at a chosen oversampling factor, the driven filter
// alone, and the idle cases (Bypass on; every stage switched off).
#pragma once

#include <array>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/ModTargets.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"

namespace benchscene {

using Settings = std::vector<std::pair<std::uint32_t, double>>;

// Oversampling index 0, 1, 2 is 1x, 2x, 4x. Repeat at 1/16 (rate index 0) in Stretch mode an
// octave up with a slow decay, so that a released voice still sounds when the next two start;
// all 17 LFO depths at 0.5, Env depths alternating +-0.5; vowel steps A E I O U round the bar.
inline Settings everythingOn(int oversamplingIndex) {
    using namespace formant;
    Settings s = {{kIdOversampling, oversamplingIndex},
                  {kIdFilterBite, 1},
                  {kIdDrive, 1},
                  {kIdResonance, 0.6},
                  {kIdCutoff, 0.7},
                  {kIdFormantMix, 0.8},
                  {kIdSub, 1},
                  {kIdRepeat, 1},
                  {kIdRepeatRate, 0},
                  {kIdRepeatPitchMode, 1},
                  {kIdRepeatPitch, 12},
                  {kIdRepeatSize, 0.2},
                  {kIdRepeatCount, 32},
                  {kIdRepeatDecay, 0.2},
                  {kIdRepeatChance, 1},
                  {kIdRepeatMix, 0.7},
                  {kIdLimiter, 1},
                  {kIdLimiterCeiling, -3}};
    for (int t = 0; t < static_cast<int>(kLfoDepthIds.size()); ++t) {
        s.push_back({kLfoDepthIds[static_cast<std::size_t>(t)], 0.5});
        s.push_back({kEnvDepthIds[static_cast<std::size_t>(t)], t % 2 == 0 ? 0.5 : -0.5});
    }
    std::uint64_t steps = 0;  // slot s holds vowel 1 + s % 5 (A, E, I, O, U, A, ...)
    for (int slot = 0; slot < 16; ++slot) steps |= std::uint64_t(1 + slot % 5) << (3 * slot);
    s.push_back({kIdVowelSteps, static_cast<double>(steps)});
    s.push_back({kIdVowelGlide, 0.3});
    return s;
}

// The filter alone at 4x, driven hard: Drive 1 with Bite on; Repeat and the Limiter off.
inline Settings filterDriven() {
    using namespace formant;
    return {{kIdOversampling, 2}, {kIdFilterBite, 1}, {kIdDrive, 1}, {kIdRepeat, 0}, {kIdLimiter, 0}};
}

// The Init sound with Bypass on.
inline Settings bypassed() { return {{formant::kIdBypass, 1}}; }

// The Init sound with every stage switched off: Filter Bypass, Formant Bypass, Limiter off.
inline Settings stagesOff() {
    using namespace formant;
    return {{kIdFilterBypass, 1}, {kIdFormantBypass, 1}, {kIdLimiter, 0}};
}

// An engine with every row at its default, then the settings, prepared for the rate.
inline void setUp(formant::Engine& engine, const Settings& settings, double sampleRate) {
    for (const formant::ParamInfo& row : formant::kParams) engine.setParameter(row.id, row.defaultValue);
    for (const auto& [id, value] : settings) engine.setParameter(id, value);
    engine.prepare(sampleRate);
}

// A stereo test signal of whole blocks: a kick-like pulse every beat at 120 bpm over a soft
// three-note chord, so the envelope follower and the Repeat grid have something to follow.
struct Input {
    std::vector<float> left, right;
    Input(double sampleRate, std::size_t frames) : left(frames), right(frames) {
        const double beat = sampleRate * 0.5;
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            const double sinceBeat = std::fmod(static_cast<double>(i), beat) / sampleRate;
            const double kick = std::exp(-sinceBeat * 30.0) * std::sin(2.0 * std::numbers::pi * 55.0 * sinceBeat);
            const double chord = 0.15 * (std::sin(2.0 * std::numbers::pi * 220.0 * t) + std::sin(2.0 * std::numbers::pi * 277.18 * t) +
                                         std::sin(2.0 * std::numbers::pi * 329.63 * t));
            left[i] = static_cast<float>(0.6 * kick + chord);
            right[i] = static_cast<float>(0.6 * kick + 0.9 * chord);
        }
    }
};

// The transport of a playing host at 120 bpm, moved on by each block.
struct Playhead {
    double sampleRate;
    double beats = 0.0;
    void step(formant::Engine& engine, std::uint32_t frames) {
        engine.setTransport(true, beats, 120.0, 0.0, 0.0, true);
        beats += static_cast<double>(frames) / sampleRate * 2.0;
    }
};

}  // namespace benchscene
