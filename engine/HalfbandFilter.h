// Half-band FIR filters of the oversampler: the Kaiser-window design, the shared tap tables
// and the two stereo stages (59 and 31 taps) that interpolate and decimate by two.
// The tables are built once per process on first use (thread-safe static initialisation);
// the stages hold fixed rings and never allocate.
#pragma once

#include <array>
#include <vector>

#include "engine/FloatVector.h"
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

// One 2x stage of a half-band filter with `Taps` odd taps, for a stereo pair: the up-sampling
// ring and the two decimation phases, frames interleaved (left, right). The centre tap (0.5)
// acts as a plain delay of the other phase. The odd taps are symmetric, so each product takes
// the two window samples that share a tap: Taps / 2 products per channel, both channels in one
// vector.
template <int Taps, int DelayedPhase>
struct HalfbandStage {
    static constexpr int kTaps = Taps;
    static constexpr int kUpDelay = Taps / 2 - 1;         // centre of the odd taps, input samples
    static constexpr int kDownDelay = DelayedPhase - 1;   // the same at the doubled rate, plus one
    static constexpr int kFolded = Taps / 2;              // distinct taps
    static constexpr int kSteps = (kFolded + 1) / 2;      // vectors of two taps x two channels

    // Folded taps, each twice (t0, t0, t1, t1, ...), padded with zeros.
    alignas(16) float pairTaps[4 * kSteps] = {};
    StereoMirrorRing<Taps> up;
    StereoMirrorRing<Taps> downFiltered;
    StereoMirrorRing<DelayedPhase> downDelayed;

    explicit HalfbandStage(const std::array<float, Taps>& oddTaps) {
        for (int j = 0; j < kFolded; ++j) pairTaps[2 * j] = pairTaps[2 * j + 1] = oddTaps[static_cast<std::size_t>(j)];
    }

    void clear() {
        up.clear();
        downFiltered.clear();
        downDelayed.clear();
    }

    // Sum of tap j times window frame j (newest to oldest), per channel: lanes 0 and 1 hold
    // (left, right). The newest frame, just written to the ring, comes from its register
    // (lanes 0 and 1 of newest): a wide load over a narrower store still on its way to memory
    // would wait for it.
    // Each of the two sums starts from its first term: 0 + term would be the same but for the
    // sign of a zero.
    [[gnu::always_inline]] Float4 dot(const float* window, Float4 newest) const {
        static_assert(kSteps >= 2);
        Float4 even, odd;
#pragma GCC unroll 8
        for (int s = 0; s < kSteps; ++s) {
            // Frames 2s, 2s + 1 with their mirror frames Taps - 1 - 2s, Taps - 2 - 2s.
            const Float4 near = s == 0 ? Float4(_mm_movelh_ps(newest.v, Float4::loadLow(window + 2).v))
                                       : Float4::load(window + 4 * s);
            const Float4 far = swapPairs(Float4::load(window + 2 * (Taps - 2 - 2 * s)));
            const Float4 term = (near + far) * Float4::load(pairTaps + 4 * s);
            if (s < 2) (s == 0 ? even : odd) = term;
            else if (s % 2 == 0) even += term;
            else odd += term;
        }
        const Float4 sum = even + odd;
        return sum + swapPairs(sum);
    }

    // One input frame in, two frames at the doubled rate out (each in lanes 0 and 1).
    [[gnu::always_inline]] void interpolate(Float4 x, Float4& first, Float4& second) {
        const float* window = up.push(x);
        const Float4 sum = dot(window, x);
        first = sum + sum;  // doubled: the same bits as 2 x
        second = Float4::loadLow(window + 2 * kUpDelay);
    }

    // Two frames at the doubled rate in, one out (each in lanes 0 and 1).
    [[gnu::always_inline]] Float4 decimate(Float4 first, Float4 second) {
        const float* filtered = downFiltered.push(first);
        const float* delayed = downDelayed.push(second);
        return dot(filtered, first) + Float4(0.5f) * Float4::loadLow(delayed + 2 * kDownDelay);
    }
};

// 59 taps: 30 odd taps, delay 14.5 input samples each way. 31 taps: 16 odd taps, delay 7.5.
using Halfband59 = HalfbandStage<30, 16>;
using Halfband31 = HalfbandStage<16, 9>;
static_assert(Halfband59::kUpDelay == 14 && Halfband59::kDownDelay == 15);
static_assert(Halfband31::kUpDelay == 7 && Halfband31::kDownDelay == 8);

}  // namespace formant
