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

// The largest error against the library's tanh over every finite float the engine can hand to
// a tanh (a stride through all bit patterns, both signs); 1 where tanh is not odd.
template <class Tanh>
double worstTanhError(Tanh tanhOf, float& worstAt) {
    double worst = 0.0;
    for (std::uint64_t bits = 0; bits < 0x100000000ull; bits += 1021) {
        const float x = fromBits(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(x)) continue;
        const float t = tanhOf(x);
        const double error = std::fabs(static_cast<double>(t) - std::tanh(x));
        if (error > worst) {
            worst = error;
            worstAt = x;
        }
        if (tanhOf(-x) != -t) {
            worstAt = x;
            return 1.0;
        }
    }
    return worst;
}

float tanhRationalOf(float x) { return tanhRational(Float4(x)).first(); }

TEST(FloatVector, TanhIsWithinAMillionthOfTheLibraryOverEveryFloat) {
    float worstAt = 0.0f;
    EXPECT_LT(worstTanhError([](float x) { return tanhApprox(x); }, worstAt), 1e-6) << "at " << worstAt;
}

// The rational form (Bite's): within 4e-7, 3.88e-7 at 4.1656 over every float from 0 to 20.
TEST(FloatVector, RationalTanhIsWithinFourTenMillionthsOfTheLibraryOverEveryFloat) {
    float worstAt = 0.0f;
    EXPECT_LT(worstTanhError(tanhRationalOf, worstAt), 4e-7) << "at " << worstAt;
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
    // The rational form: the same cases (4e-7 from tanh where tanhApprox is 1e-7 from it), and
    // never above 1 where rounding would lift it, from about 8 on.
    for (const Case& c : cases) {
        EXPECT_NEAR(tanhRationalOf(c.x), c.expected, c.tolerance == 1e-7f ? 4e-7f : c.tolerance) << c.x;
    }
    for (float x = 7.9f; x < 9.1f; x = std::nextafter(x, 10.0f)) ASSERT_LE(tanhRationalOf(x), 1.0f) << x;
    EXPECT_TRUE(std::isnan(tanhRationalOf(std::numeric_limits<float>::quiet_NaN())));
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

TEST(FloatVector, Log10InFourLanesIsTheScalarBitForBit) {
    // Every bit pattern in a stride over all positive floats, denormals, 0 and infinity included.
    for (std::uint64_t bits = 0; bits <= 0x7f800000u; bits += 4 * 1009) {
        float x[4], lanes[4];
        for (int k = 0; k < 4; ++k) {
            x[k] = fromBits(static_cast<std::uint32_t>(std::min<std::uint64_t>(bits + 1009 * k, 0x7f800000u)));
        }
        log10Approx(Float4::load(x)).store(lanes);
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(lanes[k]), std::bit_cast<std::uint32_t>(log10Approx(x[k]))) << x[k];
        }
    }
}

TEST(FloatVector, FourLanesAreFourScalars) {
    const Float4 x(-3.0f, -0.1f, 0.2f, 5.0f);
    float lanes[4];
    tanhApprox(x).store(lanes);
    const float inputs[4] = {-3.0f, -0.1f, 0.2f, 5.0f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lanes[i], tanhApprox(inputs[i])) << i;
}

// floorFast stands in for std::floor where the engine runs per sample: the same bits for every
// double kind (whole, halves, just off whole in both directions, the 2^52 edge, large, tiny,
// zeros, infinities, NaN) and for a stride through the bit patterns of all doubles.
TEST(FloatVector, FloorFastIsTheLibraryFloorBitForBit) {
    auto same = [](double x) {
        const double want = std::floor(x);
        const double got = floorFast(x);
        if (std::isnan(want)) return std::isnan(got);
        std::uint64_t a, b;
        std::memcpy(&a, &want, sizeof a);
        std::memcpy(&b, &got, sizeof b);
        return a == b;
    };
    const double edges[] = {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 2.5, -2.5, 1e-300, -1e-300, 4.9e-324, -4.9e-324,
                            4503599627370496.0, -4503599627370496.0, 4503599627370495.5, -4503599627370495.5,
                            9.3e18, -9.3e18, 1e300, -1e300, std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (const double x : edges) {
        EXPECT_TRUE(same(x)) << x;
        EXPECT_TRUE(same(std::nextafter(x, 0.0))) << x;
        EXPECT_TRUE(same(std::nextafter(x, std::numeric_limits<double>::infinity()))) << x;
        EXPECT_TRUE(same(std::nextafter(x, -std::numeric_limits<double>::infinity()))) << x;
    }
    for (std::uint64_t bits = 0; bits < ~std::uint64_t{0} - 0x00000b1ed5f3a3e7u; bits += 0x00000b1ed5f3a3e7u) {
        double x;
        std::memcpy(&x, &bits, sizeof x);
        ASSERT_TRUE(same(x)) << x;
    }
}

}  // namespace
}  // namespace formant
