// Engine::setParameter: how each parameter value becomes engine state.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/ModTargets.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"
#include "engine/ValueTables.h"

namespace formant {
namespace {

static_assert(kModTargetCount == Engine::kModTargets);

bool isOn(double v) { return v >= 0.5; }
float switchLevel(double v) { return isOn(v) ? 1.0f : 0.0f; }  // a switch's smoother target

// Index of id in one of the parallel modulation tables, or -1.
int tableIndex(const std::array<std::uint32_t, kModTargetCount>& ids, std::uint32_t id) {
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

// The low `bits` bits of v taken as a whole number (0 for v at or below 0). fmod is exact, so
// values far beyond 2^64 are reduced before any conversion to an integer.
std::uint64_t lowBitsOfWhole(double v, int bits) {
    if (!(v > 0.0)) return 0;
    const double modulus = std::ldexp(1.0, bits);
    return static_cast<std::uint64_t>(std::fmod(std::trunc(v), modulus));
}

// A double as f32, saturating instead of overflowing.
float toFloat(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -kMax, kMax));
}

}  // namespace

void Engine::updateStepLength() {
    const double step = repeatTriplet_ ? repeatRateBeats_ * 2.0 / 3.0 : repeatRateBeats_;
    if (step == gridStepBeats_) return;
    gridStepBeats_ = step;
    gridRestart_ = true;
    restartGrid();
}

void Engine::updateCeilingGain() {
    ceilingGain_ = limiterOn_ ? static_cast<float>(std::pow(10.0, ceilingDb_ / 20.0))
                              : std::numeric_limits<float>::infinity();
}

void Engine::setParameter(std::uint32_t id, double v) {
    // A value that is not a number would stay in a smoother or a gain for good: keep the last.
    if (!std::isfinite(v)) return;
    renderControlsSettled_ = false;

    // A modulation control wakes the control-rate update only when its value changes.
    auto setModulationTarget = [this](Smoother& s, double value) {
        const auto target = static_cast<float>(value);
        if (target == s.target) return;
        s.target = target;
        modulationSettled_ = false;
        controlsMoving_ = true;
    };
    if (const int t = tableIndex(kModTargetIds, id); t >= 0) {
        const ParamInfo& row = *paramRow(id);
        const double share = (v - row.minimum) / (row.maximum - row.minimum);
        setModulationTarget(base_[static_cast<std::size_t>(t)], std::clamp(share, 0.0, 1.0));
        return;
    }
    if (const int t = tableIndex(kLfoDepthIds, id); t >= 0) {
        setModulationTarget(lfoDepth_[static_cast<std::size_t>(t)], std::clamp(v, 0.0, 1.0));
        return;
    }
    if (const int t = tableIndex(kEnvDepthIds, id); t >= 0) {
        setModulationTarget(envDepth_[static_cast<std::size_t>(t)], std::clamp(v, -1.0, 1.0));
        return;
    }

    switch (id) {
    case kIdEnvRelease:
        // 10 ms to 1 s on a logarithmic scale.
        envelope_.releaseSeconds = std::max(0.001, 10.0 * std::pow(100.0, v) / 1000.0);
        envelope_.releaseStep = static_cast<float>(1.0 / (envelope_.releaseSeconds * envelope_.sampleRate));
        break;
    case kIdRepeat: {
        const bool on = isOn(v);
        if (on == repeatOn_) break;
        repeatOn_ = on;
        if (!on) {
            repeater_.releaseVoices();
            break;
        }
        if (!transport_.running) {
            transport_.originBeats = transport_.positionBeats;
            transport_.barStartBeats = 0.0;
        }
        gridRestart_ = transport_.running;
        restartGrid();
        break;
    }
    case kIdRepeatRate:
        repeatRateBeats_ = kRepeatRateBeats[static_cast<std::size_t>(repeatRateIndex(v))];
        updateStepLength();
        break;
    case kIdRepeatTriplet:
        repeatTriplet_ = isOn(v);
        updateStepLength();
        break;
    case kIdLimiter:
        limiterOn_ = isOn(v);
        updateCeilingGain();
        break;
    case kIdLimiterCeiling:
        ceilingDb_ = toFloat(v);
        updateCeilingGain();
        break;
    case kIdLfoRate: {
        const double rate = kLfoRateCyclesPerBeat[static_cast<std::size_t>(lfoRateIndex(v))];
        if (!lfo_.resetPending && rate == lfo_.shape.cyclesPerBeat) break;
        lfoValue();  // the value the glide starts from is the old rate's
        lfo_.shape.cyclesPerBeat = rate;
        lfo_.resetPending = true;
        break;
    }
    case kIdMix:
        mix_.target = static_cast<float>(std::clamp(v, 0.0, 1.0));
        break;
    case kIdFilterMode: {
        const double mode = std::round(v);  // halves away from zero
        for (int m = 0; m < 3; ++m) filterModeWeight_[static_cast<std::size_t>(m)].target = mode == m ? 1.0f : 0.0f;
        break;
    }
    case kIdBypass:
        bypassOn_ = isOn(v);
        bypass_.target = switchLevel(v);
        break;
    case kIdFilterBypass: filterBypass_.target = switchLevel(v); break;
    case kIdFormantBypass: formantBypass_.target = switchLevel(v); break;
    case kIdFilterBite: filterBite_.target = switchLevel(v); break;
    case kIdSub: sub_.target = switchLevel(v); break;
    case kIdOversampling:
        // The switch itself, with its fades, happens while rendering.
        requestedFactor_ = normaliseOversamplingFactor(kOversamplingFactors[static_cast<std::size_t>(oversamplingIndex(v))]);
        break;
    case kIdRepeatReverse:
        repeater_.reverse = isOn(v);
        break;
    case kIdRepeatPitchMode:
        repeater_.stretch = isOn(v);
        break;
    case kIdOutputLevel:
        outputLevel_.target = static_cast<float>(std::pow(10.0, std::min(0.0, v) / 20.0));
        break;
    case kIdRepeatPattern:
        repeatPattern_ = lowBitsOfWhole(v, 48);
        // A pattern that now blocks the sounding step releases its slice.
        if (repeatOn_ && lastGridStep_ != kNoGridStep && patternHit(lastGridStep_)) repeater_.releaseVoices();
        break;
    case kIdVowelSteps:
        setVowelSteps(lowBitsOfWhole(v, 48));
        break;
    case kIdVowelGlide:
        vowelSteps_.glide = static_cast<float>(std::clamp(v, 0.0, 1.0));
        break;
    case kIdVowelStepsBypass:
        vowelSteps_.bypass = isOn(v);
        setVowelSteps(vowelSteps_.pattern);
        break;
    case kIdVowelStepOctaves: {
        const std::uint64_t octaves = lowBitsOfWhole(v, 32);
        if (octaves == vowelSteps_.octaves) break;
        vowelSteps_.octaves = octaves;
        if (vowelSteps_.active) {
            vowelSteps_.octavesChanged = true;
            vowelSteps_.currentStep = -1;
            modulationSettled_ = false;
        }
        break;
    }
    default:
        break;  // 18, ids above 75: nothing
    }
}

}  // namespace formant
