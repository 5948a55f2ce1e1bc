#include "engine/Oversampler.h"

namespace formant {

// Delays that line the factors up: at 2x the two 59-tap stages delay 29 base samples, so
// the output waits 8 more; at 4x the 31-tap stages (15 double-rate samples) and the saved
// half-rate sample make up the rest; at 1x the compensation ring alone gives the 37.
namespace {
constexpr int kFactor2Compensation = 8;
}

Oversampler::Oversampler() { clear(); }

void Oversampler::clear() {
    stage59_.clear();
    stage31_.clear();
    compensation_.clear();
    savedHalfRate_ = 0.0f;
}

void Oversampler::up(float x, int factor, float* out) {
    if (factor == 4) {
        float a = 0.0f;
        float b = 0.0f;
        stage59_.interpolate(x, a, b);
        stage31_.interpolate(a, out[0], out[1]);
        stage31_.interpolate(b, out[2], out[3]);
    } else if (factor == 2) {
        stage59_.interpolate(x, out[0], out[1]);
    } else {
        out[0] = x;
    }
}

float Oversampler::down(const float* in, int factor) {
    if (factor == 4) {
        const float e1 = stage31_.decimate(in[0], in[1]);
        const float e2 = stage31_.decimate(in[2], in[3]);
        const float y = stage59_.decimate(savedHalfRate_, e1);
        savedHalfRate_ = e2;
        return y;
    }
    if (factor == 2) {
        compensation_.push(stage59_.decimate(in[0], in[1]));
        return compensation_.at(kFactor2Compensation);
    }
    compensation_.push(in[0]);
    return compensation_.at(kLatency);
}

int normaliseOversamplingFactor(int factor) {
    if (factor >= 4) return 4;
    if (factor >= 2) return 2;
    return 1;
}

}  // namespace formant
