// The value tables that the stepped parameters index (rates, factors, choice names, vowel
// formants) and the helpers that turn a choice value into a safe index.
// Constant data and pure functions: callable from any thread, never allocate.
#pragma once

#include <array>
#include <cstddef>

namespace formant {

// LFO Rate, index 0..5: LFO cycles per beat. Each name belongs to the rate at its own index.
inline constexpr std::array<double, 6> kLfoRateCyclesPerBeat{1.0 / 3.0, 0.5, 0.75, 1.0, 1.5, 2.0};
inline constexpr std::array<const char*, 6> kLfoRateNames{"1/2T", "1/2", "1/4T", "1/4", "1/8T", "1/8"};

// Repeat Rate, index 0..4: beats per grid step (two thirds of it with Repeat Triplet on).
inline constexpr std::array<double, 5> kRepeatRateBeats{0.25, 0.5, 1.0, 2.0, 4.0};
inline constexpr std::array<const char*, 5> kRepeatRateNames{"1/16", "1/8", "1/4", "1/2", "1/1"};

// Oversampling, index 0..2.
inline constexpr std::array<int, 3> kOversamplingFactors{1, 2, 4};
inline constexpr std::array<const char*, 3> kOversamplingNames{"Off", "2x", "4x"};

inline constexpr std::array<const char*, 3> kFilterModeNames{"LP", "HP", "BP"};  // low, high, band
inline constexpr std::array<const char*, 2> kRepeatPitchModeNames{"Tape", "Stretch"};
inline constexpr std::array<const char*, 2> kSwitchNames{"Off", "On"};
inline constexpr std::array<const char*, 5> kVowelNames{"A", "E", "I", "O", "U"};

// First three formant frequencies (Hz) of the vowels A, E, I, O, U. Row A equals the
// defaults of Formant 1..3.
inline constexpr std::array<std::array<float, 3>, 5> kVowelFormants{{
    {730.0f, 1090.0f, 2440.0f},
    {530.0f, 1840.0f, 2480.0f},
    {270.0f, 2290.0f, 3010.0f},
    {570.0f, 840.0f, 2410.0f},
    {300.0f, 870.0f, 2240.0f},
}};

// Lowest cutoff frequency (Cutoff value 0).
inline constexpr double kLowestCutoffHz = 20.0;

// A choice value as an index into the tables above: rounded to the nearest whole number
// (halves away from zero) and limited to the range. Defined for every double: NaN gives the
// parameter's default index (LFO Rate 3, Repeat Rate 2, Oversampling 0), +-infinity and
// values beyond the int range the nearer end of the range.
int lfoRateIndex(double value);         // 0..5
int repeatRateIndex(double value);      // 0..4
int oversamplingIndex(double value);    // 0..2

}  // namespace formant
