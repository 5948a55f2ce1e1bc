#include "engine/Oversampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "engine/HalfbandFilter.h"

namespace formant {
namespace {

// The input on the left, the input times -0.5 on the right: the right must come out as the
// left times -0.5 (the channels never mix).
std::vector<float> runChain(const std::vector<float>& input, int factor) {
    Oversampler os;
    std::vector<float> output;
    float buffer[2 * Oversampler::kMaxFactor];
    for (float x : input) {
        const float frame[2] = {x, -0.5f * x};
        os.up(frame, factor, buffer);
        float y[2];
        os.down(buffer, factor, y);
        EXPECT_EQ(y[1], -0.5f * y[0]);
        output.push_back(y[0]);
    }
    return output;
}

TEST(HalfbandFilter, DesignHasTheDocumentedShape) {
    struct Case { int taps; std::size_t odd; double innermost; double outermost; };
    // Innermost and outermost odd taps of the 90 dB designs.
    const Case cases[] = {{59, 30, 0.3167, 0.0000104}, {31, 16, 0.3124, -0.0000202}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        const std::vector<double> h = designHalfband(c.taps, 90.0);
        ASSERT_EQ(h.size(), static_cast<std::size_t>(c.taps));
        const int m = (c.taps - 1) / 2;
        EXPECT_DOUBLE_EQ(h[m], 0.5);
        double oddSum = 0.0;
        for (int n = -m; n <= m; ++n) {
            const double tap = h[n + m];
            if (n % 2 != 0) {
                oddSum += tap;
            } else if (n != 0) {
                EXPECT_EQ(tap, 0.0) << n;
            }
            EXPECT_DOUBLE_EQ(tap, h[m - n]) << "symmetry at " << n;
        }
        EXPECT_NEAR(oddSum, 0.5, 1e-12);
        EXPECT_NEAR(h[m + 1], c.innermost, 5e-5);
        EXPECT_NEAR(h[0], c.outermost, 5e-7);
    }
}

TEST(HalfbandFilter, SharedTablesAreTheOddTapsInF32) {
    const std::vector<double> h59 = designHalfband59(90.0);
    const std::vector<double> h31 = designHalfband31(90.0);
    const auto& t59 = halfband59Taps();
    const auto& t31 = halfband31Taps();
    for (std::size_t j = 0; j < t59.size(); ++j) EXPECT_EQ(t59[j], static_cast<float>(h59[2 * j])) << j;
    // The stages fold each tap's two window samples together: the tables must be symmetric.
    for (std::size_t j = 0; j < t59.size(); ++j) EXPECT_EQ(t59[j], t59[t59.size() - 1 - j]) << j;
    for (std::size_t j = 0; j < t31.size(); ++j) EXPECT_EQ(t31[j], t31[t31.size() - 1 - j]) << j;
    for (std::size_t j = 0; j < t31.size(); ++j) EXPECT_EQ(t31[j], static_cast<float>(h31[2 * j])) << j;
    EXPECT_NEAR(std::accumulate(t59.begin(), t59.end(), 0.0), 0.5, 1e-6);
    EXPECT_NEAR(std::accumulate(t31.begin(), t31.end(), 0.0), 0.5, 1e-6);
}

TEST(Oversampler, ImpulseComesOut37SamplesLaterWithUnitSumAtEveryFactor) {
    for (int factor : {1, 2, 4}) {
        SCOPED_TRACE(factor);
        std::vector<float> input(256, 0.0f);
        input[0] = 1.0f;
        const std::vector<float> out = runChain(input, factor);
        std::size_t peak = 0;
        for (std::size_t i = 1; i < out.size(); ++i) {
            if (std::fabs(out[i]) > std::fabs(out[peak])) peak = i;
        }
        EXPECT_EQ(peak, 37u);
        EXPECT_NEAR(std::accumulate(out.begin(), out.end(), 0.0), 1.0, 1e-5);
        if (factor == 1) {
            for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], i == 37 ? 1.0f : 0.0f) << i;
        }
    }
}

TEST(Oversampler, ConstantInputSettlesToOne) {
    for (int factor : {1, 2, 4}) {
        SCOPED_TRACE(factor);
        const std::vector<float> out = runChain(std::vector<float>(200, 1.0f), factor);
        for (std::size_t i = 120; i < out.size(); ++i) EXPECT_NEAR(out[i], 1.0f, 1e-5f) << i;
    }
}

TEST(Oversampler, ClearForgetsThePast) {
    Oversampler os;
    float buffer[2 * Oversampler::kMaxFactor];
    float y[2];
    const float one[2] = {1.0f, 1.0f};
    const float zero[2] = {0.0f, 0.0f};
    for (int i = 0; i < 50; ++i) {
        os.up(one, 4, buffer);
        os.down(buffer, 4, y);
    }
    os.clear();
    for (int i = 0; i < 100; ++i) {
        os.up(zero, 4, buffer);
        for (float s : buffer) ASSERT_EQ(s, 0.0f);
        os.down(buffer, 4, y);
        ASSERT_EQ(y[0], 0.0f);
        ASSERT_EQ(y[1], 0.0f);
    }
}

TEST(Oversampler, FactorNormalisation) {
    const int cases[][2] = {{-3, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 4}, {9, 4}};
    for (const auto& c : cases) EXPECT_EQ(normaliseOversamplingFactor(c[0]), c[1]) << c[0];
}

}  // namespace
}  // namespace formant
