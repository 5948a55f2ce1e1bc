// The engine's Repeat stage: the rhythmic grid and its trigger decision, Repeat Mix and Decay,
// and the voices mixed with the input.
#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/FloatVector.h"
#include "engine/RepeatGrid.h"

namespace formant {
namespace {

// Modulation target indices (kModTargetIds order) of the Repeat controls.
constexpr int kPitchTarget = 11;
constexpr int kSizeTarget = 12;
constexpr int kCountTarget = 13;
constexpr int kDecayTarget = 14;
constexpr int kChanceTarget = 15;

// A grid position's whole step, kept inside the i64 range (and above "none").
std::int64_t wholeStep(double w) {
    constexpr double kLimit = 9.0e18;  // below 2^63
    return static_cast<std::int64_t>(std::clamp(floorFast(w + 0.000000001), -kLimit, kLimit));
}

}  // namespace

void Engine::stepRepeatGrid() {
    if (!repeatOn_) return;
    const Transport& tr = transport_;
    const double p = tr.running ? tr.positionBeats : tr.positionBeats - tr.originBeats;
    if (p < gridSkipBelow_ && lastGridStep_ == gridSkipStep_ && gridStepBeats_ == gridSkipLength_) return;
    const double w = p / gridStepBeats_;
    const std::int64_t n = wholeStep(w);
    if (lastGridStep_ == kNoGridStep) {
        // The grid restarted: trigger now unless the transport is inside a step that began
        // before this sample (then wait for the next step).
        lastGridStep_ = n;
        const double intoStep = (w - static_cast<double>(n)) * gridStepBeats_;
        const double bps = tr.beatsPerSample;
        const bool due = bps > intoStep ||
                         (intoStep <= beatsBeforeJump_ && std::fabs(intoStep - beatsSinceTrigger_) > 2.0 * bps);
        if (!gridRestart_ || due) {
            triggerRepeat(n, gridRestart_);
        } else if (patternHit(n)) {
            repeater_.releaseVoices();
        }
        gridRestart_ = false;
        beatsBeforeJump_ = 0.0;
    } else if (n > lastGridStep_) {
        lastGridStep_ = n;
        triggerRepeat(n, true);
    }
    // Below (L + 1 - 1e-6) g the step stays at most L: for |L| < 2^20 the roundings of that bound,
    // of p / g and of the 1e-9 added to it come to below 1e-9 steps, far inside the 1e-6 margin.
    const std::int64_t last = lastGridStep_;
    constexpr std::int64_t kSkipLimit = std::int64_t{1} << 20;
    if (last > -kSkipLimit && last < kSkipLimit && gridStepBeats_ > 0.0) {
        gridSkipBelow_ = (static_cast<double>(last) + 1.0 - 0.000001) * gridStepBeats_;
        gridSkipStep_ = last;
        gridSkipLength_ = gridStepBeats_;
    }
}

void Engine::triggerRepeat(std::int64_t step, bool useChance) {
    beatsSinceTrigger_ = 0.0;
    if (patternHit(step) || (useChance && modulated(kChanceTarget) <= repeatStepChanceValue(step))) {
        repeater_.releaseVoices();
        return;
    }
    repeater_.repeatCount = repeatCount(modulated(kCountTarget));
    const double seconds = repeatSliceSeconds(transport_.tempoBpm, gridStepBeats_, modulated(kSizeTarget));
    repeater_.startVoice(seconds, repeatPitchRatio(modulated(kPitchTarget)));
}

void Engine::renderRepeat(const float input[2], float output[2], bool controlsSettled) {
    // With Repeat Mix at rest and no voice, the mix and the decay (read only by a sounding
    // voice, and refreshed before it next sounds) can wait.
    if (controlsSettled && !repeater_.sounding()) {
        Repeater::passInput(input, output);
        return;
    }
    const std::size_t mixT = kRepeatMixTarget;
    const float mixBase = controlsSettled ? base_[mixT].current : base_[mixT].step();
    const float mixLfo = controlsSettled ? lfoDepth_[mixT].current : lfoDepth_[mixT].step();
    const float mixEnv = controlsSettled ? envDepth_[mixT].current : envDepth_[mixT].step();
    float mix = mixBase;
    if (mixLfo > 0.0f || mixEnv != 0.0f) {
        mix = std::clamp(lfoValue() * mixLfo + mixBase + envelope_.value * mixEnv, 0.0f, 1.0f);
    }

    // Decay reads its targets, not smoothed values: it only acts when a slice wraps.
    const std::size_t decayT = kDecayTarget;
    float decay = base_[decayT].target;
    const float decayLfo = lfoDepth_[decayT].target;
    const float decayEnv = envDepth_[decayT].target;
    if (decayLfo > 0.0f || decayEnv != 0.0f) {
        decay = std::clamp(lfoValue() * decayLfo + decay + envelope_.value * decayEnv, 0.0f, 1.0f);
    }
    repeater_.decayFactor = 1.0f - decay;

    repeater_.process(input, mix, output);
}

}  // namespace formant
