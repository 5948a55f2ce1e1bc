#include "engine/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/VowelFormants.h"

namespace formant {
namespace {

using Values = std::array<float, kModTargetCount>;

// Indices of the values (kModTargetIds order).
constexpr std::size_t kCutoff = 0, kResonance = 1, kDrive = 2, kF1 = 4, kF2 = 5, kF3 = 6, kQ = 7, kGain = 8,
                      kVowel = 9, kShift = 10;

double hzOf(float g, double rate) { return std::atan(double{g}) * rate / std::numbers::pi; }

TEST(FilterResponse, FilterGroupMapsCutoffResonanceAndDrive) {
    Values v{};
    v[kCutoff] = 0.5f;  // 20 x 1000^0.5 = 632.5 Hz
    v[kResonance] = 0.25f;
    v[kDrive] = 0.7f;
    ResponseCoefficients r{};
    r.fill(-7.0f);
    filterResponse(v, 48000, r, true, false, false, {});
    EXPECT_NEAR(hzOf(r[kCutoffG], 48000), 20.0 * std::sqrt(1000.0), 0.01);
    EXPECT_FLOAT_EQ(r[kDamping], 4.0f);
    EXPECT_FLOAT_EQ(r[kDrive], 0.7f);
    for (std::size_t c = kFormantG1; c < kResponseSize; ++c) EXPECT_EQ(r[c], -7.0f) << "group not asked for: " << c;

    // 20 kHz at 44.1 kHz is capped at 0.45 x the rate.
    v[kCutoff] = 1.0f;
    filterResponse(v, 44100, r, true, false, false, {});
    EXPECT_NEAR(hzOf(r[kCutoffG], 44100), 0.45 * 44100, 0.05);
}

TEST(FilterResponse, FormantsFollowKnobsVowelShiftAndOctave) {
    Values v{};
    v[kF1] = (730.0f - 80.0f) / 1120.0f;  // 730 Hz
    v[kF2] = 0.0f;                          // 400 Hz
    v[kF3] = 1.0f;                          // 4500 Hz
    v[kShift] = 0.5f;                       // no shift
    v[kQ] = 1.0f;                           // Q 30
    v[kGain] = 1.0f;                        // +12 dB
    ResponseCoefficients r{};
    filterResponse(v, 48000, r, false, true, true, {});
    EXPECT_NEAR(hzOf(r[kFormantG1], 48000), 730.0, 0.01);
    EXPECT_NEAR(hzOf(r[kFormantG2], 48000), 400.0, 0.01);
    EXPECT_NEAR(hzOf(r[kFormantG3], 48000), 4500.0, 0.05);
    EXPECT_FLOAT_EQ(r[kFormantDamping], 1.0f / 30.0f);
    EXPECT_NEAR(r[kFormantGain], std::pow(10.0, 12.0 / 20.0), 1e-5);

    // Vowel E (0.25): formant 1 at 530 Hz; shifted an octave up by Formant Shift +12.
    v[kVowel] = 0.25f;
    v[kShift] = 1.0f;
    filterResponse(v, 48000, r, false, true, false, {});
    EXPECT_NEAR(hzOf(r[kFormantG1], 48000), 2 * 530.0, 0.02);
    // The knob times the vowel is held to the knob's range before the shift: 400 x 1840/1090 = 675.2.
    EXPECT_NEAR(hzOf(r[kFormantG2], 48000), 2 * 400.0 * 1840.0 / 1090.0, 0.05);

    // Half way through a glide from A with octaves -1 -> +1: geometric vowel, octave 0.
    filterResponse(v, 48000, r, false, true, false, {0.0, 0.5, -1.0, 1.0});
    EXPECT_NEAR(hzOf(r[kFormantG1], 48000), 2 * 730.0 * std::sqrt(530.0 / 730.0), 0.05);
}

TEST(FilterResponse, FormantFrequenciesAreCappedAtTheRate) {
    Values v{};
    v[kF1] = v[kF2] = v[kF3] = 1.0f;
    v[kShift] = 1.0f;
    for (double rate : {8000.0, 22050.0, 44100.0}) {
        ResponseCoefficients r{};
        filterResponse(v, rate, r, false, true, false, {0.0, 1.0, 0.0, 1.0});  // +1 octave, +12 st
        for (std::size_t c : {kFormantG1, kFormantG2, kFormantG3}) {
            ASSERT_TRUE(std::isfinite(r[c]));
            EXPECT_LE(hzOf(r[c], rate), 0.45 * rate + 0.05) << rate << " " << c;
        }
    }
}

}  // namespace
}  // namespace formant
