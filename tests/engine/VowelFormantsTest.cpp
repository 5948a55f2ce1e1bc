#include "engine/VowelFormants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace formant {
namespace {

TEST(VowelFormants, RatioToVowelAMovesGeometricallyBetweenNeighbours) {
    struct Case { int formant; double position; double ratio; };
    const Case cases[] = {
        {0, 0.0, 1.0},           {1, 0.0, 1.0},           {2, 0.0, 1.0},
        {0, 0.125, std::sqrt(530.0 / 730.0)},             // A-E half way: about 0.852
        {0, 0.25, 530.0 / 730.0}, {1, 0.5, 2290.0 / 1090.0}, {2, 0.75, 2410.0 / 2440.0},
        {0, 1.0, 300.0 / 730.0},  {1, 0.875, std::sqrt(840.0 / 1090.0 * 870.0 / 1090.0)},
        {0, 3.0, 300.0 / 730.0},  {0, -1.0, 1.0},  {0, std::numeric_limits<double>::quiet_NaN(), 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(vowelFormantHz(c.formant, c.position), c.ratio, 1e-6) << c.formant << " @ " << c.position;
    }
    EXPECT_NEAR(vowelFormantHz(0, 0.125), 0.852, 0.001);
}

TEST(VowelFormants, RatioEqualsTheLogFormulaBitForBit) {
    // The log ratios come from a table made once per process: the ratio must keep the bits of
    // the formula with the library's log at every position.
    const double table[5][3] = {{730, 1090, 2440}, {530, 1840, 2480}, {270, 2290, 3010}, {570, 840, 2410}, {300, 870, 2240}};
    for (int i = 0; i < 3; ++i) {
        for (int n = 0; n <= 1000; ++n) {
            const double p = n / 1000.0;
            const double x = 4.0 * p;
            const int s = std::min(3, static_cast<int>(std::floor(x)));
            const double f = x - s;
            const double a = table[0][i];
            const double want = std::exp(f * std::log(table[s + 1][i] / a) + (1.0 - f) * std::log(table[s][i] / a));
            ASSERT_EQ(vowelFormantHz(i, p), want) << "formant " << i << " at " << p;
        }
    }
}

TEST(VowelFormants, GlideRunsFromThePreviousVowelToTheNewOne) {
    // Arguments: formant, from (the previous vowel), to (the new one), fraction.
    const double a = vowelFormantHz(1, 0.0);
    const double i = vowelFormantHz(1, 0.5);
    EXPECT_NEAR(vowelGlideHz(1, 0.0, 0.5, 0.0), a, 1e-12);
    EXPECT_NEAR(vowelGlideHz(1, 0.0, 0.5, 0.5), std::sqrt(a * i), 1e-12);
    EXPECT_NEAR(vowelGlideHz(1, 0.0, 0.5, 1.0), i, 1e-12);
    EXPECT_NEAR(vowelGlideHz(1, 0.0, 0.5, 3.0), i, 1e-12);
    // Moving from A up towards I: strictly rising with the fraction.
    double previous = a;
    for (double f = 0.1; f < 1.0; f += 0.1) {
        const double r = vowelGlideHz(1, 0.0, 0.5, f);
        EXPECT_GT(r, previous) << f;
        previous = r;
    }
}

TEST(VowelFormants, ShiftAsAFrequencyRatio) {
    const double cases[][2] = {{1.0, 2.0}, {0.5, 1.0}, {0.0, 0.5}, {0.75, std::sqrt(2.0)}, {4.0, 2.0}, {-1.0, 0.5}};
    for (const auto& c : cases) EXPECT_NEAR(formantShiftRatio(c[0]), c[1], 1e-12) << c[0];
}

}  // namespace
}  // namespace formant
