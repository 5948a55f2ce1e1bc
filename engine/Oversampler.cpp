#include "engine/Oversampler.h"

namespace formant {

// Delays that line the factors up: at 2x the two 59-tap stages delay 29 base samples, so
// the output waits 8 more; at 4x the 31-tap stages (15 double-rate samples) and the saved
// half-rate frame make up the rest; at 1x the compensation delay alone gives the 37.
namespace {
void copyFrame(const float* from, float* to) {
    to[0] = from[0];
    to[1] = from[1];
}
}  // namespace

Oversampler::Oversampler() { clear(); }

void Oversampler::clear() {
    stage59_.clear();
    stage31_.clear();
    compensation1_.clear();
    compensation2_.clear();
    savedHalfRate_[0] = savedHalfRate_[1] = 0.0f;
}

void Oversampler::up(const float* frame, int factor, float* out) {
    if (factor == 4) {
        float a[2], b[2];
        stage59_.interpolate(frame, a, b);
        stage31_.interpolate(a, out, out + 2);
        stage31_.interpolate(b, out + 4, out + 6);
    } else if (factor == 2) {
        stage59_.interpolate(frame, out, out + 2);
    } else {
        copyFrame(frame, out);
    }
}

void Oversampler::down(const float* in, int factor, float* frame) {
    if (factor == 4) {
        float e1[2], e2[2];
        stage31_.decimate(in, in + 2, e1);
        stage31_.decimate(in + 4, in + 6, e2);
        stage59_.decimate(savedHalfRate_, e1, frame);
        copyFrame(e2, savedHalfRate_);
        return;
    }
    if (factor == 2) {
        float y[2];
        stage59_.decimate(in, in + 2, y);
        compensation2_.process(y, frame);
        return;
    }
    compensation1_.process(in, frame);
}

int normaliseOversamplingFactor(int factor) {
    if (factor >= 4) return 4;
    if (factor >= 2) return 2;
    return 1;
}

}  // namespace formant
