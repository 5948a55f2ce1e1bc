/*
 * Computes the Repeat grid's decisions from the arguments alone, so the same position, step or
 * setting gives the same answer on each call.
 */
#include "engine/RepeatGrid.h"

#include <algorithm>
#include <cmath>

namespace formant {

bool repeatPatternBit(std::uint64_t pattern, double beatPosition) {
    double index = std::fmod(std::floor(kRepeatPatternPositionsPerBeat * beatPosition + 0.000001),
                             static_cast<double>(kRepeatPatternBits));
    if (!std::isfinite(index)) index = 0.0;
    // fmod keeps the sign of its input, so beat -0.25 gives -3, which wraps to bit 45.
    if (index < 0.0) index += kRepeatPatternBits;
    return (pattern >> static_cast<unsigned>(index)) & 1u;
}

double repeatStepChanceValue(std::int64_t step) {
    // SplitMix64's increment and first two mixing steps, wrapping unsigned arithmetic.
    std::uint64_t z = static_cast<std::uint64_t>(step) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<double>(z >> 40) / 16777216.0;  // 24 bits over 2^24
}

double repeatSliceSeconds(double tempoBpm, double gridStepBeats, float size) {
    const double beatSeconds = 60.0 / tempoBpm;
    const double length = std::max(beatSeconds * (0.05 + 0.15 * size), 0.05);
    // The caps come after the 0.05 s minimum and win over it: at 240 BPM a 0.125-beat step limits
    // the slice to 0.8 * 0.125 * 0.25 = 0.025 s.
    return std::min({length, 0.8 * gridStepBeats * beatSeconds, kRepeatMaxSliceSeconds});
}

float repeatPitchRatio(float pitch) {
    const double semitones = std::round(48.0 * pitch - 24.0);  // halves away from zero
    return static_cast<float>(std::exp2(semitones / 12.0));
}

int repeatCount(float count) { return std::max(2, static_cast<int>(std::round(30.0 * count + 2.0))); }

}  // namespace formant
