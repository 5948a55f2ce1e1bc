// The saturating state-variable filter (TPT, trapezoidal) that runs at the oversampled rate:
// its running coefficients, the correction that keeps its poles where they are at 1x when
// oversampled, and one sample of one channel (lowpass, highpass and bandpass, crossfaded).
// No allocation; the step is per oversampled sample on the audio thread.
#pragma once

#include <cmath>

#include "engine/FloatVector.h"

namespace formant {

// Coefficients for one oversampling factor, derived from the host-rate g, k and drive.
struct SvfCoefficients {
    float g = 0.0f;
    float k = 5.0f;
    float d = 1.0f;       // 1 / ((g + k) g + 1)
    float kk = 1.0f;      // saturation scale
    float r = 5.0f;       // high-pass correction
    float s = 0.0f;       // saturation correction
    float blend = 0.0f;   // 1 - 1/factor: the share of the saturation kept out of the state
    float allpass = 0.0f; // G / (1 + G) of the band all-pass, G warped to the oversampled rate
};

// Replaces g and kk (the host-rate filter's) by their equivalents at `factor` times the rate:
// each pole's warped frequency is mapped through tan(atan(x) / factor). All in f64.
void adjustForOversampling(int factor, double k, double& g, double& kk);

// The running coefficients for `factor` (taken as at least 1) from the host-rate g, k, drive.
SvfCoefficients svfCoefficients(double g, double k, double drive, int factor);

struct SvfState {
    float z1 = 0.0f;
    float z2 = 0.0f;
    float allpass = 0.0f;  // the band all-pass
};

struct SvfWeights {
    float lowpass = 1.0f;
    float highpass = 0.0f;
    float bandpass = 0.0f;
};

// tanh(u) - u, by its series near 0 where the difference would lose its precision.
inline float tanhMinusIdentity(float u, float t) {
    if (std::fabs(u) >= 0.25f) return t - u;
    const float u2 = u * u;
    // Taylor coefficients of tanh: 62/2835, 17/315, 2/15, 1/3.
    return u * u2 * (((0.021869488f * u2 - 0.053968254f) * u2 + 0.13333334f) * u2 - 0.33333334f);
}

// One oversampled sample of one channel.
inline float svfStep(const SvfCoefficients& c, const SvfWeights& w, SvfState& st, float x) {
    const float y1 = ((x - st.z2) * c.g + st.z1) * c.d;
    const float u = c.kk * y1;
    const float lp = c.g * y1 + st.z2;
    const float t = tanhApprox(u);
    st.z1 = 2.0f * ((u - t) * c.blend + t) - st.z1;
    st.z2 = 2.0f * lp - st.z2;
    const float hp = x - c.r * y1 - lp + c.s * tanhMinusIdentity(u, t);
    // The normalised band through a first-order all-pass at the cutoff.
    const float band = c.k * y1;
    const float v = (band - st.allpass) * c.allpass;
    const float l1 = v + st.allpass;
    st.allpass = l1 + v;
    const float bp = 2.0f * l1 - band;
    return lp * w.lowpass - hp * w.highpass + bp * w.bandpass;
}

}  // namespace formant
