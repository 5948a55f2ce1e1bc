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
// The same in AVX encodings (the same operations, so the same bits), for processors with AVX.
[[gnu::target("avx")]] SvfCoefficients svfCoefficientsWide(double g, double k, double drive, int factor);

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

// Both channels of the filter in lanes 0 and 1 (left, right).
struct StereoSvfState {
    Float4 z1, z2;
    Float4 allpass;  // the band all-pass
};

// The running coefficients and the mode weights, each in every lane. The engine keeps one and
// sets each half when it changes.
struct SvfLanes {
    Float4 g, k, d, kk, r, s, blend, allpass;
    Float4 lowpass, highpass, bandpass;
    bool withHighpass = false;  // the highpass weight is not 0
    SvfLanes() : SvfLanes(SvfCoefficients{}, SvfWeights{}) {}
    SvfLanes(const SvfCoefficients& c, const SvfWeights& w) {
        setCoefficients(c);
        setWeights(w);
    }
    void setCoefficients(const SvfCoefficients& c) {
        g = Float4(c.g);
        k = Float4(c.k);
        d = Float4(c.d);
        kk = Float4(c.kk);
        r = Float4(c.r);
        s = Float4(c.s);
        blend = Float4(c.blend);
        allpass = Float4(c.allpass);
    }
    void setWeights(const SvfWeights& w) {
        lowpass = Float4(w.lowpass);
        highpass = Float4(w.highpass);
        bandpass = Float4(w.bandpass);
        withHighpass = w.highpass != 0.0f;
    }
};

// tanh(u) - u, by its series near 0 where the difference would lose its precision.
inline Float4 tanhMinusIdentity(Float4 u, Float4 t) {
    const Float4 u2 = u * u;
    // Taylor coefficients of tanh: 62/2835, 17/315, 2/15, 1/3.
    const Float4 series =
        u * u2 * (((Float4(0.021869488f) * u2 - Float4(0.053968254f)) * u2 + Float4(0.13333334f)) * u2 - Float4(0.33333334f));
    return selectLess(abs(u), Float4(0.25f), series, t - u);
}

// One oversampled sample of each channel. Without the highpass (its weight 0) the highpass
// output is not formed: the sum differs at most in the sign of a zero.
template <bool WithHighpass = true>
[[gnu::always_inline]] inline Float4 svfStep(const SvfLanes& c, StereoSvfState& st, Float4 x) {
    const Float4 two(2.0f);
    const Float4 y1 = ((x - st.z2) * c.g + st.z1) * c.d;
    const Float4 u = c.kk * y1;
    const Float4 lp = c.g * y1 + st.z2;
    const Float4 t = tanhApprox(u);
    st.z1 = two * ((u - t) * c.blend + t) - st.z1;
    st.z2 = two * lp - st.z2;
    // The normalised band through a first-order all-pass at the cutoff.
    const Float4 band = c.k * y1;
    const Float4 v = (band - st.allpass) * c.allpass;
    const Float4 l1 = v + st.allpass;
    st.allpass = l1 + v;
    const Float4 bp = two * l1 - band;
    if constexpr (WithHighpass) {
        const Float4 hp = x - c.r * y1 - lp + c.s * tanhMinusIdentity(u, t);
        return lp * c.lowpass - hp * c.highpass + bp * c.bandpass;
    } else {
        return lp * c.lowpass + bp * c.bandpass;
    }
}

// One oversampled sample of one channel.
inline float svfStep(const SvfCoefficients& c, const SvfWeights& w, SvfState& st, float x) {
    StereoSvfState lanes{Float4(st.z1), Float4(st.z2), Float4(st.allpass)};
    const float y = svfStep(SvfLanes(c, w), lanes, Float4(x)).first();
    st = SvfState{lanes.z1.first(), lanes.z2.first(), lanes.allpass.first()};
    return y;
}

}  // namespace formant
