// Bite: a biased tanh drive (0 to 24 dB) with a make-up gain that brings a driven sine back
// to its level. The table is built once per engine; no allocation.
#pragma once

#include <array>
#include <cmath>

#include "engine/FloatVector.h"

namespace formant {

class BiteDrive {
public:
    BiteDrive();  // fills the make-up table

    // Gain and make-up for a drive of 0..1; recomputed only when the drive changes.
    void setDrive(float drive);

    // The driven samples before the DC blocker (four at once, or one). The cheaper rational tanh:
    // nothing feeds the drive's output back, so its error stays as small as it is.
    Float4 shape(Float4 x) const {
        return (tanhRational(x * Float4(gain_) + Float4(kBias)) - Float4(kBiasOffset)) * Float4(makeUp_);
    }
    float shape(float x) const { return shape(Float4(x)).first(); }

    float gain() const { return gain_; }
    float makeUp() const { return makeUp_; }
    // Make-up gain at table entry i (0..32).
    float tableEntry(int i) const { return table_[static_cast<std::size_t>(i)]; }

private:
    static constexpr float kBias = 0.2f;  // asymmetry: even harmonics
    static inline const float kBiasOffset = std::tanh(0.2f);

    std::array<float, 33> table_{};
    float lastDrive_ = -1.0f;
    float gain_ = 1.0f;
    float makeUp_ = 1.0f;
};

}  // namespace formant
