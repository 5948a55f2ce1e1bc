// One Repeat voice: captures a slice of the input, then plays it until its total length,
// forwards or reversed, pitched as tape (faster or slower) or stretched (same length, grains
// placed by correlation), fading in and out at its gain.
//
// Allocation: Repeater::prepare sizes the buffers and the correlation scratch; nothing here
// allocates, locks or throws. Audio thread only.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace formant {

struct RepeatVoice {
    // The captured slice (capacity samples each, sized by Repeater::prepare).
    std::vector<float> left;
    std::vector<float> right;

    std::uint32_t sliceLength = 0;  // L, samples
    std::uint32_t totalLength = 0;  // L x repeat count
    std::uint32_t position = 0;     // samples since the start
    double readPosition = 0.0;      // Tape mode
    float pitchRatio = 1.0f;

    float gain = 0.0f;
    float gainTarget = 0.0f;  // 0 or 1; the voice fades towards it
    float level = 1.0f;       // the decay applied so far

    bool active = false;
    bool reverse = false;
    bool stretch = false;

    // Stretch mode: grains of grainLength samples, each placed by the splice search.
    std::uint32_t grainsPerSlice = 1;
    double grainLength = 0.0;
    std::uint32_t crossfadeLength = 0;
    std::uint32_t searchRange = 0;
    std::uint32_t searchStep = 1;
    std::int64_t currentGrain = -1;  // repeat x grains per slice + grain; -1 before the first
    double grainOffset = 0.0;
    double previousGrainOffset = 0.0;

    // The splice search's reference points (left, right): sized by Repeater::prepare to at least
    // ceil(crossfade / search step) for the longest crossfade.
    std::vector<std::array<float, 2>> scratch;

    // Adds one sample of the voice (the input itself while capturing) to outLeft and outRight
    // and returns the gain after this sample. fadeLength: samples of every fade; decay: the
    // factor each repeat multiplies the level by. The voice goes inactive once faded out.
    float process(float inLeft, float inRight, float& outLeft, float& outRight, float fadeLength, float decay);

    // The slice at a fractional position 0..L (reversed for a reverse voice), linearly
    // interpolated with wrap-around at L; edge is the fade of the slice's ends, 0..1.
    void readAt(double at, float fadeLength, float& outLeft, float& outRight, float& edge) const;

    // Stretch mode: where a grain meant to start at nominal (and read span samples of output)
    // best continues the previous grain, searched within +-searchRange of it. Bounded work:
    // about (2 searchRange / searchStep + 2 searchStep) x ceil(crossfade / searchStep) reads.
    double bestSplice(double nominal, double span);

    // Normalised correlation of a candidate grain start with the reference in scratch.
    float spliceCorrelation(double candidateStart, std::uint32_t points) const;
    // The same for two candidates at once (each score with the bits of its own call).
    void spliceCorrelations(double firstStart, double secondStart, std::uint32_t points, float& first,
                            float& second) const;

private:
    float stretchSample(std::uint32_t k, float fadeLength, float decay, float& outLeft, float& outRight);
    // The slice at a position without the edge fade; 0 outside 0..L. Inlined into the splice
    // search, which reads the slice thousands of times per grain.
    [[gnu::always_inline]] void readPlain(double at, float& outLeft, float& outRight) const {
        outLeft = outRight = 0.0f;
        if (at < 0.0 || at >= sliceLength) return;
        readSample(at, outLeft, outRight);
    }
    // readAt without the edge.
    [[gnu::always_inline]] void readSample(double at, float& outLeft, float& outRight) const {
        const std::uint32_t length = sliceLength;
        double index = at;
        if (reverse) {
            index = length - at;
            if (index >= length) index -= length;
        }
        // Callers stay within 0..L; a stray position reads the slice's start, never past the buffer.
        if (!(index >= 0.0 && index < length)) index = 0.0;
        const auto i0 = static_cast<std::uint32_t>(index);
        const std::uint32_t i1 = i0 + 1 == length ? 0 : i0 + 1;
        const float f = static_cast<float>(index - i0);
        const float* l = left.data();
        const float* r = right.data();
        outLeft = l[i0] + (l[i1] - l[i0]) * f;
        outRight = r[i0] + (r[i1] - r[i0]) * f;
    }
};

// Defined here, inline: the render loop builds them in.
inline float RepeatVoice::process(float inLeft, float inRight, float& outLeft, float& outRight, float fadeLength,
                                  float decay) {
    const std::uint32_t length = sliceLength;
    if (length == 0) {  // never started: nothing to play
        active = false;
        return 0.0f;
    }
    float sampleLeft = 0.0f;
    float sampleRight = 0.0f;
    float edge = 0.0f;
    if (position < length) {
        // Capture: the input passes through while it is recorded.
        left[position] = inLeft;
        right[position] = inRight;
        sampleLeft = inLeft;
        sampleRight = inRight;
        edge = std::min(1.0f, static_cast<float>(length - position) / fadeLength);
    } else if (!stretch) {
        if (position == length) level = decay;
        while (readPosition >= length) {  // each wrap is one more repeat
            readPosition -= length;
            level *= decay;
        }
        readAt(readPosition, fadeLength, sampleLeft, sampleRight, edge);
        readPosition += pitchRatio;
    } else {
        edge = stretchSample(position - length, fadeLength, decay, sampleLeft, sampleRight);
    }

    const std::uint32_t old = position++;
    // The fade-out ends with the last repeat.
    if (static_cast<double>(totalLength) <= fadeLength + 1.0 + old) gainTarget = 0.0f;
    const float gainStep = 1.0f / fadeLength;
    if (gain < gainTarget) {
        gain = std::min(gainTarget, gain + gainStep);
    } else if (gain > gainTarget) {
        gain = std::max(gainTarget, gain - gainStep);
    }

    const float scale = edge * gain * level;
    outLeft += sampleLeft * scale;
    outRight += sampleRight * scale;
    if (gain <= 0.0f && gainTarget <= 0.0f) active = false;
    return gain;
}

inline void RepeatVoice::readAt(double at, float fadeLength, float& outLeft, float& outRight, float& edge) const {
    readSample(at, outLeft, outRight);
    const std::uint32_t length = sliceLength;
    edge = std::clamp(static_cast<float>(std::min(at, length - at)) / fadeLength, 0.0f, 1.0f);
}

}  // namespace formant
