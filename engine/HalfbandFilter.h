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

// One 2x stage of the 59-tap filter: up-sampling ring and the two decimation phases.
struct Halfband59 {
    static constexpr int kTaps = 30;
    std::array<float, kTaps> taps{};
    MirrorRing<30> up;
    MirrorRing<30> downFiltered;
    MirrorRing<16> downDelayed;

    Halfband59();
    void clear();

    // Sum of tap j times window sample j, newest to oldest.
    float dot(const float* window) const { return halfbandDot<kTaps>(taps.data(), window); }

    // One base-rate sample in, two double-rate samples out (delay 14.5 base samples).
    void interpolate(float x, float& first, float& second) {
        up.push(x);
        first = 2.0f * dot(up.window());
        second = up.at(14);
    }

    // Two double-rate samples in, one half-rate sample out (delay 29 double-rate samples).
    float decimate(float first, float second) {
        downFiltered.push(first);
        downDelayed.push(second);
        return dot(downFiltered.window()) + 0.5f * downDelayed.at(15);
    }
};

// One 2x stage of the 31-tap filter, used for the second doubling at factor 4.
struct Halfband31 {
    static constexpr int kTaps = 16;
    std::array<float, kTaps> taps{};
    MirrorRing<16> up;
    MirrorRing<16> downFiltered;
    MirrorRing<9> downDelayed;

    Halfband31();
    void clear();

    float dot(const float* window) const { return halfbandDot<kTaps>(taps.data(), window); }

    void interpolate(float x, float& first, float& second) {
        up.push(x);
        first = 2.0f * dot(up.window());
        second = up.at(7);
    }

    float decimate(float first, float second) {
        downFiltered.push(first);
        downDelayed.push(second);
        return dot(downFiltered.window()) + 0.5f * downDelayed.at(8);
    }
};

}  // namespace formant
