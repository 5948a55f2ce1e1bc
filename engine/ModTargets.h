// The 17 modulation targets and, in the same order, the ids of their LFO and Env depth
// parameters. The index t into these tables is the target index that the engine and the
// editor's depth controls use. Constant data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace formant {

inline constexpr std::size_t kModTargetCount = 17;

// Cutoff, Resonance, Drive, Formant Mix, Formant 1..3, Formant Q, Formant Gain, Vowel,
// Formant Shift, Repeat Pitch, Repeat Size, Repeat Count, Repeat Decay, Repeat Chance, Repeat Mix.
inline constexpr std::array<std::uint32_t, kModTargetCount> kModTargetIds{
    1, 2, 3, 4, 5, 6, 7, 8, 9, 29, 46, 13, 12, 54, 51, 53, 14};
inline constexpr std::array<std::uint32_t, kModTargetCount> kLfoDepthIds{
    19, 20, 21, 22, 23, 24, 25, 26, 27, 30, 47, 57, 58, 59, 60, 61, 62};
inline constexpr std::array<std::uint32_t, kModTargetCount> kEnvDepthIds{
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 48, 63, 64, 65, 66, 67, 68};

// Formant Mix's target index: the formant stage reads its modulated value directly.
inline constexpr int kFormantMixTarget = 3;

}  // namespace formant
