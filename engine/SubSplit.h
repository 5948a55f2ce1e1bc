// One section of the 110 Hz sub split: a TPT state-variable filter with damping sqrt 2 in
// f64, giving its high and low outputs. Coefficients from the sample rate, states for both
// channels in one vector; no allocation.
#pragma once

#include <cmath>
#include <numbers>

#include "engine/FloatVector.h"

namespace formant {

struct SubSplitCoefficients {
    double a1 = 0.0;
    double a2 = 0.0;
    double a3 = 0.0;

    static SubSplitCoefficients at(double cutoffHz, double sampleRate) {
        const double g = std::tan(cutoffHz * std::numbers::pi / sampleRate);
        SubSplitCoefficients c;
        c.a1 = 1.0 / (1.0 + g * (g + std::numbers::sqrt2));
        c.a2 = g * c.a1;
        c.a3 = g * c.a2;
        return c;
    }
};

// Runs one section on u (both channels) with states s[0], s[1].
inline void subSection(const SubSplitCoefficients& c, Double2 u, Double2* s, Double2& high, Double2& low) {
    const Double2 a1(c.a1), a2(c.a2), a3(c.a3), two(2.0);
    const Double2 y3 = u - s[1];
    const Double2 y1 = a1 * s[0] + a2 * y3;
    const Double2 y2 = s[1] + a2 * s[0] + a3 * y3;
    s[0] = two * y1 - s[0];
    s[1] = two * y2 - s[1];
    high = u - Double2(std::numbers::sqrt2) * y1 - y2;
    low = y2;
}

}  // namespace formant
