#include "engine/Engine.h"

#include "engine/LfoShape.h"
#include "engine/ModTargets.h"
#include "engine/RepeatGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>

namespace formant {
namespace {

// Input guard: infinities and NaN become silence, anything else stays within +-100000.
float guardSample(float x) {
    if (!std::isfinite(x)) return 0.0f;
    return std::clamp(x, -100000.0f, 100000.0f);
}

// guardSample on four samples at once.
Float4 guardFour(Float4 x) {
    const __m128 finite = _mm_cmplt_ps(abs(x).v, _mm_set1_ps(std::numeric_limits<float>::infinity()));
    const __m128 held = _mm_min_ps(_mm_max_ps(x.v, _mm_set1_ps(-100000.0f)), _mm_set1_ps(100000.0f));
    return Float4(_mm_and_ps(finite, held));
}

constexpr double kSubSplitHz = 110.0;

// The envelope follower's levels of frames first .. first + 3 (those before end), from the
// guarded input: on a 48 dB scale, -48 dBFS and below give 0, 0 dBFS gives 1. Four at once.
// Inlined into both render loops (GCC made it a call once it had two).
[[gnu::always_inline]] inline void envelopeLevels(const float* const* input, std::uint32_t first, std::uint32_t end,
                                                  float* levels) {
    Float4 left, right;
    if (end - first >= 4) {
        left = Float4::load(input[0] + first);
        right = Float4::load(input[1] + first);
    } else {
        float l[4] = {}, r[4] = {};
        for (std::uint32_t k = 0; first + k < end; ++k) {
            l[k] = input[0][first + k];
            r[k] = input[1][first + k];
        }
        left = Float4::load(l);
        right = Float4::load(r);
    }
    // |guardSample(x)|: 0 where x is not finite, else |x| held at 100000.
    const Float4 limit(100000.0f);
    const __m128 infinity = _mm_set1_ps(std::numeric_limits<float>::infinity());
    const Float4 a = abs(left);
    const Float4 b = abs(right);
    const Float4 guardedLeft(_mm_and_ps(_mm_cmplt_ps(a.v, infinity), _mm_min_ps(a.v, limit.v)));
    const Float4 guardedRight(_mm_and_ps(_mm_cmplt_ps(b.v, infinity), _mm_min_ps(b.v, limit.v)));
    const Float4 peak(_mm_max_ps(guardedLeft.v, guardedRight.v));
    const Float4 level = Float4(1.0f) + Float4(20.0f) * log10Approx(peak) / Float4(48.0f);
    const __m128 held = _mm_min_ps(_mm_max_ps(level.v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    // At or below 1e-6 (silence included): 0.
    Float4(_mm_andnot_ps(_mm_cmple_ps(peak.v, _mm_set1_ps(0.000001f)), held)).store(levels);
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
    controlsMoving_ = true;
    renderControlsSettled_ = false;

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

    repeater_.prepare(sr);

    // Limiter look-ahead: 1.5 ms.
    lookahead_ = static_cast<std::uint32_t>(std::max(1.0, std::round(sr * 0.0015)));
    limiter_.prepare(lookahead_, sr);
    // Bypass delay: the wet path's L - 1 + 37 samples, plus the slot being written.
    bypassDelay_.assign(lookahead_ + kChainLatency, std::array<float, 2>{0.0f, 0.0f});

    firstFactor_ = secondFactor_ = normaliseOversamplingFactor(requestedFactor_);
    dcCoefficient_ = dcBlockerCoefficient(firstFactor_, sr);

    subSplit_ = SubSplitCoefficients::at(kSubSplitHz, sr);

    fadeLevel_ = 1.0f;
    fadeStep_ = static_cast<float>(1.0 / (sr * 0.002));  // 2 ms fades on a factor change

    transport_.beatsPerSample = transport_.tempoBpm / 60.0 / sr;

    reset();

    lfo_.value = static_cast<float>(lfoShape(lfo_.shape, transport_.positionBeats, transport_.beatsPerSample));
    lfo_.valueKnown = true;
    lfo_.expectedPosition = transport_.positionBeats;
    lfo_.jumpOffset = 0.0f;
    lfo_.resetPending = false;
    if (vowelSteps_.active) updateVowelSequence();
    vowelRestart_ = false;
    updateModulation(true);
    return true;
}

void Engine::clearChain() {
    clearFirstPass();
    clearFormantPeaks();
    repeater_.silence();
    limiter_.reset();
    clearSecondPass();
    firstDry_.clear();
    secondDry_.clear();
    clearSubSplit();
}

void Engine::clearSecondPass() {
    secondPass_.clear();
    dryAllpass_ = Float4();
}

void Engine::clearFirstPass() {
    firstPass_.clear();
    svfState_ = StereoSvfState{};
    dcState_ = Double2();
}

void Engine::clearFormantPeaks() { formantState_.fill(FormantPeakState{}); }

void Engine::reset() {
    clearChain();
    std::fill(bypassDelay_.begin(), bypassDelay_.end(), std::array<float, 2>{0.0f, 0.0f});
    bypassIndex_ = 0;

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
    firstPass_.clear();
    secondPass_.clear();
    dcCoefficient_ = dcBlockerCoefficient(firstFactor_, sampleRate_);
    deriveRunningCoefficients();
    // Stay below 0 (silent) while the cleared chain fills, then fade in.
    fadeLevel_ = -static_cast<float>(Oversampler::kLatency) * fadeStep_;
}

void Engine::render(const float* const* input, float* const* output, std::uint32_t firstFrame,
                    std::uint32_t endFrame) {
    if (lookahead_ == 0) {
        // Not prepared: no rate, no coefficients. The guarded input passes through.
        for (std::uint32_t i = firstFrame; i < endFrame; ++i) {
            output[0][i] = guardSample(input[0][i]);
            output[1][i] = guardSample(input[1][i]);
        }
        return;
    }
    if (blockPaths_) {
        if (bypassStage_.sleeping(bypass_)) {
            renderBypassed(input, output, firstFrame, endFrame);
            return;
        }
        if (steady()) {
            renderSteady(input, output, firstFrame, endFrame);
            return;
        }
    }
    renderFrames(input, output, firstFrame, endFrame);
}

void Engine::renderFrames(const float* const* input, float* const* output, std::uint32_t firstFrame,
                          std::uint32_t endFrame) {
    if (wideVectors_) renderFramesWide(input, output, firstFrame, endFrame);
    else renderFramesNarrow(input, output, firstFrame, endFrame);
}

// Both copies take in every call the loop makes (flatten): no calls per frame into the stages, and
// in the AVX copy the stages run in AVX too. Functions marked noinline stay calls.
[[gnu::flatten]] void Engine::renderFramesNarrow(const float* const* input, float* const* output,
                                                 std::uint32_t firstFrame, std::uint32_t endFrame) {
    renderFramesAt(input, output, firstFrame, endFrame);
}

// The same operations in AVX's three-operand encoding; no FMA, so every result keeps its bits.
[[gnu::target("avx"), gnu::flatten]] void Engine::renderFramesWide(const float* const* input,
                                                                   float* const* output,
                                                                   std::uint32_t firstFrame,
                                                                   std::uint32_t endFrame) {
    renderFramesAt(input, output, firstFrame, endFrame);
}

[[gnu::always_inline]] inline void Engine::renderFramesAt(const float* const* input, float* const* output,
                                                          std::uint32_t firstFrame, std::uint32_t endFrame) {
    if (blockPaths_ && renderControlsSettled_ && !bypassStage_.sleeping(bypass_)) {
        // The render loop's own controls stay settled for the whole piece (only a parameter value
        // unsettles them), so the limiter, the Output Level and the Bypass go a chunk at a time
        // behind the frames: they read nothing the frames before them change.
        const float level = outputLevel_.current;
        const float b = bypass_.current;
        alignas(16) float x[2][kChunk];
        alignas(16) float out[2][kChunk];
        alignas(16) float chunkLevels[kChunk];
        for (std::uint32_t from = firstFrame; from < endFrame;) {
            const std::uint32_t n = std::min(endFrame - from, kChunk);
            // Settled, the Filter Mode stays; without a factor change under way, so does the factor.
            const FirstPassPath path = requestedFactor_ == firstFactor_ ? firstPassPath() : nullptr;
            // The chunk's input is read before any of its output is written.
            guardChunk(input, from, n, x);
            for (std::uint32_t k = 0; k < n; k += 4) envelopeLevels(input, from + k, from + n, chunkLevels + k);
            for (std::uint32_t k = 0; k < n; ++k) {
                const float frame[2] = {x[0][k], x[1][k]};
                float y[2];
                renderFrameToLimiter(true, frame, chunkLevels[k], path, y);
                out[0][k] = y[0];
                out[1][k] = y[1];
            }
            finishChunk(out, x, output, from, n, level, b);
            from += n;
        }
        return;
    }
    float levels[4];  // the envelope's levels of frames levelsFrom .. levelsFrom + 3
    std::uint32_t levelsFrom = firstFrame;
    bool levelsKnown = false;
    // Frames ahead are read early; output is written behind them, so input and output may still
    // be the same buffers.
    auto levelAt = [&](std::uint32_t i) __attribute__((always_inline)) {
        if (!levelsKnown || i - levelsFrom >= 4) {
            levelsFrom = i;
            levelsKnown = true;
            envelopeLevels(input, i, endFrame, levels);
        }
        return levels[i - levelsFrom];
    };
    for (std::uint32_t i = firstFrame; i < endFrame; ++i) {
        const float x[2] = {guardSample(input[0][i]), guardSample(input[1][i])};
        // Bypassed and settled: only the latency delay and the transport run.
        if (bypassStage_.sleeping(bypass_)) {
            if (history_) writeHistory();
            advancePosition();
            float delayed[2];
            delayBypass(x, delayed);
            output[0][i] = delayed[0];
            output[1][i] = delayed[1];
            continue;
        }
        // Waking: the chain starts empty and fills while the Bypass is held on.
        const bool settled = renderControlsSettled_;
        if (!settled && bypassStage_.wakes(bypass_, static_cast<int>(latency()))) clearChain();

        float out[2];
        renderFrameToLimiter(settled, x, levelAt(i), nullptr, out);

        limiter_.process(out[0], out[1], ceilingGain_);
        const float level = settled ? outputLevel_.current : outputLevel_.step();
        out[0] *= level;
        out[1] *= level;

        // Latency-matched dry path: the pair leaving the delay is L - 1 + 37 samples old.
        float delayed[2];
        delayBypass(x, delayed);
        const float b = settled ? bypass_.current : bypassStage_.step(bypass_);
        gainReductionMin_ = std::min(gainReductionMin_, (1.0f - b) * limiter_.outputGain() + b);
        output[0][i] = (1.0f - b) * out[0] + b * delayed[0];
        output[1][i] = (1.0f - b) * out[1] + b * delayed[1];
        if (!settled) renderControlsSettled_ = renderControlsAtRest();
    }
}

[[gnu::always_inline]] inline void Engine::renderFrameToLimiter(bool settled, const float (&x)[2], float envelopeLevel,
                                                                FirstPassPath path, float (&out)[2]) {
    stepLfo();
    stepEnvelope(envelopeLevel);
    if (history_) writeHistory();
    if (vowelSteps_.active) updateVowelSequence();
    if (repeatOn_) stepRepeatGrid();

    advancePosition();
    if (!modulationSettled_ || modulationActive_) updateModulation(false);

    // Sub split: the low band bypasses everything up to the limiter.
    float low[2] = {0.0f, 0.0f};
    float dry[2] = {x[0], x[1]};
    const float sub = settled ? sub_.current : sub_.step();
    splitSub(x, low, dry);

    float r[2];
    renderRepeat(x, r, settled);
    if (sub > 0.0f) highPassRepeat(r, sub);

    stepOversamplingFade();
    if (!settled && formantStage_.wakes(formantBypass_, 0)) clearFormantPeaks();
    const float formantBypass = settled ? formantBypass_.current : formantStage_.step(formantBypass_);
    if (!settled && filterStage_.wakes(filterBypass_, Oversampler::kLatency)) clearFirstPass();
    const float filterBypass = settled ? filterBypass_.current : filterStage_.step(filterBypass_);
    const float bite = settled ? filterBite_.current : filterBite_.step();
    if (bite > 0.0f) {
        bite_.setDrive(coefficients_[kDrive]);
    } else {
        dcState_ = Double2();
    }
    if (!settled) {
        const SvfWeights weights{filterModeWeight_[0].step(), filterModeWeight_[1].step(), filterModeWeight_[2].step()};
        if (weights.lowpass != svfWeights_.lowpass || weights.highpass != svfWeights_.highpass ||
            weights.bandpass != svfWeights_.bandpass) {
            svfWeights_ = weights;
            svfLanes_.setWeights(weights);
        }
    }

    // Wet: Bite and filter oversampled, then the formant peaks.
    const float formantMix = (1.0f - formantBypass) * modulated_[kFormantMixTarget];
    float wet[2];
    firstPassWith(path ? path : firstPassPath(), r, bite, filterBypass, wet);
    formantPeaks(formantMix, wet);
    if (!std::isfinite(wet[0]) || !std::isfinite(wet[1])) {
        clearWetState();
        wet[0] = wet[1] = 0.0f;
    }

    // Mix at 1 puts the dry path to sleep; it refills before the Mix moves again.
    if (!settled && dryStage_.wakes(mix_, Oversampler::kLatency)) clearSecondPass();
    const float mix = settled ? mix_.current : dryStage_.step(mix_);
    // The dry substitutes take over while the wet chain fades on a factor change.
    const float fade = std::max(0.0f, fadeLevel_);
    const float substitute = (1.0f - filterBypass) * (1.0f - fade) + filterBypass;
    float dryValue[2];
    secondPass(dry, substitute, dryValue);
    float lowDelayed[2];
    if (!subCleared_) lowBand_.process(low, lowDelayed);
    for (int c = 0; c < 2; ++c) {
        out[c] = (1.0f - mix) * dryValue[c] + mix * wet[c];
        if (!subCleared_) {
            const float b = lowDelayed[c];
            float& la = lowAllpass_[c];
            const float w = (b - la) * lowAllpassCoefficient_;
            const float l = w + la;
            la = l + w;
            const float lap = 2.0f * l - b;
            out[c] += lap + (b - lap) * substitute;
        }
    }
}

bool Engine::steady() const {
    return renderControlsSettled_ && modulationSettled_ && !modulationActive_ && !vowelSteps_.active &&
           !repeatOn_ && !repeater_.sounding() && requestedFactor_ == firstFactor_ && fadeLevel_ == 1.0f &&
           subCleared_ && sub_.current <= 0.0f;
}

void Engine::guardChunk(const float* const* input, std::uint32_t from, std::uint32_t frames, float (*x)[kChunk]) {
    std::uint32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        for (int c = 0; c < 2; ++c) guardFour(Float4::load(input[c] + from + i)).store(x[c] + i);
    }
    for (; i < frames; ++i) {
        x[0][i] = guardSample(input[0][from + i]);
        x[1][i] = guardSample(input[1][from + i]);
    }
}

void Engine::renderSteady(const float* const* input, float* const* output, std::uint32_t firstFrame,
                          std::uint32_t endFrame) {
    if (wideVectors_) renderSteadyWide(input, output, firstFrame, endFrame);
    else renderSteadyNarrow(input, output, firstFrame, endFrame);
}

// Like the frame loop, twice, each copy with the stages it calls per frame built in.
[[gnu::flatten]] void Engine::renderSteadyNarrow(const float* const* input, float* const* output,
                                                 std::uint32_t firstFrame, std::uint32_t endFrame) {
    renderSteadyAt(input, output, firstFrame, endFrame);
}

[[gnu::target("avx"), gnu::flatten]] void Engine::renderSteadyWide(const float* const* input, float* const* output,
                                                                   std::uint32_t firstFrame, std::uint32_t endFrame) {
    renderSteadyAt(input, output, firstFrame, endFrame);
}

[[gnu::always_inline]] inline void Engine::renderSteadyAt(const float* const* input, float* const* output,
                                                          std::uint32_t firstFrame, std::uint32_t endFrame) {
    // What the loop in render reads from its settled controls, the same for every frame.
    const float bite = filterBite_.current;
    const float filterBypass = filterBypass_.current;
    const float formantMix = (1.0f - formantBypass_.current) * modulated_[kFormantMixTarget];
    const float mix = mix_.current;
    const float fade = std::max(0.0f, fadeLevel_);
    const float substitute = (1.0f - filterBypass) * (1.0f - fade) + filterBypass;
    const float level = outputLevel_.current;
    const float b = bypass_.current;
    if (bite > 0.0f) {
        bite_.setDrive(coefficients_[kDrive]);
    } else {
        dcState_ = Double2();
    }
    // The factor, the mode and the vector width stay as they are while steady.
    const FirstPassPath path = firstPassPath();
    alignas(16) float x[2][kChunk];
    alignas(16) float wet[2][kChunk];
    alignas(16) float out[2][kChunk];
    alignas(16) float levels[kChunk];
    for (std::uint32_t from = firstFrame; from < endFrame;) {
        std::uint32_t n = std::min(endFrame - from, kChunk);
        // The chunk's input is read before any of its output is written.
        guardChunk(input, from, n, x);
        for (std::uint32_t k = 0; k < n; k += 4) envelopeLevels(input, from + k, from + n, levels + k);

        // Wet: the Repeat passes the input (no voice sounds), then the first pass and the peaks.
        // A wet value that leaves the numbers ends the chunk at its frame.
        std::uint32_t tripped = n;
        if (filterStage_.asleep && formantStage_.asleep && firstDry_.finite()) {
            // Both asleep: the wet value is the delayed input, and every value is a number.
            for (std::uint32_t i = 0; i < n; ++i) {
                wet[0][i] = x[0][i] + 0.0f;
                wet[1][i] = x[1][i] + 0.0f;
            }
            firstDry_.processBlock(wet[0], wet[1], wet[0], wet[1], static_cast<int>(n));
        } else if (firstFactor_ == 1 && !filterStage_.asleep) {
            tripped = svfLanes_.withHighpass ? wetChunkAtBase<true>(x, n, bite, filterBypass, formantMix, wet)
                                             : wetChunkAtBase<false>(x, n, bite, filterBypass, formantMix, wet);
            if (tripped < n) n = tripped + 1;
        } else {
            for (std::uint32_t i = 0; i < n; ++i) {
                const float r[2] = {x[0][i] + 0.0f, x[1][i] + 0.0f};
                float y[2];
                firstPassWith(path, r, bite, filterBypass, y);
                formantPeaks(formantMix, y);
                if (!std::isfinite(y[0]) || !std::isfinite(y[1])) {
                    clearFirstPass();
                    clearFormantPeaks();
                    y[0] = y[1] = 0.0f;
                    tripped = i;
                    n = i + 1;
                }
                wet[0][i] = y[0];
                wet[1][i] = y[1];
            }
        }

        stepControls(levels, n);

        // Dry, the Mix, the limiter, the Output Level and the Bypass.
        if (dryStage_.asleep) {
            secondDry_.processBlock(x[0], x[1], out[0], out[1], static_cast<int>(n));
            if (tripped < n) secondPass_.clear();
            const float dryShare = (1.0f - mix) * 0.0f;
            std::uint32_t i = 0;
            for (; i + 4 <= n; i += 4) {
                for (int c = 0; c < 2; ++c) (Float4(dryShare) + Float4(mix) * Float4::load(wet[c] + i)).store(out[c] + i);
            }
            for (; i < n; ++i) {
                out[0][i] = dryShare + mix * wet[0][i];
                out[1][i] = dryShare + mix * wet[1][i];
            }
        } else {
            for (std::uint32_t i = 0; i < n; ++i) {
                if (i == tripped) secondPass_.clear();
                const float dry[2] = {x[0][i], x[1][i]};
                float dryValue[2];
                secondPass(dry, substitute, dryValue);
                out[0][i] = (1.0f - mix) * dryValue[0] + mix * wet[0][i];
                out[1][i] = (1.0f - mix) * dryValue[1] + mix * wet[1][i];
            }
        }
        finishChunk(out, x, output, from, n, level, b);
        from += n;
    }
}

namespace {

// Bite mixed into a frame (lanes 0 and 1 of in) by bite: its shaped frame through the DC blocker
// (state dc), in f64 for both channels at once.
[[gnu::always_inline]] inline Float4 mixBite(Float4 in, Double2 shapedFrame, Double2& dc, Double2 coefficient,
                                             Float4 biteLanes) {
    dc = dc + (shapedFrame - dc) * coefficient;
    const Float4 blocked(_mm_cvtpd_ps((shapedFrame - dc).v));
    return in + (blocked - in) * biteLanes;
}

}  // namespace

template <bool WithHighpass>
[[gnu::always_inline]] inline std::uint32_t Engine::wetChunkAtBase(const float (*x)[kChunk], std::uint32_t frames,
                                                                   float bite, float filterBypass, float formantMix,
                                                                   float (*wet)[kChunk]) {
    // Frames interleaved (left, right) from here to the peaks.
    alignas(16) float in[2 * kChunk];
    alignas(16) float dry[2 * kChunk];
    std::uint32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        const Float4 left = Float4::load(x[0] + i) + Float4(0.0f);
        const Float4 right = Float4::load(x[1] + i) + Float4(0.0f);
        Float4(_mm_unpacklo_ps(left.v, right.v)).store(in + 2 * i);
        Float4(_mm_unpackhi_ps(left.v, right.v)).store(in + 2 * i + 4);
    }
    for (; i < frames; ++i) {
        in[2 * i] = x[0][i] + 0.0f;
        in[2 * i + 1] = x[1][i] + 0.0f;
    }
    // Kept to rewind the dry delay to a frame whose wet value leaves the numbers.
    const ChainDelay dryBefore = firstDry_;
    firstDry_.processFrames(in, dry, static_cast<int>(frames));

    // Bite and filter, as biteAndFilterBody at factor 1, and in the same loop the peaks on the
    // frame the filter's delay gives out: its held frames, then the filter's own.
    constexpr std::uint32_t kDelay = Oversampler::kLatency;
    alignas(16) float delayed[2 * (kDelay + kChunk)];
    firstPass_.peekAtBase(delayed);
    StereoSvfState state = svfState_;
    Double2 dc = dcState_;
    const float level = std::max(0.0f, fadeLevel_);
    auto frameLoop = [&](auto withBite) __attribute__((always_inline)) -> std::uint32_t {
        const Double2 coefficient(dcCoefficient_);
        const Float4 biteLanes(bite);
        for (std::uint32_t j = 0; j < frames; ++j) {
            Float4 v = Float4::loadLow(in + 2 * j);
            if constexpr (decltype(withBite)::value) {
                v = mixBite(v, Double2(_mm_cvtps_pd(bite_.shape(v).v)), dc, coefficient, biteLanes);
            }
            svfStep<WithHighpass>(svfLanes_, state, v).storeLow(delayed + 2 * (kDelay + j));
            // The fade level, the crossfade with the dry signal by Filter Bypass, the peaks.
            const Float4 faded = Float4::loadLow(delayed + 2 * j) * Float4(level);
            float pre[2];
            (faded + (Float4::loadLow(dry + 2 * j) - faded) * Float4(filterBypass)).storeLow(pre);
            formantPeaks(formantMix, pre);
            if (!std::isfinite(pre[0]) || !std::isfinite(pre[1])) return j;
            wet[0][j] = pre[0];
            wet[1][j] = pre[1];
        }
        return frames;
    };
    const std::uint32_t tripped = bite > 0.0f ? frameLoop(std::true_type{}) : frameLoop(std::false_type{});
    if (tripped < frames) {
        clearFirstPass();
        clearFormantPeaks();
        firstDry_ = dryBefore;
        firstDry_.processFrames(in, dry, static_cast<int>(tripped + 1));
        wet[0][tripped] = wet[1][tripped] = 0.0f;
        return tripped;
    }
    svfState_ = state;
    dcState_ = dc;
    firstPass_.downFramesAtBase(delayed + 2 * kDelay, dry, static_cast<int>(frames));
    return frames;
}

void Engine::finishChunk(float (*out)[kChunk], float (*x)[kChunk], float* const* output, std::uint32_t from,
                         std::uint32_t frames, float level, float b) {
    const float lowest = limiter_.processBlock(out[0], out[1], frames, ceilingGain_);
    gainReductionMin_ = std::min(gainReductionMin_, (1.0f - b) * lowest + b);
    delayBypassBlock(x[0], x[1], x[0], x[1], frames);
    std::uint32_t i = 0;
    for (; i + 4 <= frames; i += 4) {
        for (int c = 0; c < 2; ++c) {
            const Float4 wetShare = Float4(1.0f - b) * (Float4::load(out[c] + i) * Float4(level));
            (wetShare + Float4(b) * Float4::load(x[c] + i)).store(output[c] + from + i);
        }
    }
    for (; i < frames; ++i) {
        output[0][from + i] = (1.0f - b) * (out[0][i] * level) + b * x[0][i];
        output[1][from + i] = (1.0f - b) * (out[1][i] * level) + b * x[1][i];
    }
}

void Engine::renderBypassed(const float* const* input, float* const* output, std::uint32_t firstFrame,
                            std::uint32_t endFrame) {
    alignas(16) float x[2][kChunk];
    for (std::uint32_t from = firstFrame; from < endFrame;) {
        const std::uint32_t n = std::min(endFrame - from, kChunk);
        guardChunk(input, from, n, x);
        advancePositions(n);
        delayBypassBlock(x[0], x[1], output[0] + from, output[1] + from, n);
        from += n;
    }
}

void Engine::stepControls(const float* levels, std::uint32_t frames) {
    Transport& tr = transport_;
    const bool noLoop = !(tr.loopStartBeats < tr.loopEndBeats);
    std::uint32_t i = 0;
    for (; i < frames; ++i) {
        const double position = tr.positionBeats;
        const bool lfoAtRest = position == lfo_.expectedPosition && !lfo_.resetPending && lfo_.jumpOffset == 0.0f;
        if (lfoAtRest && noLoop) break;
        if (lfoAtRest) {
            // stepLfo with nothing to glide and nothing reading it every sample.
            const double bps = tr.beatsPerSample;
            lfo_.value = 0.0f + lfo_.jumpOffset;
            lfo_.valueKnown = false;
            lfo_.position = position;
            lfo_.beatsPerSample = bps;
            lfo_.expectedPosition = position + bps;
        } else {
            stepLfo();
        }
        stepEnvelope(levels[i]);
        if (history_) writeHistory();
        advancePosition();
    }
    if (i == frames) return;
    // The rest has no LFO glide and no loop to wrap: the LFO only follows the position, the
    // envelope steps and three sums advance (the same steps in locals). The frames that write a
    // history entry leave their state in the members first.
    const double step = tr.beatsPerSample;
    double position = tr.positionBeats;
    double sinceCall = tr.beatsSinceTransportCall;
    double sinceTrigger = beatsSinceTrigger_;
    double lastPosition = position;
    float envelope = envelope_.value;
    const float attack = envelope_.attackCoefficient;
    const float release = envelope_.releaseStep;
    std::uint64_t counter = history_ ? history_->sampleCounter.load(std::memory_order_relaxed) : 0;
    bool entryLast = false;  // the last frame wrote an entry (which worked out the LFO's value)
    for (; i < frames; ++i) {
        const float level = levels[i];
        envelope = level > envelope ? envelope + (level - envelope) * attack : std::max(level, envelope - release);
        if (history_) {
            entryLast = counter % EngineHistory::kSamplesPerEntry == 0;
            if (entryLast) {
                lfo_.value = 0.0f + lfo_.jumpOffset;
                lfo_.valueKnown = false;
                lfo_.position = position;
                lfo_.beatsPerSample = step;
                envelope_.value = envelope;
                tr.positionBeats = position;
                history_->sampleCounter.store(counter, std::memory_order_relaxed);
                writeHistory();
            }
            ++counter;
        }
        lastPosition = position;
        position += step;
        sinceCall += step;
        sinceTrigger += step;
    }
    envelope_.value = envelope;
    if (!entryLast) {
        lfo_.value = 0.0f + lfo_.jumpOffset;
        lfo_.valueKnown = false;
    }
    lfo_.position = lastPosition;
    lfo_.beatsPerSample = step;
    lfo_.expectedPosition = lastPosition + step;
    tr.positionBeats = position;
    tr.beatsSinceTransportCall = sinceCall;
    beatsSinceTrigger_ = sinceTrigger;
    if (history_) history_->sampleCounter.store(counter, std::memory_order_release);
}

void Engine::advancePositions(std::uint32_t frames) {
    Transport& tr = transport_;
    if (tr.loopStartBeats < tr.loopEndBeats) {
        for (std::uint32_t i = 0; i < frames; ++i) {
            if (history_) writeHistory();
            advancePosition();
        }
        return;
    }
    // No loop to wrap: three sums, and the history entries at their frames.
    const double step = tr.beatsPerSample;
    double position = tr.positionBeats;
    double sinceCall = tr.beatsSinceTransportCall;
    double sinceTrigger = beatsSinceTrigger_;
    std::uint64_t counter = history_ ? history_->sampleCounter.load(std::memory_order_relaxed) : 0;
    for (std::uint32_t i = 0; i < frames; ++i) {
        if (history_) {
            if (counter % EngineHistory::kSamplesPerEntry == 0) {
                tr.positionBeats = position;
                history_->sampleCounter.store(counter, std::memory_order_relaxed);
                writeHistory();
            }
            ++counter;
        }
        position += step;
        sinceCall += step;
        sinceTrigger += step;
    }
    tr.positionBeats = position;
    tr.beatsSinceTransportCall = sinceCall;
    beatsSinceTrigger_ = sinceTrigger;
    if (history_) history_->sampleCounter.store(counter, std::memory_order_release);
}

void Engine::delayBypassBlock(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                              std::uint32_t frames) {
    const std::size_t size = bypassDelay_.size();
    if (size == 0) {
        std::copy(inLeft, inLeft + frames, outLeft);
        std::copy(inRight, inRight + frames, outRight);
        return;
    }
    std::array<float, 2>* delay = bypassDelay_.data();
    std::size_t index = bypassIndex_;
    for (std::uint32_t i = 0; i < frames;) {
        if (index + 1 == size) {
            delay[index] = {inLeft[i], inRight[i]};
            index = 0;
            outLeft[i] = delay[0][0];
            outRight[i] = delay[0][1];
            ++i;
            continue;
        }
        // Up to the ring's last slot without wrapping.
        const std::uint32_t run = static_cast<std::uint32_t>(std::min<std::size_t>(frames - i, size - 1 - index));
        std::array<float, 2>* slot = delay + index;
        std::uint32_t k = 0;
        for (; k + 4 <= run; k += 4) {
            // Reads slots k + 1 .. k + 4 before writing k .. k + 3.
            stereoDelayFour(slot[k + 1].data(), slot[k].data(), inLeft + i + k, inRight + i + k, outLeft + i + k,
                            outRight + i + k);
        }
        for (; k < run; ++k) {
            slot[k] = {inLeft[i + k], inRight[i + k]};
            outLeft[i + k] = slot[k + 1][0];
            outRight[i + k] = slot[k + 1][1];
        }
        i += run;
        index += run;
    }
    bypassIndex_ = index;
}

bool Engine::renderControlsAtRest() const {
    for (const Smoother* s : {&sub_, &formantBypass_, &filterBypass_, &filterBite_, &filterModeWeight_[0],
                              &filterModeWeight_[1], &filterModeWeight_[2], &mix_, &outputLevel_, &bypass_,
                              &base_[kRepeatMixTarget], &lfoDepth_[kRepeatMixTarget], &envDepth_[kRepeatMixTarget]}) {
        if (!s->settled()) return false;
    }
    for (const SwitchedStage* stage : {&bypassStage_, &filterStage_, &formantStage_, &dryStage_}) {
        if (stage->heldFrames > 0) return false;
    }
    return true;
}

// Inlined into the render loops (one call site more made GCC stop inlining it).
[[gnu::always_inline]] inline void Engine::advancePosition() {
    const double step = transport_.beatsPerSample;
    transport_.positionBeats += step;
    transport_.beatsSinceTransportCall += step;
    beatsSinceTrigger_ += step;
    checkLoopWrap();
}

void Engine::delayBypass(const float (&x)[2], float (&delayed)[2]) {
    delayed[0] = x[0];
    delayed[1] = x[1];
    if (bypassDelay_.empty()) return;
    bypassDelay_[bypassIndex_] = {x[0], x[1]};
    bypassIndex_ = bypassIndex_ + 1 == bypassDelay_.size() ? 0 : bypassIndex_ + 1;
    delayed[0] = bypassDelay_[bypassIndex_][0];
    delayed[1] = bypassDelay_[bypassIndex_][1];
}

void Engine::splitSub(const float (&x)[2], float (&low)[2], float (&high)[2]) {
    const float s = sub_.current;
    if (s <= 0.0f) {
        if (!subCleared_) clearSubSplit();
        return;
    }
    subCleared_ = false;
    const Double2 in = Double2::fromFloats(x);
    const Double2 gain(static_cast<double>(s));
    Double2 high1, low1, high2, low2, unused;
    subSection(subSplit_, in, subState_, high1, low1);
    subSection(subSplit_, low1, subState_ + 2, unused, low2);
    subSection(subSplit_, high1, subState_ + 4, high2, unused);
    (low2 * gain).storeFloats(low);
    (in + (high2 - in) * gain).storeFloats(high);
}

void Engine::clearSubSplit() {
    std::fill(std::begin(subState_), std::end(subState_), Double2());
    lowBand_.clear();
    std::fill(std::begin(lowAllpass_), std::end(lowAllpass_), 0.0f);
    subCleared_ = true;
}

void Engine::highPassRepeat(float (&r)[2], float sub) {
    // Two more high-pass sections keep the Repeat's own lows out of the wet path.
    const Double2 in = Double2::fromFloats(r);
    Double2 high4, high5, unused;
    subSection(subSplit_, in, subState_ + 6, high4, unused);
    subSection(subSplit_, high4, subState_ + 8, high5, unused);
    (in + (high5 - in) * Double2(static_cast<double>(sub))).storeFloats(r);
}

Engine::FirstPassPath Engine::firstPassPath() const {
    // Each factor gets its own copy, its loops unrolled, with and without the highpass, for SSE2
    // and for AVX.
    static constexpr FirstPassPath kPaths[2][3][2] = {
        {{&Engine::biteAndFilter<1, false>, &Engine::biteAndFilter<1, true>},
         {&Engine::biteAndFilter<2, false>, &Engine::biteAndFilter<2, true>},
         {&Engine::biteAndFilter<4, false>, &Engine::biteAndFilter<4, true>}},
        {{&Engine::biteAndFilterWide<1, false>, &Engine::biteAndFilterWide<1, true>},
         {&Engine::biteAndFilterWide<2, false>, &Engine::biteAndFilterWide<2, true>},
         {&Engine::biteAndFilterWide<4, false>, &Engine::biteAndFilterWide<4, true>}}};
    const int factorIndex = firstFactor_ == 4 ? 2 : firstFactor_ == 2 ? 1 : 0;
    return kPaths[wideVectors_][factorIndex][svfLanes_.withHighpass];
}

void Engine::firstPassWith(FirstPassPath path, const float (&r)[2], float bite, float filterBypass, float (&y)[2]) {
    float dryDelayed[2];
    firstDry_.process(r, dryDelayed);
    if (filterStage_.asleep) {
        y[0] = dryDelayed[0];
        y[1] = dryDelayed[1];
        return;
    }
    (this->*path)(r, bite, y);
    const float level = std::max(0.0f, fadeLevel_);
    for (int c = 0; c < 2; ++c) {
        y[c] *= level;
        // Back at the host rate: the filtered signal, or (bypassed) the dry one.
        y[c] += (dryDelayed[c] - y[c]) * filterBypass;
    }
}

template <int Factor, bool WithHighpass>
void Engine::biteAndFilter(const float (&r)[2], float bite, float (&y)[2]) {
    biteAndFilterBody<Factor, WithHighpass, false>(r, bite, y);
}

// The AVX copy: GCC encodes the same SSE operations with three operands (fewer copies) and
// folds unaligned loads. No FMA: each product is rounded as in SSE2.
template <int Factor, bool WithHighpass>
[[gnu::target("avx")]] void Engine::biteAndFilterWide(const float (&r)[2], float bite, float (&y)[2]) {
    biteAndFilterBody<Factor, WithHighpass, true>(r, bite, y);
}

template <int Factor, bool WithHighpass, bool Wide>
[[gnu::always_inline]] inline void Engine::biteAndFilterBody(const float (&r)[2], float bite, float (&y)[2]) {
    float buffer[2 * Oversampler::kMaxFactor];  // the first 2 x Factor written by up
    firstPass_.up(r, Factor, buffer);
    float shaped[2 * Oversampler::kMaxFactor];
    if (bite > 0.0f) {
        for (int k = 0; k < 2 * Factor; k += 4) bite_.shape(Float4::load(buffer + k)).store(shaped + k);
    }
    // Ahead of the steps in the instruction stream, so that its chain of divisions and square
    // roots runs beside theirs.
    if (increments_[kCutoffG] != 0.0f || increments_[kDamping] != 0.0f || increments_[kDrive] != 0.0f) {
        deriveAhead<Wide>();
    }
    // The state in locals for the oversampled loop, each frame in a register from up to down;
    // a loop of its own with and without Bite.
    StereoSvfState state = svfState_;
    Double2 dc = dcState_;
    auto filter = [&](auto withBite) __attribute__((always_inline)) {
        const Double2 coefficient(dcCoefficient_);
        const Float4 biteLanes(bite);
        for (int j = 0; j < Factor; ++j) {
            Float4 in = Float4::loadLow(buffer + 2 * j);
            if constexpr (decltype(withBite)::value) {
                in = mixBite(in, Double2::fromFloats(shaped + 2 * j), dc, coefficient, biteLanes);
            }
            svfStep<WithHighpass>(svfLanes_, state, in).storeLow(buffer + 2 * j);
        }
    };
    if (bite > 0.0f) filter(std::true_type{});
    else filter(std::false_type{});
    svfState_ = state;
    dcState_ = dc;
    firstPass_.down(buffer, Factor, y);
}

void Engine::formantPeaksNarrow(float formantMix, float (&pre)[2]) { formantPeaksAt(formantMix, pre); }

[[gnu::target("avx")]] void Engine::formantPeaksWide(float formantMix, float (&pre)[2]) { formantPeaksAt(formantMix, pre); }

[[gnu::always_inline]] inline void Engine::formantPeaksAt(float formantMix, float (&pre)[2]) {
    const Float4 x = Float4::loadLowTwice(pre);
    Float4 v[2];
    for (std::size_t h = 0; h < 2; ++h) {
        FormantPeakState& z = formantState_[h];
        const Float4 g = formantG_[h];
        v[h] = ((x - z.z2) * g + z.z1) * formantD_[h];
        const Float4 l = g * v[h] + z.z2;
        // Doubled as sums: the same bits as 2 x, without a constant to build.
        z.z1 = (v[h] + v[h]) - z.z1;
        z.z2 = (l + l) - z.z2;
    }
    // Per channel (v1 + v2) + v3.
    const Float4 peaks = (v[0] + swapPairs(v[0])) + v[1];
    (x + (peaks * Float4(coefficients_[kFormantGain]) - x) * Float4(formantMix)).storeLow(pre);
}

void Engine::secondPass(const float (&dry)[2], float substitute, float (&out)[2]) {
    // Dry: all-passed at the cutoff at the oversampled rate, so it lines up with the wet.
    float dryDelayed[2];
    secondDry_.process(dry, dryDelayed);
    if (dryStage_.asleep) {
        out[0] = out[1] = 0.0f;  // weighed by 1 - Mix = 0
        return;
    }
    if (wideVectors_) dryAllpassWide(dry, out);
    else dryAllpassAt(dry, out);
    for (int c = 0; c < 2; ++c) out[c] += (dryDelayed[c] - out[c]) * substitute;
}

[[gnu::target("avx")]] void Engine::dryAllpassWide(const float (&dry)[2], float (&out)[2]) { dryAllpassAt(dry, out); }

[[gnu::always_inline]] inline void Engine::dryAllpassAt(const float (&dry)[2], float (&out)[2]) {
    const int factor = secondFactor_;
    float buffer[2 * Oversampler::kMaxFactor];
    secondPass_.up(dry, factor, buffer);
    // First-order all-pass, both channels in one vector: lanes left, right.
    const Float4 coefficient = svfLanes_.allpass;
    Float4 a = dryAllpass_;
    for (int j = 0; j < factor; ++j) {
        const Float4 s = Float4::loadLow(buffer + 2 * j);
        const Float4 w = (s - a) * coefficient;
        const Float4 l = w + a;
        a = l + w;
        ((l + l) - s).storeLow(buffer + 2 * j);
    }
    dryAllpass_ = a;
    secondPass_.down(buffer, factor, out);
}

void Engine::clearWetState() {
    // A filter or peak that left the numbers: start again from silence.
    clearFirstPass();
    clearFormantPeaks();
    secondPass_.clear();
}

void Engine::stepLfo() {
    const double position = transport_.positionBeats;
    const double bps = transport_.beatsPerSample;
    // A new rate or a transport jump: glide from where the LFO was to the new phase.
    const bool jump = lfo_.resetPending || std::fabs(position - lfo_.expectedPosition) > 0.25 * bps;
    // Unless it jumps, the value waits for a reader (the modulation update reads it only for
    // the targets that use it, the ramps only at their blocks' edges).
    const bool now = jump;
    const float before = jump ? lfoValue() : 0.0f;
    const float raw = now ? static_cast<float>(lfoShape(lfo_.shape, position, bps)) : 0.0f;
    if (jump) {
        lfo_.jumpOffset = before - raw;
        lfo_.resetPending = false;
        lfo_.offsetStep = static_cast<float>(std::fabs(lfo_.jumpOffset) / lfo_.shape.rampLengthSamples);
    } else if (lfo_.jumpOffset > 0.0f) {
        lfo_.jumpOffset = std::max(0.0f, lfo_.jumpOffset - lfo_.offsetStep);
    } else if (lfo_.jumpOffset < 0.0f) {
        lfo_.jumpOffset = std::min(0.0f, lfo_.jumpOffset + lfo_.offsetStep);
    }
    lfo_.value = raw + lfo_.jumpOffset;
    lfo_.valueKnown = now;
    lfo_.position = position;
    lfo_.beatsPerSample = bps;
    lfo_.expectedPosition = position + bps;
}

void Engine::workOutLfoValue() const {
    lfo_.value = static_cast<float>(lfoShape(lfo_.shape, lfo_.position, lfo_.beatsPerSample)) + lfo_.jumpOffset;
    lfo_.valueKnown = true;
}

void Engine::stepEnvelope(float level) {
    if (level > envelope_.value) {
        envelope_.value += (level - envelope_.value) * envelope_.attackCoefficient;
    } else {
        envelope_.value = std::max(level, envelope_.value - envelope_.releaseStep);
    }
}

void Engine::writeHistory() {
    const std::uint64_t sample = history_->sampleCounter.load(std::memory_order_relaxed);
    history_->sampleCounter.store(sample + 1, std::memory_order_release);
    if (sample % EngineHistory::kSamplesPerEntry != 0) return;
    const std::uint64_t count = history_->writeCount.load(std::memory_order_relaxed);
    const std::size_t i = count % EngineHistory::kEntries;
    const bool running = transport_.running;
    const double origin = running ? 0.0 : transport_.originBeats;
    history_->lfo[i].store(lfoValue(), std::memory_order_relaxed);
    history_->envelope[i].store(envelope_.value, std::memory_order_relaxed);
    history_->position[i].store(transport_.positionBeats - origin, std::memory_order_relaxed);
    history_->offset[i].store(origin, std::memory_order_relaxed);
    history_->writeCount.store(count + 1, std::memory_order_release);
}

bool Engine::patternHit(std::int64_t step) const {
    if (repeatPattern_ == 0) return false;
    const double t = static_cast<double>(step) * gridStepBeats_ - transport_.barStartBeats;
    const double bar = transport_.beatsPerBar;
    return repeatPatternBit(repeatPattern_, t - std::floor(t / bar) * bar);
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
