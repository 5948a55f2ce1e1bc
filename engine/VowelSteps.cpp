#include "engine/VowelSteps.h"

#include <algorithm>

namespace formant {
namespace {

constexpr int kSlots = 16;
constexpr int kLookBack = 32;  // steps searched backwards for a vowel

int wrapStep(int step, int count) {
    const int s = step % count;
    return s < 0 ? s + count : s;
}

unsigned vowelCode(std::uint64_t pattern, int slot) { return static_cast<unsigned>((pattern >> (3 * slot)) & 7u); }

}  // namespace

int vowelStepAt(std::uint64_t pattern, int step, int count) {
    if (count <= 0) return -1;
    const int tries = std::min(count, kLookBack);
    for (int i = 0; i < tries; ++i) {
        const int s = wrapStep(step - i, count);
        const unsigned code = vowelCode(pattern, s % kSlots);
        if (code >= 1 && code <= 5) return s;
    }
    return -1;
}

int vowelStepOctave(std::uint64_t pattern, std::uint64_t octaves, int step, int count) {
    if (vowelStepAt(pattern, step, count) < 0) return 0;
    const int slot = wrapStep(step, count) % kSlots;
    switch ((octaves >> (2 * slot)) & 3u) {
    case 1: return 1;
    case 2: return -1;
    default: return 0;
    }
}

double sliceFade(double position, int start, double barBeats, double glideBeats) {
    const double remaining = 4.0 * barBeats - start;  // sixteenths left in the bar
    if (!(glideBeats > 0.0) || !(remaining > 0.0)) return 1.0;
    const double t = position - start;
    const double progress = 4.0 * glideBeats > remaining ? t / remaining : t * 0.25 / glideBeats;
    return std::clamp(progress, 0.0, 1.0);
}

}  // namespace formant
