#include "engine/VowelSteps.h"

#include <gtest/gtest.h>

namespace formant {
namespace {

constexpr std::uint64_t slot(int s, unsigned code) { return std::uint64_t{code} << (3 * s); }
constexpr std::uint64_t octave(int s, unsigned code) { return std::uint64_t{code} << (2 * s); }

TEST(VowelSteps, AStepHoldsTheLastVowelBeforeIt) {
    struct Case { std::uint64_t pattern; int step; int count; int found; };
    const Case cases[] = {
        {0, 5, 16, -1},                              // empty pattern
        {slot(0, 3), 0, 16, 0},                      // only slot 0: every step uses it
        {slot(0, 3), 15, 16, 0},
        {slot(0, 1) | slot(8, 5), 7, 16, 0},         // A for steps 0..7, U for 8..15
        {slot(0, 1) | slot(8, 5), 8, 16, 8},
        {slot(0, 1) | slot(8, 5), 15, 16, 8},
        {slot(4, 2), 2, 16, 4},                      // looks back around the bar
        {slot(0, 6) | slot(1, 7), 3, 16, -1},        // codes 6 and 7 are empty
        {slot(3, 2), 19, 32, 19},                    // step 19 reads slot 3 (mod 16)
        {slot(0, 2), 40, 48, 32},                    // 48 steps: step 32 reads slot 0
        {slot(5, 4), 5, 0, -1},                      // no steps
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vowelStepAt(c.pattern, c.step, c.count), c.found) << c.step << "/" << c.count;
    }
}

TEST(VowelSteps, OctaveOfAStep) {
    const std::uint64_t pattern = slot(0, 1);
    const std::uint64_t octaves = octave(0, 1) | octave(1, 2) | octave(2, 3);
    const int cases[][2] = {{0, 1}, {1, -1}, {2, 0}, {3, 0}, {16, 1}, {17, -1}, {-15, -1}};
    for (const auto& c : cases) EXPECT_EQ(vowelStepOctave(pattern, octaves, c[0], 32), c[1]) << c[0];
    EXPECT_EQ(vowelStepOctave(0, octaves, 0, 16), 0);  // no vowel anywhere: no octave
}

TEST(VowelSteps, SliceFadeProgress) {
    struct Case { double x; int step; double bar; double glide; double progress; };
    const Case cases[] = {
        {3.5, 3, 4, 0, 1},          // no glide
        {3.0, 3, 4, 0.25, 0},       // start of the step
        {3.5, 3, 4, 0.25, 0.5},     // glide of a sixteenth: half way
        {4.0, 3, 4, 0.25, 1},
        {2.0, 3, 4, 0.25, 0},       // before the step
        {15.5, 15, 4, 2.0, 0.5},    // a long glide completes by the bar's end (1 sixteenth left)
        {16.0, 16, 4, 1.0, 1},      // nothing left of the bar
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(sliceFade(c.x, c.step, c.bar, c.glide), c.progress) << c.x << " " << c.step;
    }
}

}  // namespace
}  // namespace formant
