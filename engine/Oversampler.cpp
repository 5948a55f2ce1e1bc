/*
 * Construction goes through clear, which also replaces the saved half-rate frame that the next 4x
 * down would read.
 */
#include "engine/Oversampler.h"

namespace formant {

Oversampler::Oversampler() { clear(); }

void Oversampler::clear() {
    stage59_.clear();
    stage31_.clear();
    compensation1_.clear();
    compensation2_.clear();
    savedHalfRate_ = Float4();
}

int normaliseOversamplingFactor(int factor) {
    if (factor >= 4) return 4;
    if (factor >= 2) return 2;
    return 1;
}

}  // namespace formant
