// One channel of one oversampled pass: up-samples a base-rate sample to 1, 2 or 4 samples
// and brings them back to one, with the same delay of kLatency base samples at every factor
// and unity gain at 0 Hz. Fixed rings only: no allocation, audio thread.
#pragma once

#include "engine/HalfbandFilter.h"
#include "engine/MirrorRing.h"

namespace formant {

class Oversampler {
public:
    // Base-rate delay of up() followed by down(), identical at factors 1, 2 and 4.
    static constexpr int kLatency = 37;
    static constexpr int kMaxFactor = 4;

    Oversampler();

    // Every ring and index to zero; the taps stay. Used on reset and on a factor change.
    void clear();

    // Writes `factor` samples to out (factor 1, 2 or 4; anything else counts as 1).
    void up(float x, int factor, float* out);

    // Reads `factor` samples and returns one base-rate sample.
    float down(const float* in, int factor);

private:
    Halfband59 stage59_{halfband59Taps()};
    Halfband31 stage31_{halfband31Taps()};
    MirrorRing<kLatency + 1> compensation_;
    float savedHalfRate_ = 0.0f;
};

// The oversampling factor for a requested one: 4 or more gives 4, 2 or 3 gives 2, else 1.
int normaliseOversamplingFactor(int factor);

}  // namespace formant
