#include "engine/StateVariableFilter.h"

#include <gtest/gtest.h>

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
