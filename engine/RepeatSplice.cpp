// The Stretch mode's splice search: where the next grain starts so that it continues the
// previous grain smoothly (highest normalised correlation over the crossfade), first on a
// coarse step, then sample by sample around the best coarse candidate.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/FloatVector.h"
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
    auto weigh = [&](std::int64_t c, float score) {
        if (score > bestScore) {
            bestScore = score;
            best = c;
        }
    };
    // The candidates from .. to by step (but skip), scored two at a time and weighed in order.
    auto search = [&](std::int64_t from, std::int64_t to, std::int64_t step, std::int64_t skip) {
        std::int64_t waiting = 0;
        bool isWaiting = false;
        for (std::int64_t c = from; c <= to; c += step) {
            if (c == skip || !inside(c)) continue;
            if (!isWaiting) {
                waiting = c;
                isWaiting = true;
                continue;
            }
            float first = 0.0f;
            float second = 0.0f;
            spliceCorrelations(start + waiting, start + c, points, first, second);
            weigh(waiting, first);
            weigh(c, second);
            isWaiting = false;
        }
        if (isWaiting) weigh(waiting, spliceCorrelation(start + waiting, points));
    };
    search(-range, range, stride, std::numeric_limits<std::int64_t>::min());
    const std::int64_t coarse = best;
    search(std::max(-range, coarse - stride + 1), std::min(range, coarse + stride - 1), 1, coarse);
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

void RepeatVoice::spliceCorrelations(double firstStart, double secondStart, std::uint32_t points, float& first,
                                     float& second) const {
    const double stride = searchStep * static_cast<double>(pitchRatio);
    Double2 dot(0.0);
    Double2 energy(0.0);
    for (std::uint32_t j = 0; j < points; ++j) {
        float l1 = 0.0f, r1 = 0.0f, l2 = 0.0f, r2 = 0.0f;
        readPlain(firstStart + j * stride, l1, r1);
        readPlain(secondStart + j * stride, l2, r2);
        const Double2 l(static_cast<double>(l1), static_cast<double>(l2));
        const Double2 r(static_cast<double>(r1), static_cast<double>(r2));
        dot = dot + (l * Double2(static_cast<double>(scratch[j][0])) + r * Double2(static_cast<double>(scratch[j][1])));
        energy = energy + (l * l + r * r);
    }
    const Double2 score = dot / sqrt(Double2(1e-12) + energy);
    first = static_cast<float>(score.low());
    second = static_cast<float>(score.high());
}

}  // namespace formant
