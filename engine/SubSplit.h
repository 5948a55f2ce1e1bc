// One section of the 110 Hz sub split: a TPT state-variable filter with damping sqrt 2 in
// f64, giving its high and low outputs. Coefficients from the sample rate, states per
// channel; no allocation.
#pragma once

#include <cmath>
#include <numbers>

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

// Runs one section on u with states s[0], s[1].
inline void subSection(const SubSplitCoefficients& c, double u, double* s, double& high, double& low) {
    const double y3 = u - s[1];
    const double y1 = c.a1 * s[0] + c.a2 * y3;
    const double y2 = s[1] + c.a2 * s[0] + c.a3 * y3;
    s[0] = 2.0 * y1 - s[0];
    s[1] = 2.0 * y2 - s[1];
    high = u - std::numbers::sqrt2 * y1 - y2;
    low = y2;
}

}  // namespace formant
