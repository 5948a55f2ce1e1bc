#include "engine/FloatVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace formant {
namespace {

float fromBits(std::uint32_t bits) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

// Every finite float the engine can hand to tanh (a stride through all bit patterns, both
// signs): the error against the library's tanh stays below 1e-6, and tanh stays odd.
TEST(FloatVector, TanhIsWithinAMillionthOfTheLibraryOverEveryFloat) {
    double worst = 0.0;
    float worstAt = 0.0f;
    for (std::uint64_t bits = 0; bits < 0x100000000ull; bits += 1021) {
        const float x = fromBits(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(x)) continue;
        const float t = tanhApprox(x);
        const double error = std::fabs(static_cast<double>(t) - std::tanh(x));
        if (error > worst) {
            worst = error;
            worstAt = x;
        }
        ASSERT_EQ(tanhApprox(-x), -t) << x;
    }
    EXPECT_LT(worst, 1e-6) << "at " << worstAt;
}

TEST(FloatVector, TanhAtTheEdges) {
    const float inf = std::numeric_limits<float>::infinity();
    const float max = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    struct Case {
        float x;
        float expected;
        float tolerance;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f},  // silence stays exactly silent
        {tiny, tiny, 0.0f},
        {1e-20f, 1e-20f, 0.0f},
        {std::nextafter(0.25f, 0.0f), std::tanh(std::nextafter(0.25f, 0.0f)), 1e-7f},  // the seam
        {0.25f, std::tanh(0.25f), 1e-7f},
        {9.0f, 1.0f, 1e-6f},
        {9.5f, 1.0f, 1e-6f},
        {1.6e6f, 1.0f, 0.0f},  // the input guard's 100000 driven by 24 dB
        {max, 1.0f, 0.0f},
        {-max, -1.0f, 0.0f},
        {inf, 1.0f, 0.0f},
        {-inf, -1.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(tanhApprox(c.x), c.expected, c.tolerance) << c.x;
    EXPECT_TRUE(std::isnan(tanhApprox(std::numeric_limits<float>::quiet_NaN())));
}

// Levels the envelope follower reads: 1e-6 (its floor) to 100000 (the input guard), every
// float bit pattern in a stride through them, and the exact powers of ten at its ends.
TEST(FloatVector, Log10IsWithinAMillionthOfTheLibraryOverTheEnvelopesRange) {
    const std::uint32_t from = std::bit_cast<std::uint32_t>(1e-6f);
    const std::uint32_t to = std::bit_cast<std::uint32_t>(100000.0f);
    double worst = 0.0;
    for (std::uint32_t bits = from; bits <= to; bits += 97) {
        const float x = fromBits(bits);
        const double exact = std::log10(static_cast<double>(x));
        worst = std::max(worst, std::fabs(log10Approx(x) - exact) / std::max(1.0, std::fabs(exact)));
    }
    EXPECT_LT(worst, 1e-6);
    const struct {
        float x, expected;
    } cases[] = {{1.0f, 0.0f}, {1e-6f, -6.0f}, {0.001f, -3.0f}, {10.0f, 1.0f}, {100000.0f, 5.0f}};
    for (const auto& c : cases) EXPECT_NEAR(log10Approx(c.x), c.expected, 1e-6f) << c.x;
}

TEST(FloatVector, FourLanesAreFourScalars) {
    const Float4 x(-3.0f, -0.1f, 0.2f, 5.0f);
    float lanes[4];
    tanhApprox(x).store(lanes);
    const float inputs[4] = {-3.0f, -0.1f, 0.2f, 5.0f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lanes[i], tanhApprox(inputs[i])) << i;
}

}  // namespace
}  // namespace formant
