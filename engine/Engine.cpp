#include "engine/Engine.h"

#include "engine/LfoShape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace formant {
namespace {

// Input guard: infinities and NaN become silence, anything else stays within +-100000.
float guardSample(float x) {
    if (!std::isfinite(x)) return 0.0f;
    return std::clamp(x, -100000.0f, 100000.0f);
}

double dcBlockerCoefficient(int factor, double sampleRate) {
    // A 5 Hz one-pole at the oversampled rate: 1 - exp(-2 pi 5 / rate).
    return 1.0 - std::exp(-10.0 * std::numbers::pi / (factor * sampleRate));
}

}  // namespace

Engine::Engine() = default;

bool Engine::prepare(double sampleRate) {
    if (!std::isfinite(sampleRate) || sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate) return false;
    const double sr = sampleRate;
    sampleRate_ = sr;

    // Control smoothers: 20 ms, the Cutoff 15 ms, all starting at their targets.
    for (std::size_t t = 0; t < base_.size(); ++t) {
        base_[t].snap();
        base_[t].setTime(sr, t == 0 ? 0.015 : 0.020);
        lfoDepth_[t].snap();
        lfoDepth_[t].setTime(sr, 0.020);
        envDepth_[t].snap();
        envDepth_[t].setTime(sr, 0.020);
    }

    // Envelope follower: 3 ms attack, linear release over the Env Release time.
    envelope_.releaseSeconds = std::max(0.001, envelope_.releaseSeconds);
    envelope_.sampleRate = sr;
    envelope_.attackCoefficient = static_cast<float>(1.0 - std::exp(-1.0 / (sr * 0.003)));
    envelope_.releaseStep = static_cast<float>(1.0 / (envelope_.releaseSeconds * sr));
    envelope_.value = 0.0f;

    for (Smoother* s : {&mix_, &outputLevel_}) {
        s->snap();
        s->setTime(sr, 0.020);
    }
    bypass_.snap();
    bypass_.setTime(sr, 0.005);
    for (Smoother* s : {&filterModeWeight_[0], &filterModeWeight_[1], &filterModeWeight_[2], &filterBypass_,
                        &formantBypass_, &filterBite_, &sub_}) {
        s->snap();
        s->setTime(sr, 0.010);
    }

    lfo_.shape.rampLengthSamples = std::max(1.0, sr * 0.002);  // the LFO's reset ramp: 2 ms

    // Limiter look-ahead: 1.5 ms.
    lookahead_ = static_cast<std::uint32_t>(std::max(1.0, std::round(sr * 0.0015)));
    // Bypass delay: the wet path's L - 1 + 37 samples, plus the slot being written.
    bypassDelay_.assign(lookahead_ + kChainLatency, std::array<float, 2>{0.0f, 0.0f});

    firstFactor_ = secondFactor_ = normaliseOversamplingFactor(requestedFactor_);
    dcCoefficient_ = dcBlockerCoefficient(firstFactor_, sr);

    // Sub split: TPT state-variable sections at 110 Hz with damping sqrt 2.
    const double g = std::tan(110.0 * std::numbers::pi / sr);
    subA1_ = 1.0 / (1.0 + g * (g + std::numbers::sqrt2));
    subA2_ = g * subA1_;
    subA3_ = g * subA2_;

    fadeLevel_ = 1.0f;
    fadeStep_ = static_cast<float>(1.0 / (sr * 0.002));  // 2 ms fades on a factor change

    transport_.beatsPerSample = transport_.tempoBpm / 60.0 / sr;

    reset();

    lfo_.value = static_cast<float>(lfoShape(lfo_.shape, transport_.positionBeats, transport_.beatsPerSample));
    lfo_.expectedPosition = transport_.positionBeats;
    lfo_.jumpOffset = 0.0f;
    lfo_.resetPending = false;
    if (vowelSteps_.active) updateVowelSequence();
    vowelRestart_ = false;
    updateModulation(true);
    return true;
}

void Engine::reset() {
    for (auto& channel : filterState_) std::fill(std::begin(channel), std::end(channel), 0.0f);
    for (auto& peak : formantState_)
        for (auto& channel : peak) std::fill(std::begin(channel), std::end(channel), 0.0f);

    repeater_.silence();

    for (Oversampler& os : firstPass_) os.clear();
    for (Oversampler& os : secondPass_) os.clear();
    for (Ring& r : firstDry_) r.clear();
    for (Ring& r : secondDry_) r.clear();
    for (Ring& r : lowBand_) r.clear();

    std::fill(bypassDelay_.begin(), bypassDelay_.end(), std::array<float, 2>{0.0f, 0.0f});
    bypassIndex_ = 0;
    std::fill(std::begin(dryAllpass_), std::end(dryAllpass_), 0.0f);
    std::fill(std::begin(bandAllpass_), std::end(bandAllpass_), 0.0f);
    std::fill(std::begin(dcState_), std::end(dcState_), 0.0);

    for (auto& channel : subState_) std::fill(std::begin(channel), std::end(channel), 0.0);
    std::fill(std::begin(lowAllpass_), std::end(lowAllpass_), 0.0f);
    subCleared_ = true;

    envelope_.value = 0.0f;
    gainReductionMin_ = 1.0f;

    if (!transport_.running) {
        transport_.originBeats = transport_.positionBeats;
        transport_.barStartBeats = 0.0;
    }
    gridRestart_ = transport_.running;
    restartGrid();
}

void Engine::stepOversamplingFade() {
    if (requestedFactor_ == firstFactor_) {
        if (fadeLevel_ < 1.0f) fadeLevel_ = std::min(1.0f, fadeLevel_ + fadeStep_);
        return;
    }
    fadeLevel_ = std::max(0.0f, fadeLevel_ - fadeStep_);
    if (fadeLevel_ > 0.0f) return;
    firstFactor_ = secondFactor_ = requestedFactor_;
    for (Oversampler& os : firstPass_) os.clear();
    for (Oversampler& os : secondPass_) os.clear();
    dcCoefficient_ = dcBlockerCoefficient(firstFactor_, sampleRate_);
    // Stay below 0 (silent) while the cleared chain fills, then fade in.
    fadeLevel_ = -static_cast<float>(Oversampler::kLatency) * fadeStep_;
}

void Engine::render(const float* const* input, float* const* output, std::uint32_t firstFrame,
                    std::uint32_t endFrame) {
    for (std::uint32_t i = firstFrame; i < endFrame; ++i) {
        const float x[2] = {guardSample(input[0][i]), guardSample(input[1][i])};
        stepLfo();
        stepEnvelope(x[0], x[1]);
        if (vowelSteps_.active) updateVowelSequence();

        const double step = transport_.beatsPerSample;
        transport_.positionBeats += step;
        transport_.beatsSinceTransportCall += step;
        beatsSinceTrigger_ += step;
        checkLoopWrap();
        if (!modulationSettled_ || modulationActive_) updateModulation(false);

        stepOversamplingFade();

        // Latency-matched dry path: the pair leaving the delay is L - 1 + 37 samples old.
        float delayed[2] = {x[0], x[1]};
        if (!bypassDelay_.empty()) {
            bypassDelay_[bypassIndex_] = {x[0], x[1]};
            bypassIndex_ = bypassIndex_ + 1 == bypassDelay_.size() ? 0 : bypassIndex_ + 1;
            delayed[0] = bypassDelay_[bypassIndex_][0];
            delayed[1] = bypassDelay_[bypassIndex_][1];
        }
        output[0][i] = delayed[0];
        output[1][i] = delayed[1];
    }
}

void Engine::stepLfo() {
    const double position = transport_.positionBeats;
    const double bps = transport_.beatsPerSample;
    const float raw = static_cast<float>(lfoShape(lfo_.shape, position, bps));
    if (lfo_.resetPending || std::fabs(position - lfo_.expectedPosition) > 0.25 * bps) {
        // A new rate or a transport jump: glide from where the LFO was to the new phase.
        lfo_.jumpOffset = lfo_.value - raw;
        lfo_.resetPending = false;
        lfo_.offsetStep = static_cast<float>(std::fabs(lfo_.jumpOffset) / lfo_.shape.rampLengthSamples);
    } else if (lfo_.jumpOffset > 0.0f) {
        lfo_.jumpOffset = std::max(0.0f, lfo_.jumpOffset - lfo_.offsetStep);
    } else if (lfo_.jumpOffset < 0.0f) {
        lfo_.jumpOffset = std::min(0.0f, lfo_.jumpOffset + lfo_.offsetStep);
    }
    lfo_.value = raw + lfo_.jumpOffset;
    lfo_.expectedPosition = position + bps;
}

void Engine::stepEnvelope(float left, float right) {
    // Level on a 48 dB scale: -48 dBFS and below give 0, 0 dBFS gives 1.
    const float peak = std::max(std::fabs(left), std::fabs(right));
    const float e = peak <= 0.000001f ? 0.0f : std::clamp(1.0f + 20.0f * std::log10(peak) / 48.0f, 0.0f, 1.0f);
    if (e > envelope_.value) {
        envelope_.value += (e - envelope_.value) * envelope_.attackCoefficient;
    } else {
        envelope_.value = std::max(e, envelope_.value - envelope_.releaseStep);
    }
}

bool Engine::patternHit(std::int64_t step) const {
    if (repeatPattern_ == 0) return false;
    const double t = static_cast<double>(step) * gridStepBeats_ - transport_.barStartBeats;
    const double bar = transport_.beatsPerBar;
    const double d = t - std::floor(t / bar) * bar;
    double position = std::fmod(std::floor(12.0 * d + 0.000001), 48.0);  // 12 grid positions a beat
    if (!std::isfinite(position)) position = 0.0;
    if (position < 0.0) position += 48.0;
    return (repeatPattern_ >> static_cast<unsigned>(position)) & 1u;
}

void Engine::setVowelSteps(std::uint64_t pattern) {
    pattern &= (std::uint64_t{1} << 48) - 1;
    bool anyVowel = false;
    for (int slot = 0; slot < 16; ++slot) {
        const unsigned code = static_cast<unsigned>((pattern >> (3 * slot)) & 7u);
        if (code >= 1 && code <= 5) anyVowel = true;
    }
    const bool active = anyVowel && !vowelSteps_.bypass;
    if (pattern != vowelSteps_.pattern || active != vowelSteps_.active) vowelRestart_ = true;
    vowelSteps_.pattern = pattern;
    vowelSteps_.active = active;
    vowelSteps_.currentStep = -1;
    modulationSettled_ = false;
}

void Engine::setBeatsPerBar(double beats) {
    if (std::isfinite(beats) && beats > 0.0) transport_.beatsPerBar = beats;
}

void Engine::setBarStart(double beats) {
    if (std::isfinite(beats)) transport_.barStartBeats = beats;
}

}  // namespace formant
