// Half-band FIR filters of the oversampler: the Kaiser-window design, the shared tap tables
// and the two stages (59 and 31 taps) that interpolate and decimate by two.
// The tables are built once per process on first use (thread-safe static initialisation);
// the stages hold fixed rings and never allocate.
#pragma once

#include <array>
#include <vector>

#include "engine/MirrorRing.h"

namespace formant {

// Full N-tap half-band design (N odd, offsets -M..M with M = (N - 1) / 2): odd taps are a
// Kaiser-windowed sinc scaled to sum to 0.5, the centre tap is 0.5, other even taps are 0.
// Runs at start-up only (allocates).
std::vector<double> designHalfband(int taps, double attenuationDb);
std::vector<double> designHalfband59(double attenuationDb);
std::vector<double> designHalfband31(double attenuationDb);

// The non-zero odd taps of the 90 dB designs in order of offset, as f32.
const std::array<float, 30>& halfband59Taps();
const std::array<float, 16>& halfband31Taps();

// Sum of taps[j] x window[j]. Four partial sums let the compiler vectorise the loop without
// reordering a single running sum.
template <int Taps>
inline float halfbandDot(const float* taps, const float* window) {
    float partial[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int j = 0;
    for (; j + 4 <= Taps; j += 4) {
        for (int k = 0; k < 4; ++k) partial[k] += taps[j + k] * window[j + k];
    }
    for (; j < Taps; ++j) partial[j % 4] += taps[j] * window[j];
    return (partial[0] + partial[1]) + (partial[2] + partial[3]);
}

// One 2x stage of a half-band filter with `Taps` odd taps: the up-sampling ring and the two
// decimation phases. The centre tap (0.5) acts as a plain delay of the other phase.
template <int Taps, int DelayedPhase>
struct HalfbandStage {
    static constexpr int kTaps = Taps;
    static constexpr int kUpDelay = Taps / 2 - 1;         // centre of the odd taps, input samples
    static constexpr int kDownDelay = DelayedPhase - 1;   // the same at the doubled rate, plus one

    std::array<float, Taps> taps{};
    MirrorRing<Taps> up;
    MirrorRing<Taps> downFiltered;
    MirrorRing<DelayedPhase> downDelayed;

    explicit HalfbandStage(const std::array<float, Taps>& oddTaps) : taps(oddTaps) {}

    void clear() {
        up.clear();
        downFiltered.clear();
        downDelayed.clear();
    }

    // Sum of tap j times window sample j, newest to oldest.
    float dot(const float* window) const { return halfbandDot<Taps>(taps.data(), window); }

    // One input sample in, two samples at the doubled rate out.
    void interpolate(float x, float& first, float& second) {
        up.push(x);
        first = 2.0f * dot(up.window());
        second = up.at(kUpDelay);
    }

    // Two samples at the doubled rate in, one out.
    float decimate(float first, float second) {
        downFiltered.push(first);
        downDelayed.push(second);
        return dot(downFiltered.window()) + 0.5f * downDelayed.at(kDownDelay);
    }
};

// 59 taps: 30 odd taps, delay 14.5 input samples each way. 31 taps: 16 odd taps, delay 7.5.
using Halfband59 = HalfbandStage<30, 16>;
using Halfband31 = HalfbandStage<16, 9>;
static_assert(Halfband59::kUpDelay == 14 && Halfband59::kDownDelay == 15);
static_assert(Halfband31::kUpDelay == 7 && Halfband31::kDownDelay == 8);

}  // namespace formant
