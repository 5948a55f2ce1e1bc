// Modulation of the controls that shape the filter and formant: the control-rate update with
// its 16-sample ramps, the coefficient derivation, and the unsmoothed reading the Repeat stage
// uses. Audio thread; no allocation.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/Engine.h"
#include "engine/ModTargets.h"

namespace formant {
namespace {

constexpr int kShapingTargets = 11;  // Cutoff .. Formant Shift
constexpr unsigned kAllShapingTargets = (1u << kShapingTargets) - 1;
constexpr int kVowelTarget = 9;
constexpr int kRampBlock = 16;             // samples per coefficient ramp block
constexpr double kRestartRampSeconds = 0.005;  // a vowel-step change spreads over 5 ms

bool isFilterTarget(int t) { return t <= 2; }
constexpr int kFormantGainTarget = 8;

float modulate(float base, float lfo, float lfoDepth, float envelope, float envDepth) {
    return std::clamp(lfo * lfoDepth + base + envelope * envDepth, 0.0f, 1.0f);
}

}  // namespace

float Engine::modulated(int t) const {
    const auto i = static_cast<std::size_t>(t);
    const float base = base_[i].target;
    const float lfoDepth = lfoDepth_[i].target;
    const float envDepth = envDepth_[i].target;
    if (lfoDepth <= 0.0f && envDepth == 0.0f) return base;
    const double phase = transport_.positionBeats * lfo_.shape.cyclesPerBeat;
    const double f = std::max(0.0, phase - std::floor(phase + 0.000001));
    const auto saw = static_cast<float>(2.0 * f - 1.0);
    return modulate(base, saw, lfoDepth, envelope_.value, envDepth);
}

void Engine::response(ResponseCoefficients& out, bool filter, bool formants, bool gain) const {
    filterResponse(modulated_, sampleRate_, out, filter, formants, gain, applied_);
}

void Engine::updateModulation(bool force) {
    if (wideVectors_) updateModulationWide(force);
    else updateModulationAt<false>(force);
}

// The AVX copy, like the first pass's: the same operations (no FMA), in fewer instructions.
[[gnu::target("avx")]] void Engine::updateModulationWide(bool force) { updateModulationAt<true>(force); }

template <bool Wide>
[[gnu::always_inline]] inline void Engine::updateModulationAt(bool force) {
    if (vowelRestart_) {
        vowelRestart_ = false;
        if (!force) {
            restartRamp_ = true;
            rampBlocks_ = static_cast<int>(std::ceil(sampleRate_ * kRestartRampSeconds / kRampBlock));
            blockCounter_ = 0;
        }
    }

    bool moved = false;
    bool stillMoving = false;
    bool anyActive = false;
    bool newFilter = false;
    bool newFormant = false;
    bool newGain = false;
    const VowelSteps& steps = vowelSteps_;
    // Inside a ramp block (past its first sample, before its last, outside a vowel restart)
    // with every control settled, only the LFO and the envelope move the targets, and the ramp
    // reads them at the block's edges: only Formant Mix (read every sample) and the vowel (its
    // steps and glide) are needed now.
    // The smoothers are looked at only after a new target, until all of them have arrived.
    bool settled = !force && blockCounter_ > 1 && rampBlocks_ == 0 && !restartRamp_;
    if (settled && controlsMoving_) {
        bool arrived = true;
        for (int t = 0; arrived && t < kShapingTargets; ++t) {
            const auto i = static_cast<std::size_t>(t);
            arrived = base_[i].settled() && lfoDepth_[i].settled() && envDepth_[i].settled();
        }
        controlsMoving_ = !arrived;
    }
    settled = settled && !controlsMoving_;
    if (settled && !(steps.active && steps.hasVowel) && applied_.fraction == 1.0 && applied_.currentOctave == 0.0) {
        // No vowel steps and no glide left to end: the loop below would only set Formant Mix and
        // the vowel's value (at rest, or following its depths, flagging the formants for the
        // ramp's next block), then move the ramp.
        const std::size_t m = kFormantMixTarget;
        const bool active = lfoDepth_[m].current > 0.0f || envDepth_[m].current != 0.0f;
        const float base = base_[m].current;
        modulated_[m] = active ? modulate(base, lfoValue(), lfoDepth_[m].current, envelope_.value, envDepth_[m].current) : base;
        const std::size_t v = kVowelTarget;
        const bool vowelActive = lfoDepth_[v].current > 0.0f || envDepth_[v].current != 0.0f;
        const float vowelBase = base_[v].current;
        const float vowel = vowelActive ? modulate(vowelBase, lfoValue(), lfoDepth_[v].current, envelope_.value,
                                                   envDepth_[v].current)
                                        : vowelBase;
        if (vowel != modulated_[v]) {
            modulated_[v] = vowel;
            pendingFormant_ = true;
            coefficientsPending_ = true;
        }
        modulationActive_ = modulationActive_ || active || vowelActive;
        --blockCounter_;
        for (std::size_t c = 0; c < coefficients_.size(); ++c) coefficients_[c] += increments_[c];
        modulationSettled_ = !coefficientsPending_ && !rampRunning_ && !restartRamp_ && !pendingFilter_ &&
                             !pendingFormant_ && !pendingGain_;
        deriveRunningCoefficientsAt<Wide>();
        return;
    }
    anyActive = settled && modulationActive_;
    // Once every shaping control has arrived, none of their smoothers needs a look until a new
    // target (which sets controlsMoving_ again).
    const bool smoothersAtRest = !controlsMoving_;
    // One target's update; inlined, so that the per-sample pair below gets copies for its two.
    auto updateTarget = [&](const int t) __attribute__((always_inline)) {
        const auto i = static_cast<std::size_t>(t);
        Smoother& base = base_[i];
        Smoother& lfoDepth = lfoDepth_[i];
        Smoother& envDepth = envDepth_[i];
        if (!smoothersAtRest && (!base.settled() || !lfoDepth.settled() || !envDepth.settled())) {
            base.step();
            lfoDepth.step();
            envDepth.step();
            moved = true;
            if (!base.settled() || !lfoDepth.settled() || !envDepth.settled()) stillMoving = true;
        }
        const bool active = lfoDepth.current > 0.0f || envDepth.current != 0.0f;
        anyActive = anyActive || active;
        const bool stepping = t == kVowelTarget && steps.active && steps.hasVowel;
        const float b = stepping ? steps.currentPosition : base.current;
        auto withDepths = [&](float x) {
            return active ? modulate(x, lfoValue(), lfoDepth.current, envelope_.value, envDepth.current) : x;
        };
        const float value = withDepths(b);

        // Without steps the applied glide only has to end: nothing to do once it has.
        if (t == kVowelTarget && (stepping || applied_.fraction != 1.0 || applied_.currentOctave != 0.0)) {
            VowelGlide glide = applied_;
            if (stepping) {
                glide.fraction = steps.glideProgress;
                const bool done = glide.fraction >= 1.0;
                if (!done) glide.previousVowel = withDepths(steps.previousPosition);
                glide.currentOctave = steps.currentOctave;
                if (!done) glide.previousOctave = steps.previousOctave;
            } else {
                glide.fraction = 1.0;
                glide.currentOctave = 0.0;
            }
            if (glide.previousVowel != applied_.previousVowel || glide.fraction != applied_.fraction ||
                glide.previousOctave != applied_.previousOctave || glide.currentOctave != applied_.currentOctave) {
                applied_ = glide;
                newFormant = true;
            }
        }

        if (value != modulated_[i]) {
            modulated_[i] = value;
            if (isFilterTarget(t)) newFilter = true;
            else if (t == kFormantGainTarget) newGain = true;
            else if (t != kFormantMixTarget) newFormant = true;
        }
    };
    if (settled) {
        updateTarget(kFormantMixTarget);
        updateTarget(kVowelTarget);
    } else if (!force && smoothersAtRest && quietTargetsKnown_) {
        // A quiet target's update changes nothing: skip it.
        for (unsigned left = kAllShapingTargets & ~quietTargets_; left != 0; left &= left - 1) {
            updateTarget(std::countr_zero(left));
        }
    } else {
        for (int t = 0; t < kShapingTargets; ++t) updateTarget(t);
        quietTargetsKnown_ = false;
        if (smoothersAtRest) {
            // Every target was just updated with its smoothers at rest: those without a depth
            // (but the vowel, which steps and glides) now hold their base and stay there until
            // a new target moves a smoother.
            quietTargets_ = 0;
            for (int t = 0; t < kShapingTargets; ++t) {
                const auto i = static_cast<std::size_t>(t);
                const bool active = lfoDepth_[i].current > 0.0f || envDepth_[i].current != 0.0f;
                if (t != kVowelTarget && !active && modulated_[i] == base_[i].current) quietTargets_ |= 1u << t;
            }
            quietTargetsKnown_ = true;
        }
    }
    pendingFilter_ = pendingFilter_ || newFilter;
    pendingFormant_ = pendingFormant_ || newFormant;
    pendingGain_ = pendingGain_ || newGain;
    modulationActive_ = anyActive;

    auto clearPending = [&] {
        pendingFilter_ = pendingFormant_ = pendingGain_ = false;
        coefficientsPending_ = false;
        rampRunning_ = false;
        increments_.fill(0.0f);
    };

    if (force || (moved && !restartRamp_)) {
        // A control being smoothed (or a forced update): exact coefficients every sample.
        response(coefficients_, force || pendingFilter_, force || pendingFormant_, force || pendingGain_);
        clearPending();
        blockCounter_ = 0;
        rampBlocks_ = 0;
        restartRamp_ = false;
    } else {
        // LFO and envelope movement, or a vowel restart: linear ramps in blocks of 16 samples.
        if (newFilter || newFormant || newGain) coefficientsPending_ = true;
        if (blockCounter_ == 0) {
            ResponseCoefficients target = coefficients_;
            response(target, pendingFilter_, pendingFormant_, pendingGain_);
            const float samples = static_cast<float>(kRampBlock * std::max(1, rampBlocks_));
            for (std::size_t c = 0; c < target.size(); ++c) increments_[c] = (target[c] - coefficients_[c]) / samples;
            rampRunning_ = true;
            if (rampBlocks_ > 0) --rampBlocks_;
            blockCounter_ = kRampBlock;
        }
        --blockCounter_;
        for (std::size_t c = 0; c < coefficients_.size(); ++c) coefficients_[c] += increments_[c];
        if (blockCounter_ == 0 && rampBlocks_ == 0) {
            if (rampRunning_) {
                // The ramp ends on the exact values once nothing moves any more.
                if (!anyActive && !moved) response(coefficients_, pendingFilter_, pendingFormant_, pendingGain_);
                clearPending();
            }
            restartRamp_ = false;
        }
    }

    modulationSettled_ = !stillMoving && !coefficientsPending_ && !rampRunning_ && !restartRamp_ &&
                         !pendingFilter_ && !pendingFormant_ && !pendingGain_;
    deriveRunningCoefficientsAt<Wide>();
}

[[gnu::noinline]] void Engine::deriveRunningCoefficients() {
    if (wideVectors_) deriveRunningCoefficientsWide();
    else deriveRunningCoefficientsAt<false>();
}

[[gnu::target("avx")]] void Engine::deriveRunningCoefficientsWide() { deriveRunningCoefficientsAt<true>(); }

template <bool Wide>
[[gnu::always_inline]] inline void Engine::deriveRunningCoefficientsAt() {
    // Each group is derived again only when its inputs moved (a ramp moves them every sample,
    // a settled group never), so the result is the same as deriving every call.
    const float g = coefficients_[kCutoffG];
    const float k = coefficients_[kDamping];
    const float drive = coefficients_[kDrive];
    const Float4 filterFrom(g, k, drive, static_cast<float>(firstFactor_));
    if (!sameBits(filterFrom, svfDerivedFrom_)) {
        svfDerivedFrom_ = filterFrom;
        if (sameBits(filterFrom, svfAheadFrom_)) svf_ = svfAhead_;
        else svf_ = Wide ? svfCoefficientsWide(g, k, drive, firstFactor_) : svfCoefficients(g, k, drive, firstFactor_);
        svfLanes_.setCoefficients(svf_);
        lowAllpassCoefficient_ = g / (1.0f + g);
    }
    // g1, g2, g3 and kf lie next to each other in the coefficient record.
    static_assert(kFormantG2 == kFormantG1 + 1 && kFormantG3 == kFormantG1 + 2 && kFormantDamping == kFormantG1 + 3);
    const Float4 formantFrom = Float4::load(coefficients_.data() + kFormantG1);
    if (!sameBits(formantFrom, formantDerivedFrom_)) {
        formantDerivedFrom_ = formantFrom;
        // Lanes g1, g2, g3 (kf's lane unused), then spread to the peaks' lanes.
        const Float4 kf(coefficients_[kFormantDamping]);
        const Float4 d = Float4(1.0f) / ((formantFrom + kf) * formantFrom + Float4(1.0f));
        formantG_[0] = doubleLanes01(formantFrom);
        formantG_[1] = doubleLane2(formantFrom);
        formantD_[0] = doubleLanes01(d);
        formantD_[1] = doubleLane2(d);
    }
}

template <bool Wide>
void Engine::deriveAhead() {
    // The ramp's next step adds the increments in float, as this addition does: the same bits.
    const Float4 step(increments_[kCutoffG], increments_[kDamping], increments_[kDrive], 0.0f);
    const Float4 next = svfDerivedFrom_ + step;
    if (sameBits(next, svfAheadFrom_)) return;
    svfAheadFrom_ = next;
    alignas(16) float in[4];
    next.store(in);
    svfAhead_ = Wide ? svfCoefficientsWide(in[0], in[1], in[2], firstFactor_)
                     : svfCoefficients(in[0], in[1], in[2], firstFactor_);
}

template void Engine::deriveAhead<false>();
template void Engine::deriveAhead<true>();

}  // namespace formant
