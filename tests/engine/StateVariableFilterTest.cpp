#include "engine/StateVariableFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "engine/BiteDrive.h"

namespace formant {
namespace {

// The natural frequency in hertz of the filter's small-signal pole pair at `rate`: the
// eigenvalues of its state update (tanh(u) ~ u) mapped back through ln(z) x rate.
double poleHz(const SvfCoefficients& c, double rate) {
    // States (z1, z2) with zero input: y1 = (z1 - g z2) D; z1' = 2 kk y1 - z1; z2' = 2 (g y1 + z2) - z2.
    const double g = c.g, d = c.d, kk = c.kk;
    const double m11 = 2 * kk * d - 1, m12 = -2 * kk * d * g;
    const double m21 = 2 * g * d, m22 = 1 - 2 * g * g * d;
    const double tr = m11 + m22, det = m11 * m22 - m12 * m21;
    const std::complex<double> disc = std::sqrt(std::complex<double>(tr * tr / 4 - det));
    const std::complex<double> z = tr / 2 + disc;
    return std::abs(std::log(z)) * rate / (2 * std::numbers::pi);
}

TEST(StateVariableFilter, OversampledPolesStayAtTheirFrequency) {
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        for (double hz : {50.0, 200.0, 700.0, 1300.0, 1999.0}) {
            for (double resonance : {0.95, 1.0}) {  // resonant: Q 0.83 and 1
                const double g0 = std::tan(std::numbers::pi * hz / rate);
                const double k = 5.0 - 4.0 * resonance;
                for (double drive : {0.0, 0.5}) {
                    const double base = poleHz(svfCoefficients(g0, k, drive, 1), rate);
                    for (int factor : {2, 4}) {
                        const double over = poleHz(svfCoefficients(g0, k, drive, factor), rate * factor);
                        EXPECT_NEAR(over / base, 1.0, 0.005)
                            << rate << " Hz rate, " << hz << " Hz, res " << resonance << ", drive " << drive << ", " << factor << "x";
                    }
                }
            }
        }
    }
}

// The oversampled coefficients worked out the plain way in long double: the pole pair from the
// host-rate filter's a and b, each pole term mapped through tan(atan(x) / factor), the new
// filter's c0 and c1, and g and kk from them.
SvfCoefficients plainCoefficients(long double g, long double k, long double drive, int factor) {
    long double kk = 1.0L + std::min(0.9L * g * k, drive);
    const long double g0 = g;
    auto map = [&](long double x) { return std::tan(std::atan(x) / factor); };
    const long double d2 = 2.0L / ((g + k) * g + 1.0L);
    const long double a = (kk - g * g) * d2, b = (kk + g * g) * d2;
    const long double p = (b - a) / (b + a);
    const long double q = (2.0L * p + 2.0L) / b - 1.0L - p;
    const long double s = q * q / 4.0L - p;
    long double sum, product;
    if (s < 0.0L) {
        const long double r = std::sqrt(p), t = map(r);
        sum = q / r * t;
        product = t * t;
    } else {
        const long double r = std::sqrt(s), t1 = map(q / 2.0L - r), t2 = map(q / 2.0L + r);
        sum = t1 + t2;
        product = t1 * t2;
    }
    const long double n = sum + 1.0L + product;
    const long double c1 = 2.0L * (1.0L - product) / n, c0 = (1.0L - sum + product) / n + 1.0L;
    const long double e = (c0 - c1) / 4.0L, h = 1.0L - e;
    g = (std::sqrt(e * e * k * k + 4.0L * e * h) + e * k) / (2.0L * h);
    kk = ((g + k) * g + 1.0L) * (c0 + c1) / 4.0L;
    const long double warped = map(g0);
    SvfCoefficients c;
    c.g = static_cast<float>(g);
    c.k = static_cast<float>(k);
    c.d = static_cast<float>(1.0L / ((g + k) * g + 1.0L));
    c.kk = static_cast<float>(kk);
    c.r = static_cast<float>(k - (kk - 1.0L) / g);
    c.s = static_cast<float>(1.0L / (factor * g));
    c.blend = static_cast<float>(1.0L - 1.0L / factor);
    c.allpass = static_cast<float>(warped / (1.0L + warped));
    return c;
}

// The derivation is rearranged for a short chain of divisions and square roots (one reciprocal of
// kk, both halvings under one division, n cancelled out of g): over the whole range the engine
// uses (20 Hz to 0.45 of the rate, Resonance 0..1, Drive 0..1, real and complex poles) every
// coefficient stays within one unit in the last place of the plain long-double derivation, and
// only rounding in double precision separates them: fewer than one in 200 differ at all (an error
// of 1e-7 in a pole term moves most of them).
TEST(StateVariableFilter, OversampledCoefficientsMatchThePlainDerivation) {
    int values = 0, differing = 0;
    for (double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
        for (int i = 0; i <= 120; ++i) {
            const double hz = std::min(20.0 * std::pow(1000.0, i / 120.0), 0.45 * rate);
            const double g0 = std::tan(std::numbers::pi * hz / rate);
            for (int j = 0; j <= 40; ++j) {
                const double k = 5.0f - 4.0f * (j / 40.0f);
                for (double drive : {0.0, 0.05, 0.3, 1.0}) {
                    for (int factor : {2, 4}) {
                        const SvfCoefficients got = svfCoefficients(g0, k, drive, factor);
                        const SvfCoefficients want = plainCoefficients(g0, k, drive, factor);
                        const float* a = &got.g;
                        const float* b = &want.g;
                        for (int c = 0; c < 8; ++c) {
                            const float ulp = std::nextafter(std::fabs(b[c]), INFINITY) - std::fabs(b[c]);
                            const int units = static_cast<int>(std::fabs(a[c] - b[c]) / ulp + 0.5f);
                            ++values;
                            if (units != 0) ++differing;
                            ASSERT_LE(units, 1) << "coefficient " << c << " at " << hz << " Hz, rate " << rate << ", k "
                                                << k << ", drive " << drive << ", " << factor << "x";
                        }
                    }
                }
            }
        }
    }
    EXPECT_LT(differing * 200, values) << differing << " of " << values;
}

TEST(StateVariableFilter, SmallSignalLowpassAtFactorOne) {
    // Resonance 0, Drive 0: kk = 1, a plain TPT lowpass with k = 5 (unity at DC).
    const double g0 = std::tan(std::numbers::pi * 1000.0 / 48000.0);
    const SvfCoefficients c = svfCoefficients(g0, 5.0, 0.0, 1);
    EXPECT_NEAR(c.kk, 1.0f + std::min(0.9f * static_cast<float>(g0) * 5.0f, 0.0f), 1e-7f);
    SvfState state;
    float y = 0.0f;
    for (int i = 0; i < 48000; ++i) y = svfStep(c, SvfWeights{}, state, 0.001f);
    EXPECT_NEAR(y, 0.001f, 1e-6f);
}

TEST(StateVariableFilter, DriveLimitsTheSaturationScale) {
    const double g0 = std::tan(std::numbers::pi * 20000.0 / 48000.0);
    EXPECT_NEAR(svfCoefficients(g0, 5.0, 1.0, 1).kk, 2.0f, 1e-6f);  // 0.9 g k > 1: the drive decides
}

TEST(BiteDrive, MakeUpBringsADrivenSineBackToItsLevel) {
    BiteDrive bite;
    bite.setDrive(0.0f);
    EXPECT_EQ(bite.gain(), 1.0f);
    EXPECT_EQ(bite.makeUp(), bite.tableEntry(0));
    EXPECT_EQ(bite.shape(0.0f), 0.0f);  // silence stays silent
    for (float drive : {0.0f, 0.3f, 1.0f}) {
        bite.setDrive(drive);
        EXPECT_NEAR(bite.gain(), std::pow(10.0f, 24.0f * drive / 20.0f), 1e-4f);
        double sum = 0.0, squares = 0.0;
        const int n = 6400;
        for (int j = 0; j < n; ++j) {
            const float y = bite.shape(0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * j / 64.0)));
            sum += y;
            squares += double{y} * y;
        }
        const double rms = std::sqrt(squares / n - (sum / n) * (sum / n));
        EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.005) << drive;
    }
}

TEST(StateVariableFilter, StepWithoutTheHighpassGivesTheSameOutput) {
    // With the highpass weight at 0 the step leaves the highpass output out; lowpass and
    // bandpass mixes come out as before, and so do the states, sample for sample.
    const double g0 = std::tan(std::numbers::pi * 900.0 / 48000.0);
    for (const SvfWeights weights : {SvfWeights{1, 0, 0}, SvfWeights{0, 0, 1}, SvfWeights{0.3f, 0, 0.7f}}) {
        for (int factor : {1, 4}) {
            const SvfLanes lanes(svfCoefficients(g0, 1.2, 0.8, factor), weights);
            ASSERT_FALSE(lanes.withHighpass);
            StereoSvfState full, without;
            for (int i = 0; i < 4000; ++i) {
                // A loud two-tone input, so that the saturation works.
                const auto x = static_cast<float>(3.0 * std::sin(0.01 * i) + 0.5 * std::sin(0.37 * i));
                const Float4 in(x, -x, 0.0f, 0.0f);
                const Float4 a = svfStep<true>(lanes, full, in);
                const Float4 b = svfStep<false>(lanes, without, in);
                ASSERT_TRUE(sameBits(full.z1, without.z1) && sameBits(full.z2, without.z2) &&
                            sameBits(full.allpass, without.allpass)) << "sample " << i;
                float outFull[4], outWithout[4];
                a.store(outFull);
                b.store(outWithout);
                ASSERT_EQ(outFull[0], outWithout[0]) << "sample " << i << ", " << factor << "x";
                ASSERT_EQ(outFull[1], outWithout[1]) << "sample " << i << ", " << factor << "x";
            }
        }
    }
}

}  // namespace
}  // namespace formant
