#include "engine/VowelFormants.h"

#include <gtest/gtest.h>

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
