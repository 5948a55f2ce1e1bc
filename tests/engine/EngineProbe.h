// Test access to formant::Engine's private state: reads, plus the two writes that stand in
// for the Repeat stage (a current grid step and sounding voices).
#pragma once

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

#include "engine/Engine.h"

namespace formant {

struct EngineProbe {
    const Engine& e;

    float ceilingGain() const { return e.ceilingGain_; }
    double releaseSeconds() const { return e.envelope_.releaseSeconds; }
    float releaseStep() const { return e.envelope_.releaseStep; }
    float outputLevelTarget() const { return e.outputLevel_.target; }
    float filterModeTarget(int m) const { return e.filterModeWeight_[static_cast<std::size_t>(m)].target; }
    int requestedFactor() const { return e.requestedFactor_; }
    int firstFactor() const { return e.firstFactor_; }
    int secondFactor() const { return e.secondFactor_; }
    float fadeLevel() const { return e.fadeLevel_; }
    double gridStepBeats() const { return e.gridStepBeats_; }
    std::int64_t lastGridStep() const { return e.lastGridStep_; }
    bool gridRestart() const { return e.gridRestart_; }
    double beatsBeforeJump() const { return e.beatsBeforeJump_; }
    float baseTarget(int t) const { return e.base_[static_cast<std::size_t>(t)].target; }
    float lfoDepthTarget(int t) const { return e.lfoDepth_[static_cast<std::size_t>(t)].target; }
    float envDepthTarget(int t) const { return e.envDepth_[static_cast<std::size_t>(t)].target; }
    bool lfoResetPending() const { return e.lfo_.resetPending; }
    float lfoValue() const { return e.lfoValue(); }
    float envelope() const { return e.envelope_.value; }
    std::uint64_t repeatPattern() const { return e.repeatPattern_; }
    std::uint64_t vowelPattern() const { return e.vowelSteps_.pattern; }
    std::uint64_t vowelOctaves() const { return e.vowelSteps_.octaves; }
    bool vowelStepsActive() const { return e.vowelSteps_.active; }
    int vowelCurrentStep() const { return e.vowelSteps_.currentStep; }
    const Repeater& repeater() const { return e.repeater_; }
    float voiceGainTarget(int v) const { return e.repeater_.voices[static_cast<std::size_t>(v)].gainTarget; }
    std::size_t bypassDelaySize() const { return e.bypassDelay_.size(); }
    double dcCoefficient() const { return e.dcCoefficient_; }
    float coefficient(std::size_t c) const { return e.coefficients_[c]; }
    float increment(std::size_t c) const { return e.increments_[c]; }
    int blockCounter() const { return e.blockCounter_; }
    int rampBlocks() const { return e.rampBlocks_; }
    bool modulationSettled() const { return e.modulationSettled_; }
    const std::array<float, kModTargetCount>& modulatedValues() const { return e.modulated_; }
    const VowelGlide& appliedGlide() const { return e.applied_; }
    float vowelPosition() const { return e.vowelSteps_.currentPosition; }
    float previousVowelPosition() const { return e.vowelSteps_.previousPosition; }
    float glideProgress() const { return e.vowelSteps_.glideProgress; }
    // The coefficients filterResponse gives for the engine's modulated values right now.
    const SvfCoefficients& runningFilter() const { return e.svf_; }
    ResponseCoefficients exactResponse() const {
        ResponseCoefficients r{};
        e.response(r, true, true, true);
        return r;
    }

    // Every smoother's current and target value and every gain is a number.
    bool allFinite() const {
        auto ok = [](const Smoother& s) { return std::isfinite(s.current) && std::isfinite(s.target); };
        for (std::size_t t = 0; t < e.base_.size(); ++t) {
            if (!ok(e.base_[t]) || !ok(e.lfoDepth_[t]) || !ok(e.envDepth_[t])) return false;
        }
        for (const Smoother* s : {&e.mix_, &e.bypass_, &e.outputLevel_, &e.filterBypass_, &e.formantBypass_,
                                  &e.filterBite_, &e.sub_, &e.filterModeWeight_[0], &e.filterModeWeight_[1],
                                  &e.filterModeWeight_[2]}) {
            if (!ok(*s)) return false;
        }
        return !std::isnan(e.envelope_.releaseSeconds) && !std::isnan(e.envelope_.releaseStep) &&
               !std::isnan(e.ceilingGain_);
    }

    // The chunked render paths on or off (off: every piece through the frame-by-frame loop).
    static void setBlockPaths(Engine& engine, bool on) { engine.blockPaths_ = on; }
    // A non-number in the first pass's dry delay, leaving it `framesAhead` (0..36) frames from
    // now: with the filter running it makes that frame's wet value trip the guard.
    static void poisonFirstDry(Engine& engine, int framesAhead) {
        auto& delay = engine.firstDry_;
        const int slot = (delay.index + framesAhead) % static_cast<int>(std::size(delay.data) / 2);
        delay.data[2 * slot] = std::numeric_limits<float>::quiet_NaN();
    }

    // Stand-ins for the Repeat stage.
    static void setCurrentGridStep(Engine& engine, std::int64_t step) { engine.lastGridStep_ = step; }
    // The grid works its step out again on the next sample, as without the position it skips below.
    static void forgetGridSkip(Engine& engine) { engine.gridSkipBelow_ = -std::numeric_limits<double>::infinity(); }
    static void soundVoices(Engine& engine) {
        for (RepeatVoice& v : engine.repeater_.voices) {
            v.active = true;
            v.gain = 1.0f;
            v.gainTarget = 1.0f;
        }
    }
};

}  // namespace formant
