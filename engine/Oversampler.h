// One oversampled pass for a stereo pair: up-samples a base-rate frame to 1, 2 or 4 frames and
// brings them back to one, with the same delay of kLatency base samples at every factor and
// unity gain at 0 Hz. Frames are interleaved (left, right). Fixed rings only: no allocation,
// audio thread.
#pragma once

#include "engine/HalfbandFilter.h"
#include "engine/StereoDelay.h"

namespace formant {

class Oversampler {
public:
    // Base-rate delay of up() followed by down(), identical at factors 1, 2 and 4.
    static constexpr int kLatency = 37;
    static constexpr int kMaxFactor = 4;

    Oversampler();

    // Every ring and index to zero; the taps stay. Used on reset and on a factor change.
    void clear();

    // Writes `factor` frames (2 x factor samples) to out (factor 1, 2 or 4; anything else
    // counts as 1). Inline, so that a constant factor leaves only its own path.
    [[gnu::always_inline]] void up(const float* frame, int factor, float* out) {
        const Float4 x = Float4::loadLow(frame);
        if (factor == 4) {
            Float4 a, b, o0, o1, o2, o3;
            stage59_.interpolate(x, a, b);
            stage31_.interpolate(a, o0, o1);
            stage31_.interpolate(b, o2, o3);
            Float4(_mm_movelh_ps(o0.v, o1.v)).store(out);
            Float4(_mm_movelh_ps(o2.v, o3.v)).store(out + 4);
        } else if (factor == 2) {
            Float4 o0, o1;
            stage59_.interpolate(x, o0, o1);
            Float4(_mm_movelh_ps(o0.v, o1.v)).store(out);
        } else {
            x.storeLow(out);
        }
    }

    // Reads `factor` frames and writes one base-rate frame to frame. Delays line the factors up:
    // at 2x the two 59-tap stages delay 29 base samples, so the output waits 8 more; at 4x the
    // 31-tap stages (15 double-rate samples) and the saved half-rate frame make up the rest; at
    // 1x the compensation delay alone gives the 37.
    [[gnu::always_inline]] void down(const float* in, int factor, float* frame) {
        if (factor == 4) {
            const Float4 e1 = stage31_.decimate(Float4::loadLow(in), Float4::loadLow(in + 2));
            const Float4 e2 = stage31_.decimate(Float4::loadLow(in + 4), Float4::loadLow(in + 6));
            stage59_.decimate(savedHalfRate_, e1).storeLow(frame);
            savedHalfRate_ = e2;
            return;
        }
        if (factor == 2) {
            float y[2];
            stage59_.decimate(Float4::loadLow(in), Float4::loadLow(in + 2)).storeLow(y);
            compensation2_.process(y, frame);
            return;
        }
        compensation1_.process(in, frame);
    }

    // down() at factor 1 for n interleaved frames (in and out apart), and the kLatency frames it
    // gives next, without taking them.
    void downFramesAtBase(const float* in, float* out, int n) { compensation1_.processFrames(in, out, n); }
    void peekAtBase(float* out) const { compensation1_.peekFrames(out, kLatency); }

private:
    Halfband59 stage59_{halfband59Taps()};
    Halfband31 stage31_{halfband31Taps()};
    // The delays that line the factors up: 37 frames at 1x, 8 more after the 59-tap stages at 2x.
    StereoDelay<kLatency> compensation1_;
    StereoDelay<8> compensation2_;
    Float4 savedHalfRate_;  // lanes 0 and 1: the frame between the 4x stages' two halves
};

// The oversampling factor for a requested one: 4 or more gives 4, 2 or 3 gives 2, else 1.
int normaliseOversamplingFactor(int factor);

}  // namespace formant
