/*
 * Plays the captured slice as crossfaded grains, so the pitch changes while each repeat keeps the
 * slice's length. It relies on being called once per sample in order, because level, currentGrain
 * and the two grain offsets carry over between calls.
 */
#include "engine/RepeatVoice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/FloatVector.h"

namespace formant {

// Stretch mode at k samples after the capture: the current grain, crossfaded from the previous
// one at its start. Returns the slice-end edge.
float RepeatVoice::stretchSample(std::uint32_t k, float fadeLength, float decay, float& outLeft, float& outRight) {
    const std::uint32_t length = sliceLength;
    const std::uint32_t within = k % length;
    if (within == 0) level = k == 0 ? decay : level * decay;  // each repeat decays once
    const std::uint32_t grains = grainsPerSlice;
    // The cap guards against the division rounding up to one grain too many at the slice's end.
    const std::uint32_t grain =
        std::min(grains - 1, static_cast<std::uint32_t>(floorFast(within / grainLength)));
    // Counts on across repeats, so a new repeat changes the id even with one grain per slice. With
    // 4 grains, grain 1 of repeat 2 is 9.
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
        // The previous grain is read on past its own end. At t = 0 its weight is 1, so the output
        // continues without a jump.
        readFaded((grainLength + t) * ratio + previousGrainOffset, previousLeft, previousRight);
        outLeft = previousLeft * (1.0f - w) + w * outLeft;
        outRight = previousRight * (1.0f - w) + w * outRight;
    }
    return std::min(1.0f, static_cast<float>(length - within) / fadeLength);
}

}  // namespace formant
