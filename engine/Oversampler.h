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
    // counts as 1).
    void up(const float* frame, int factor, float* out);

    // Reads `factor` frames and writes one base-rate frame to frame.
    void down(const float* in, int factor, float* frame);

private:
    Halfband59 stage59_{halfband59Taps()};
    Halfband31 stage31_{halfband31Taps()};
    // The delays that line the factors up: 37 frames at 1x, 8 more after the 59-tap stages at 2x.
    StereoDelay<kLatency> compensation1_;
    StereoDelay<8> compensation2_;
    float savedHalfRate_[2] = {};
};

// The oversampling factor for a requested one: 4 or more gives 4, 2 or 3 gives 2, else 1.
int normaliseOversamplingFactor(int factor);

}  // namespace formant
