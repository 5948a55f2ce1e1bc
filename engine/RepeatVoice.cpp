#include "engine/RepeatVoice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/FloatVector.h"

namespace formant {

float RepeatVoice::process(float inLeft, float inRight, float& outLeft, float& outRight, float fadeLength,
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

// Stretch mode at k samples after the capture: the current grain, crossfaded from the previous
// one at its start. Returns the slice-end edge.
float RepeatVoice::stretchSample(std::uint32_t k, float fadeLength, float decay, float& outLeft, float& outRight) {
    const std::uint32_t length = sliceLength;
    const std::uint32_t within = k % length;
    if (within == 0) level = k == 0 ? decay : level * decay;  // each repeat decays once
    const std::uint32_t grains = grainsPerSlice;
    const std::uint32_t grain =
        std::min(grains - 1, static_cast<std::uint32_t>(floorFast(within / grainLength)));
    const std::int64_t id = static_cast<std::int64_t>(k / length) * grains + grain;
    if (id != currentGrain) {
        currentGrain = id;
        previousGrainOffset = grainOffset;
        grainOffset = grain == 0 ? 0.0
                                 : bestSplice(grain * grainLength,
                                              grainLength + (grain + 1 < grains ? crossfadeLength : 0u));
    }

    const double t = within - grain * grainLength;
    const double ratio = pitchRatio;
    auto readFaded = [&](double at, float& l, float& r) {
        float e = 0.0f;
        l = r = 0.0f;
        if (at < 0.0 || at >= length) return;
        readAt(at, fadeLength, l, r, e);
        l *= e;
        r *= e;
    };
    readFaded(ratio * t + grainOffset, outLeft, outRight);
    if (grain > 0 && t < crossfadeLength) {
        const float w = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * t / crossfadeLength));
        float previousLeft = 0.0f;
        float previousRight = 0.0f;
        readFaded((grainLength + t) * ratio + previousGrainOffset, previousLeft, previousRight);
        outLeft = previousLeft * (1.0f - w) + w * outLeft;
        outRight = previousRight * (1.0f - w) + w * outRight;
    }
    return std::min(1.0f, static_cast<float>(length - within) / fadeLength);
}

void RepeatVoice::readAt(double at, float fadeLength, float& outLeft, float& outRight, float& edge) const {
    readSample(at, outLeft, outRight);
    const std::uint32_t length = sliceLength;
    edge = std::clamp(static_cast<float>(std::min(at, length - at)) / fadeLength, 0.0f, 1.0f);
}

}  // namespace formant
