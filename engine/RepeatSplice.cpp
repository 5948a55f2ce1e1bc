// The Stretch mode's splice search: where the next grain starts so that it continues the
// previous grain smoothly (highest normalised correlation over the crossfade), first on a
// coarse step, then sample by sample around the best coarse candidate.
#include <algorithm>
#include <cmath>

#include "engine/RepeatVoice.h"

namespace formant {

double RepeatVoice::bestSplice(double nominal, double span) {
    const double step = searchStep;
    const double ratio = pitchRatio;
    const double limit = std::max(0.0, sliceLength - ratio * span);  // the grain stays inside the slice
    const double start = std::min(nominal, limit);

    // Reference: where the previous grain would go on, every search step through the crossfade.
    const auto points = static_cast<std::uint32_t>(
        std::min<double>(static_cast<double>(scratch.size()), std::ceil(crossfadeLength / step)));
    const double reference = ratio * grainLength + previousGrainOffset;
    for (std::uint32_t j = 0; j < points; ++j) {
        readPlain(reference + j * step * ratio, scratch[j][0], scratch[j][1]);
    }

    const auto range = static_cast<std::int64_t>(searchRange);
    const auto stride = static_cast<std::int64_t>(searchStep);
    auto inside = [&](std::int64_t c) { return start + c >= 0.0 && start + c <= limit; };
    std::int64_t best = 0;
    float bestScore = spliceCorrelation(start, points);
    for (std::int64_t c = -range; c <= range; c += stride) {
        if (!inside(c)) continue;
        const float score = spliceCorrelation(start + c, points);
        if (score > bestScore) {
            bestScore = score;
            best = c;
        }
    }
    const std::int64_t coarse = best;
    for (std::int64_t c = std::max(-range, coarse - stride + 1); c <= std::min(range, coarse + stride - 1); ++c) {
        if (c == coarse || !inside(c)) continue;
        const float score = spliceCorrelation(start + c, points);
        if (score > bestScore) {
            bestScore = score;
            best = c;
        }
    }
    return start + best;
}

float RepeatVoice::spliceCorrelation(double candidateStart, std::uint32_t points) const {
    const double stride = searchStep * static_cast<double>(pitchRatio);
    double dot = 0.0;
    double energy = 0.0;
    for (std::uint32_t j = 0; j < points; ++j) {
        float l = 0.0f;
        float r = 0.0f;
        readPlain(candidateStart + j * stride, l, r);
        dot += static_cast<double>(l) * scratch[j][0] + static_cast<double>(r) * scratch[j][1];
        energy += static_cast<double>(l) * l + static_cast<double>(r) * r;
    }
    return static_cast<float>(dot / std::sqrt(1e-12 + energy));  // 1e-12: silence scores 0, not NaN
}

}  // namespace formant
