// formant::Engine: the per-instance DSP engine that turns a stereo input into a stereo output
// from the 74 parameter values, the sample rate and the host transport.
//
// Order: construct; setParameter for every value; prepare(sample rate); then per block
// setTransport, setParameter for changes, render. reset() clears signal state at any time.
// Threads: not locked. Before activation only the main thread touches it; while active only
// the audio thread does.
// Allocation: prepare() sizes every buffer; setParameter, setTransport, reset and render never
// allocate.
// Latency: the output is the input delayed by latency() samples (limiter look-ahead - 1 plus
// the oversampled chain's 37).
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/BiteDrive.h"
#include "engine/CpuFeatures.h"
#include "engine/EngineHistory.h"
#include "engine/FilterResponse.h"
#include "engine/LfoShape.h"
#include "engine/LookaheadLimiter.h"
#include "engine/Oversampler.h"
#include "engine/Repeater.h"
#include "engine/Smoother.h"
#include "engine/StateVariableFilter.h"
#include "engine/StereoDelay.h"
#include "engine/SubSplit.h"
#include "engine/Transport.h"

namespace formant {

struct EngineProbe;  // read-only test access, defined by the tests

class Engine {
public:
    static constexpr int kModTargets = 17;
    static constexpr int kRepeatMixTarget = 16;  // Repeat Mix among the modulation targets
    static constexpr std::int64_t kNoGridStep = std::numeric_limits<std::int64_t>::min();
    // Rates outside this range are refused by prepare (no host runs below or above them).
    static constexpr double kMinSampleRate = 1000.0;
    static constexpr double kMaxSampleRate = 3072000.0;

    Engine();

    // Applies one parameter value. Ids without a row, and values that are not finite numbers,
    // change nothing (a non-finite value keeps the previous one).
    void setParameter(std::uint32_t id, double value);

    // Sizes and clears everything for the rate. Returns false, changing nothing, for a rate
    // that is not finite or lies outside kMinSampleRate..kMaxSampleRate.
    bool prepare(double sampleRate);

    // Clears all signal state; parameter state stays.
    void reset();

    // Once per block, before rendering. A tempo of 0 or less keeps the last tempo; a position
    // that is not a finite number counts as a transport without beats.
    void setTransport(bool playing, double positionBeats, double tempoBpm, double loopStartBeats,
                      double loopEndBeats, bool hasBeats);

    // Frames firstFrame .. endFrame - 1 of two channels. Each frame's input is read before its
    // output is written, so input and output may be the same buffers. Never allocates, locks
    // or throws. Per frame, in this order:
    //   input guard (non-finite -> 0) -> LFO -> envelope -> vowel steps -> Repeat grid ->
    //   position -> modulation -> sub split (110 Hz) -> Repeat voices -> oversampling fade ->
    //   [oversampled: Bite -> filter] -> formant peaks -> Mix with the all-passed dry ->
    //   low band back -> look-ahead limiter -> Output Level -> Bypass (latency-matched).
    // A stage whose switch has settled at off sleeps: Bypass leaves only the latency delay and
    // the transport running; Filter Bypass, Formant Bypass and Mix at 1 stop the filter, the
    // peaks and the dry path. Switched back on, a stage starts clear and fills before it fades in.
    void render(const float* const* input, float* const* output, std::uint32_t firstFrame,
                std::uint32_t endFrame);

    // Samples the output lags the input: 0 until prepared.
    std::uint32_t latency() const { return lookahead_ == 0 ? 0 : lookahead_ - 1 + kChainLatency; }
    // The limiter's look-ahead in samples: 0 until prepared.
    std::uint32_t lookahead() const { return lookahead_; }

    // Transport fields the process callback reads back, and the bar it writes.
    const Transport& transport() const { return transport_; }
    void setBeatsPerBar(double beats);  // ignored unless finite and above 0
    void setBarStart(double beats);     // ignored unless finite

    // Lowest gain (limiter and bypass) since the plug-in last cleared it.
    float gainReductionMinimum() const { return gainReductionMin_; }
    void clearGainReductionMinimum() { gainReductionMin_ = 1.0f; }
    // Where render leaves its LFO, envelope and position every 32 samples; null for nowhere.
    // Set once, before the audio thread renders; the block must outlive the engine's use of it.
    void setHistory(EngineHistory* history) { history_ = history; }

    // The per-sample vector stages (the oversampled Bite and filter, the modulation update and
    // coefficient derivation, the formant peaks, the dry path) run in AVX encodings where the
    // processor has them: the same operations in the same order (no FMA), so the same bits as
    // SSE2, in fewer instructions. Allowed by default; false keeps SSE2 everywhere (tests and
    // benchmarks compare the two).
    void allowWideVectors(bool allowed) { wideVectors_ = allowed && cpuHasAvx(); }
    bool wideVectors() const { return wideVectors_; }

    // Whether Repeat voice 0..2 sounds.
    bool voiceActive(int voice) const { return repeater_.voices[static_cast<std::size_t>(voice)].active; }

    // Whether the Repeat Pattern bit of a grid step is set.
    bool patternHit(std::int64_t step) const;

    // The Repeat stage, per sample (render loop): stepRepeatGrid before the position advances
    // (the grid and the trigger decision; nothing while Repeat is off); renderRepeat after the
    // modulation update, on the guarded input: steps Repeat Mix, refreshes the decay and mixes
    // the voices with the input into output. Neither allocates.
    void stepRepeatGrid();
    // controlsSettled: Repeat Mix's smoothers are known to be at their targets (not stepped).
    void renderRepeat(const float input[2], float output[2], bool controlsSettled = false);
    // Decides a grid step: release the voices (pattern hit, or a failed chance test when
    // useChance) or start a slice.
    void triggerRepeat(std::int64_t step, bool useChance);
    // Runs per sample while a loop is stored: wraps the position back into the loop.
    void checkLoopWrap();
    // Stores the Vowel Steps pattern (low 48 bits) and whether the steps are active.
    void setVowelSteps(std::uint64_t pattern);

    // Target t's value 0..1 at this moment from the unsmoothed base and depths, under a plain
    // sawtooth LFO (no reset ramp). The Repeat stage reads its targets through it.
    float modulated(int t) const;

private:
    friend struct EngineProbe;

    static constexpr std::uint32_t kChainLatency = Oversampler::kLatency;
    using ChainDelay = StereoDelay<Oversampler::kLatency>;

    void restartGrid();
    void updateStepLength();
    void stepOversamplingFade();
    void updateCeilingGain();
    void noteVowelRestart();
    void stepLfo();
    // The LFO's value after its last step (worked out on the first read).
    float lfoValue() const {
        if (!lfo_.valueKnown) workOutLfoValue();
        return lfo_.value;
    }
    void workOutLfoValue() const;
    void stepEnvelope(float level);  // level: the input's, 0..1 on a 48 dB scale
    void writeHistory();
    bool renderControlsAtRest() const;
    // render's frame-by-frame loop: every piece that is neither steady nor bypassed. Its body (At)
    // is compiled for SSE2 (Narrow) and for AVX (Wide), each with every stage it calls built in;
    // renderFrames runs the one wideVectors_ picks.
    void renderFrames(const float* const* input, float* const* output, std::uint32_t firstFrame,
                      std::uint32_t endFrame);
    void renderFramesAt(const float* const* input, float* const* output, std::uint32_t firstFrame,
                        std::uint32_t endFrame);
    void renderFramesNarrow(const float* const* input, float* const* output, std::uint32_t firstFrame,
                            std::uint32_t endFrame);
    [[gnu::target("avx")]] void renderFramesWide(const float* const* input, float* const* output,
                                                 std::uint32_t firstFrame, std::uint32_t endFrame);
    // The first pass's oversampled part at one factor, Filter Mode and vector width (biteAndFilter*).
    using FirstPassPath = void (Engine::*)(const float (&)[2], float, float (&)[2]);
    // One frame of the loop from the LFO step to the input of the limiter (out), with the render
    // loop's own controls read (settled) or stepped; path: the first pass's when picked ahead, else
    // null.
    void renderFrameToLimiter(bool settled, const float (&x)[2], float envelopeLevel, FirstPassPath path,
                              float (&out)[2]);
    // Whether nothing but the signal moves for the whole piece: no smoother steps, no modulation,
    // no vowel step, no Repeat, no factor fade, no sub split. Every frame then does the same work.
    bool steady() const;
    // Pieces rendered a stage at a time over chunks of frames, with the same arithmetic per frame
    // as the loop in render: while steady, and while Bypass sleeps.
    void renderSteady(const float* const* input, float* const* output, std::uint32_t firstFrame,
                      std::uint32_t endFrame);
    // Its body (At), compiled for SSE2 (Narrow) and for AVX (Wide) like the frame loop.
    void renderSteadyAt(const float* const* input, float* const* output, std::uint32_t firstFrame,
                        std::uint32_t endFrame);
    void renderSteadyNarrow(const float* const* input, float* const* output, std::uint32_t firstFrame,
                            std::uint32_t endFrame);
    [[gnu::target("avx")]] void renderSteadyWide(const float* const* input, float* const* output,
                                                 std::uint32_t firstFrame, std::uint32_t endFrame);
    void renderBypassed(const float* const* input, float* const* output, std::uint32_t firstFrame,
                        std::uint32_t endFrame);
    static constexpr std::uint32_t kChunk = 256;  // frames per stage (a multiple of 4)
    // renderSteady's wet signal at 1x with the filter awake: the first pass over the chunk's frames
    // (x: the guarded input), its delays a run at a time and the formant peaks in the filter's own
    // loop, into wet; per frame the arithmetic of firstPassWith and formantPeaks. Returns the frame
    // whose wet value left the numbers (its state cleared as the frame loop clears it; the chunk
    // ends there), else frames.
    template <bool WithHighpass>
    std::uint32_t wetChunkAtBase(const float (*x)[kChunk], std::uint32_t frames, float bite, float filterBypass,
                                 float formantMix, float (*wet)[kChunk]);
    // The end of a chunk: the limiter on out (in place), the Output Level, and the Bypass against
    // the guarded input x (through its latency delay, in place) into output from frame from.
    void finishChunk(float (*out)[kChunk], float (*x)[kChunk], float* const* output, std::uint32_t from,
                     std::uint32_t frames, float level, float b);
    // The input guard for frames from .. from + frames - 1 into x (left, right).
    static void guardChunk(const float* const* input, std::uint32_t from, std::uint32_t frames, float (*x)[kChunk]);
    // stepLfo, stepEnvelope (levels: one per frame), the history and advancePosition for frames.
    void stepControls(const float* levels, std::uint32_t frames);
    // advancePosition (and the history) for frames.
    void advancePositions(std::uint32_t frames);

    // Render stages (one frame each).
    void splitSub(const float (&x)[2], float (&low)[2], float (&high)[2]);
    void clearSubSplit();
    void highPassRepeat(float (&r)[2], float sub);
    // The first pass: r up-sampled, Bite and filter, down-sampled, faded, and crossfaded with
    // its delayed input by Filter Bypass.
    void firstPass(const float (&r)[2], float bite, float filterBypass, float (&y)[2]) {
        firstPassWith(firstPassPath(), r, bite, filterBypass, y);
    }
    // Its oversampled part for the current factor, Filter Mode and vector width (biteAndFilter*),
    // and the first pass through a path picked ahead (while none of those can change).
    FirstPassPath firstPassPath() const;
    void firstPassWith(FirstPassPath path, const float (&r)[2], float bite, float filterBypass, float (&y)[2]);
    // Its oversampled part at one factor: up, Bite and filter, down (with or without forming
    // the highpass output). The body is compiled twice: for SSE2 and, with Wide, for AVX.
    template <int Factor, bool WithHighpass, bool Wide>
    void biteAndFilterBody(const float (&r)[2], float bite, float (&y)[2]);
    template <int Factor, bool WithHighpass>
    void biteAndFilter(const float (&r)[2], float bite, float (&y)[2]);
    template <int Factor, bool WithHighpass>
    [[gnu::target("avx")]] void biteAndFilterWide(const float (&r)[2], float bite, float (&y)[2]);
    // The formant peaks on the first pass's output, in place, mixed by formantMix.
    void formantPeaks(float formantMix, float (&pre)[2]) {
        if (formantStage_.asleep) return;
        if (wideVectors_) formantPeaksWide(formantMix, pre);
        else formantPeaksNarrow(formantMix, pre);
    }
    // The peaks once awake: one body (At), compiled for SSE2 (Narrow) and for AVX (Wide).
    void formantPeaksAt(float formantMix, float (&pre)[2]);
    void formantPeaksNarrow(float formantMix, float (&pre)[2]);
    [[gnu::target("avx")]] void formantPeaksWide(float formantMix, float (&pre)[2]);
    // The second pass: the dry signal all-passed at the oversampled rate, crossfaded with its
    // delayed input by substitute.
    void secondPass(const float (&dry)[2], float substitute, float (&out)[2]);
    // Its oversampled all-pass once awake, for SSE2 and for AVX.
    void dryAllpassAt(const float (&dry)[2], float (&out)[2]);
    [[gnu::target("avx")]] void dryAllpassWide(const float (&dry)[2], float (&out)[2]);
    void clearWetState();
    // Signal state of the chain behind the bypass (everything but the bypass delay), of the
    // first pass (Bite and filter), of the formant peaks and of the second pass (the dry path).
    void clearChain();
    void clearFirstPass();
    void clearFormantPeaks();
    void clearSecondPass();
    // Position, beats since the transport call and since the trigger advance one sample.
    void advancePosition();
    // The bypass delay: writes x, reads the pair L - 1 + 37 samples old.
    void delayBypass(const float (&x)[2], float (&delayed)[2]);
    // delayBypass for frames of separate channels (in and out may be the same arrays).
    void delayBypassBlock(const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                          std::uint32_t frames);

    // Control-rate update of the eleven targets that shape the filter and formant: every
    // sample while a smoother moves, otherwise ramps of 16 samples. force computes everything
    // at once.
    void updateModulation(bool force);
    // Its body, compiled for SSE2 and (Wide) for AVX; updateModulation picks one.
    template <bool Wide>
    void updateModulationAt(bool force);
    [[gnu::target("avx")]] void updateModulationWide(bool force);
    // filterResponse with this engine's modulated values, rate and applied vowel glide.
    void response(ResponseCoefficients& out, bool filter, bool formants, bool gain) const;
    // The running filter and formant coefficients from the current ones, for the first
    // pass's factor.
    void deriveRunningCoefficients();
    template <bool Wide>
    void deriveRunningCoefficientsAt();
    // While a ramp moves the filter's inputs (g, k, drive) by its increments every sample (the
    // caller checks that one of them is not 0): the coefficients for the next sample's inputs,
    // worked out beside the filter's own chain of steps (the first pass calls it just before
    // them), so that the next sample's derivation finds them ready. The derivation checks the
    // inputs bit for bit; a wrong guess only costs the work.
    template <bool Wide>
    void deriveAhead();
    [[gnu::target("avx")]] void deriveRunningCoefficientsWide();
    // The vowel-step sequencer: which step sounds and how far the glide into it has come.
    void updateVowelSequence();
    // Widens the span of bar positions known to fall on one step with position p, found on step
    // `step` of bar barNumber; a new step starts a new span, its end looked up once.
    void noteStepSpan(double p, double barNumber, int step);

    // Rate.
    double sampleRate_ = 48000.0;

    // Oversampling: two stereo passes, always at one factor.
    Oversampler firstPass_;
    Oversampler secondPass_;
    int firstFactor_ = 1;
    bool wideVectors_ = cpuHasAvx();  // the vector stages' AVX copies run (allowWideVectors)
    int secondFactor_ = 1;
    int requestedFactor_ = 1;
    float fadeLevel_ = 1.0f;  // multiplies the first pass; below 0 counts as 0
    float fadeStep_ = static_cast<float>(1.0 / (48000.0 * 0.002));

    // Delays of the chain's 37 frames: the first pass's dry signal, the second pass's, the low band.
    ChainDelay firstDry_;
    ChainDelay secondDry_;
    ChainDelay lowBand_;

    // Filter and formant signal state, per channel.
    StereoSvfState svfState_{};  // the filter and its band all-pass
    // The three peaks in two vectors: lanes (peak 1 left, right, peak 2 left, right) and
    // (peak 3 left, right, unused).
    struct FormantPeakState {
        Float4 z1, z2;
    };
    std::array<FormantPeakState, 2> formantState_{};
    BiteDrive bite_;
    double dcCoefficient_ = 0.0;
    Double2 dcState_;  // lanes: left, right

    // Repeat grid.
    Repeater repeater_;
    bool repeatOn_ = false;
    bool repeatTriplet_ = false;
    double repeatRateBeats_ = 1.0;
    double gridStepBeats_ = 1.0;
    std::uint64_t repeatPattern_ = 0;
    std::int64_t lastGridStep_ = kNoGridStep;
    bool gridRestart_ = false;
    double beatsBeforeJump_ = 0.0;
    double beatsSinceTrigger_ = std::numeric_limits<double>::infinity();
    // Below this position (as stepRepeatGrid reads it) the step after gridSkipStep_, of
    // gridSkipLength_ beats, cannot have begun: the grid has nothing to work out.
    double gridSkipBelow_ = -std::numeric_limits<double>::infinity();
    std::int64_t gridSkipStep_ = kNoGridStep;
    double gridSkipLength_ = 0.0;

    // Modulation: per target (kModTargetIds order) a base, an LFO depth and an Env depth smoother.
    std::array<Smoother, kModTargets> base_{};
    std::array<Smoother, kModTargets> lfoDepth_{};
    std::array<Smoother, kModTargets> envDepth_{};
    // The LFO steps its glide every sample but works out its value only when something reads
    // it (lfoValue): the waveform at the position and rate of its last step, plus the glide.
    struct Lfo {
        LfoRate shape;  // rate in cycles per beat, reset ramp in samples
        double expectedPosition = 0.0;
        double position = 0.0;        // of the last step
        double beatsPerSample = 0.0;  // likewise
        bool resetPending = false;
        mutable bool valueKnown = true;
        mutable float value = 0.0f;
        float jumpOffset = 0.0f;
        float offsetStep = 0.0f;
    } lfo_;
    struct Envelope {
        double sampleRate = 48000.0;
        double releaseSeconds = 0.15;
        float attackCoefficient = 0.0f;
        float releaseStep = 0.0f;
        float value = 0.0f;
    } envelope_;
    bool modulationSettled_ = false;
    // The render loop's own controls (Sub, the stage switches, Bite, the Filter Mode weights,
    // Mix, Output Level, Bypass, Repeat Mix) all at their targets and no stage held: the loop
    // reads them instead of stepping them. Any parameter value clears it.
    bool renderControlsSettled_ = false;
    bool controlsMoving_ = true;  // some shaping control's smoother may still be off its target
    bool modulationActive_ = false;
    // Shaping targets (bit t for target t) whose update changes nothing while no smoother moves:
    // no depth, the modulated value at the base. Worked out by a full update at rest; a smoother
    // that moves again (controlsMoving_) makes it unknown.
    unsigned quietTargets_ = 0;
    bool quietTargetsKnown_ = false;
    bool vowelRestart_ = false;
    // The targets' modulated values (Cutoff .. Formant Shift, indices 0..10, are kept here).
    std::array<float, kModTargets> modulated_{};
    // Current coefficients and their per-sample increments while a ramp runs.
    ResponseCoefficients coefficients_{};
    ResponseCoefficients increments_{};
    int blockCounter_ = 0;
    int rampBlocks_ = 0;
    bool coefficientsPending_ = false;
    bool rampRunning_ = false;
    bool restartRamp_ = false;
    bool pendingFilter_ = false;
    bool pendingFormant_ = false;
    bool pendingGain_ = false;
    VowelGlide applied_;  // the glide values last applied to the formant coefficients
    struct VowelSteps {
        std::uint64_t pattern = 0;  // 16 slots of 3 bits
        std::uint64_t octaves = 0;  // 16 slots of 2 bits
        bool active = false;
        bool bypass = false;
        float glide = 0.4f;
        double barLength = -1.0;
        int stepCount = 1;
        int currentStep = -1;
        int lastStep = -1;
        int currentCode = 0;  // 0 none, 1..5 A, E, I, O, U
        int previousCode = 0;
        int currentOctaveStep = 0;  // -1, 0, +1
        int previousOctaveStep = 0;
        float currentPosition = 0.0f;
        float previousPosition = 0.0f;
        float glideProgress = 1.0f;
        float currentOctave = 0.0f;
        float previousOctave = 0.0f;
        bool hasVowel = false;
        bool octavesChanged = false;
        // Where the glide into restStep was found ended (-1: not yet), and with which tempo
        // and Vowel Glide.
        int restStep = -1;
        double restFrom = 0.0;
        double restTempoBpm = 0.0;
        float restGlide = 0.0f;
        // Bar positions from spanFrom to spanTo all fall on step spanStep of bar spanBar (at a bar
        // of spanBarLength beats): checked at both ends.
        int spanStep = -1;
        double spanBar = 0.0;
        double spanBarLength = -1.0;
        double spanFrom = std::numeric_limits<double>::infinity();
        double spanTo = -std::numeric_limits<double>::infinity();
    } vowelSteps_;

    // Running filter and formant coefficients (derived from coefficients_), and the inputs each
    // group was last derived from, compared bit for bit. They start as a signalling NaN, which
    // no arithmetic produces, so the first call derives.
    Float4 svfDerivedFrom_{Float4(std::bit_cast<float>(0x7f800001u))};
    Float4 formantDerivedFrom_{Float4(std::bit_cast<float>(0x7f800001u))};
    SvfCoefficients svf_;
    // The filter coefficients for the inputs the next sample is expected to bring (deriveAhead),
    // and those inputs; the derivation takes them when its inputs match bit for bit.
    Float4 svfAheadFrom_{Float4(std::bit_cast<float>(0x7f800001u))};
    SvfCoefficients svfAhead_;
    SvfWeights svfWeights_;
    SvfLanes svfLanes_;  // svf_ and svfWeights_ in vector lanes
    float lowAllpassCoefficient_ = 0.0f;  // G / (1 + G) at the host rate, for the low band
    Float4 formantG_[2];  // g_i in the lanes of formantState_
    Float4 formantD_[2];  // 1 / ((g_i + kf) g_i + 1) likewise

    // Mix and output.
    Smoother mix_{1.0f, 1.0f, 1.0f};
    Smoother bypass_{};
    Smoother outputLevel_{1.0f, 1.0f, 1.0f};
    std::array<Smoother, 3> filterModeWeight_{Smoother{1.0f, 1.0f, 1.0f}, Smoother{}, Smoother{}};  // LP, HP, BP
    Smoother filterBypass_{};
    Smoother formantBypass_{};
    // The stages that sleep while switched off: the whole chain (Bypass), Bite and filter
    // (Filter Bypass), the formant peaks (Formant Bypass), the dry path (Mix at 1).
    SwitchedStage bypassStage_;
    SwitchedStage filterStage_;
    SwitchedStage formantStage_;
    SwitchedStage dryStage_;
    Smoother filterBite_{};
    Smoother sub_{};
    bool bypassOn_ = false;
    bool limiterOn_ = true;
    float ceilingDb_ = 0.0f;
    float ceilingGain_ = 1.0f;
    std::uint32_t lookahead_ = 0;
    LookaheadLimiter limiter_;
    std::vector<std::array<float, 2>> bypassDelay_;  // L + 37 frames once prepared
    std::size_t bypassIndex_ = 0;
    SubSplitCoefficients subSplit_;
    Double2 subState_[10];  // five sections of (s1, s2), both channels in each
    bool subCleared_ = true;
    Float4 dryAllpass_;  // lanes: left, right
    float lowAllpass_[2] = {};
    float gainReductionMin_ = 1.0f;

    Transport transport_;
    EngineHistory* history_ = nullptr;  // the plug-in's, not owned
    // The chunked paths for steady and bypassed pieces; the tests turn them off to compare.
    bool blockPaths_ = true;
};

}  // namespace formant
