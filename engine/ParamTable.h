// The parameter table: the 74 rows that every part of the plug-in shares (the sound's values,
// the FFMT values block, the host parameters, presets, the editor and the sound tools all use
// this row order and these units), the id-to-row map, and clamping.
// Constant data and pure functions: callable from any thread, never allocate.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace formant {

// One parameter. Values are f64 in the parameter's own unit (hertz, decibels, semitones,
// shares 0..1, signed depths -1..1, counts, choice indices, whole bit patterns).
struct ParamInfo {
  std::uint32_t id;      // 1..75, 18 unused
  const char* name;      // display name, also the host's parameter name
  const char* section;   // group name, also the host's module path
  double minimum;
  double maximum;
  double defaultValue;
  bool stepped;  // values are whole numbers (clampParam rounds)
  bool choice;   // each whole value names a choice or a switch state
};

inline constexpr std::size_t kParamCount = 74;

// The rows in their fixed order. Units and encodings:
// - Cutoff: share x on a log scale, 20 * 1000^x Hz. Env Release: 10 * 100^x ms.
// - Vowel: 0..1 through A, E, I, O, U at 0, 0.25, 0.5, 0.75, 1.
// - Repeat Pattern: 48 bits, bit i = grid position i of a bar (12 a beat), set = no slice start.
// - Vowel Steps: 16 slots of 3 bits (1..5 = A..U, 0, 6, 7 empty).
// - Vowel Step Octaves: 16 slots of 2 bits (1 octave up, 2 octave down, 0 and 3 none).
inline constexpr std::array<ParamInfo, kParamCount> kParams{{
    ParamInfo{1, "Cutoff", "Filter", 0, 1, 1, false, false},  // row 0
    ParamInfo{2, "Resonance", "Filter", 0, 1, 0.15, false, false},  // row 1
    ParamInfo{3, "Drive", "Filter", 0, 1, 0.25, false, false},  // row 2
    ParamInfo{4, "Formant Mix", "Formant", 0, 1, 0.25, false, false},  // row 3
    ParamInfo{5, "Formant 1", "Formant", 80, 1200, 730, false, false},  // row 4
    ParamInfo{6, "Formant 2", "Formant", 400, 3500, 1090, false, false},  // row 5
    ParamInfo{7, "Formant 3", "Formant", 1000, 4500, 2440, false, false},  // row 6
    ParamInfo{8, "Formant Q", "Formant", 1, 30, 4, false, false},  // row 7
    ParamInfo{9, "Formant Gain", "Formant", -12, 12, 0, false, false},  // row 8
    ParamInfo{10, "Repeat", "Repeat", 0, 1, 0, true, true},  // row 9
    ParamInfo{11, "Repeat Rate", "Repeat", 0, 4, 2, true, true},  // row 10
    ParamInfo{12, "Repeat Size", "Repeat", 0.05, 0.2, 0.05, false, false},  // row 11
    ParamInfo{13, "Repeat Pitch", "Repeat", -24, 24, 0, true, false},  // row 12
    ParamInfo{14, "Repeat Mix", "Repeat", 0, 1, 0.5, false, false},  // row 13
    ParamInfo{15, "Limiter", "Limiter", 0, 1, 1, true, true},  // row 14
    ParamInfo{16, "Limiter Ceiling", "Limiter", -12, 0, 0, false, false},  // row 15
    ParamInfo{28, "Mix", "Mix", 0, 1, 1, false, false},  // row 16
    ParamInfo{17, "LFO Rate", "LFO", 0, 5, 3, true, true},  // row 17
    ParamInfo{19, "Cutoff LFO", "LFO", 0, 1, 0, false, false},  // row 18
    ParamInfo{20, "Resonance LFO", "LFO", 0, 1, 0, false, false},  // row 19
    ParamInfo{21, "Drive LFO", "LFO", 0, 1, 0, false, false},  // row 20
    ParamInfo{22, "Formant Mix LFO", "LFO", 0, 1, 0, false, false},  // row 21
    ParamInfo{23, "Formant 1 LFO", "LFO", 0, 1, 0, false, false},  // row 22
    ParamInfo{24, "Formant 2 LFO", "LFO", 0, 1, 0, false, false},  // row 23
    ParamInfo{25, "Formant 3 LFO", "LFO", 0, 1, 0, false, false},  // row 24
    ParamInfo{26, "Formant Q LFO", "LFO", 0, 1, 0, false, false},  // row 25
    ParamInfo{27, "Formant Gain LFO", "LFO", 0, 1, 0, false, false},  // row 26
    ParamInfo{29, "Vowel", "Formant", 0, 1, 0, false, false},  // row 27
    ParamInfo{30, "Vowel LFO", "LFO", 0, 1, 0, false, false},  // row 28
    ParamInfo{31, "Env Release", "Env", 0, 1, 0.58804562, false, false},  // row 29
    ParamInfo{32, "Cutoff Env", "Env", -1, 1, 0, false, false},  // row 30
    ParamInfo{33, "Resonance Env", "Env", -1, 1, 0, false, false},  // row 31
    ParamInfo{34, "Drive Env", "Env", -1, 1, 0, false, false},  // row 32
    ParamInfo{35, "Formant Mix Env", "Env", -1, 1, 0, false, false},  // row 33
    ParamInfo{36, "Formant 1 Env", "Env", -1, 1, 0, false, false},  // row 34
    ParamInfo{37, "Formant 2 Env", "Env", -1, 1, 0, false, false},  // row 35
    ParamInfo{38, "Formant 3 Env", "Env", -1, 1, 0, false, false},  // row 36
    ParamInfo{39, "Formant Q Env", "Env", -1, 1, 0, false, false},  // row 37
    ParamInfo{40, "Formant Gain Env", "Env", -1, 1, 0, false, false},  // row 38
    ParamInfo{41, "Vowel Env", "Env", -1, 1, 0, false, false},  // row 39
    ParamInfo{42, "Filter Mode", "Filter", 0, 2, 0, true, true},  // row 40
    ParamInfo{43, "Bypass", "Global", 0, 1, 0, true, true},  // row 41
    ParamInfo{44, "Filter Bypass", "Filter", 0, 1, 0, true, true},  // row 42
    ParamInfo{45, "Formant Bypass", "Formant", 0, 1, 0, true, true},  // row 43
    ParamInfo{46, "Formant Shift", "Formant", -12, 12, 0, false, false},  // row 44
    ParamInfo{47, "Formant Shift LFO", "LFO", 0, 1, 0, false, false},  // row 45
    ParamInfo{48, "Formant Shift Env", "Env", -1, 1, 0, false, false},  // row 46
    ParamInfo{49, "Oversampling", "Global", 0, 2, 0, true, true},  // row 47
    ParamInfo{50, "Repeat Reverse", "Repeat", 0, 1, 0, true, true},  // row 48
    ParamInfo{51, "Repeat Decay", "Repeat", 0, 1, 0, false, false},  // row 49
    ParamInfo{52, "Repeat Triplet", "Repeat", 0, 1, 0, true, true},  // row 50
    ParamInfo{53, "Repeat Chance", "Repeat", 0, 1, 1, false, false},  // row 51
    ParamInfo{54, "Repeat Count", "Repeat", 2, 32, 8, true, false},  // row 52
    ParamInfo{55, "Repeat Pitch Mode", "Repeat", 0, 1, 1, true, true},  // row 53
    ParamInfo{56, "Output Level", "Output", -36, 0, 0, false, false},  // row 54
    ParamInfo{57, "Repeat Pitch LFO", "LFO", 0, 1, 0, false, false},  // row 55
    ParamInfo{58, "Repeat Size LFO", "LFO", 0, 1, 0, false, false},  // row 56
    ParamInfo{59, "Repeat Count LFO", "LFO", 0, 1, 0, false, false},  // row 57
    ParamInfo{60, "Repeat Decay LFO", "LFO", 0, 1, 0, false, false},  // row 58
    ParamInfo{61, "Repeat Chance LFO", "LFO", 0, 1, 0, false, false},  // row 59
    ParamInfo{62, "Repeat Mix LFO", "LFO", 0, 1, 0, false, false},  // row 60
    ParamInfo{63, "Repeat Pitch Env", "Env", -1, 1, 0, false, false},  // row 61
    ParamInfo{64, "Repeat Size Env", "Env", -1, 1, 0, false, false},  // row 62
    ParamInfo{65, "Repeat Count Env", "Env", -1, 1, 0, false, false},  // row 63
    ParamInfo{66, "Repeat Decay Env", "Env", -1, 1, 0, false, false},  // row 64
    ParamInfo{67, "Repeat Chance Env", "Env", -1, 1, 0, false, false},  // row 65
    ParamInfo{68, "Repeat Mix Env", "Env", -1, 1, 0, false, false},  // row 66
    ParamInfo{69, "Repeat Pattern", "Repeat", 0, 281474976710655.0, 0, true, false},  // row 67
    ParamInfo{70, "Filter Bite", "Filter", 0, 1, 0, true, true},  // row 68
    ParamInfo{71, "Sub", "Output", 0, 1, 0, true, true},  // row 69
    ParamInfo{72, "Vowel Steps", "Formant", 0, 281474976710655.0, 0, true, false},  // row 70
    ParamInfo{73, "Vowel Glide", "Formant", 0, 1, 0.4, false, false},  // row 71
    ParamInfo{74, "Vowel Steps Bypass", "Formant", 0, 1, 0, true, true},  // row 72
    ParamInfo{75, "Vowel Step Octaves", "Formant", 0, 4294967295.0, 0, true, false},  // row 73
}};

// Row of each parameter id 0..75, -1 for ids 0 and 18. Built from kParams so the two never
// disagree (id 28, Mix, sits at row 16 and id 17, LFO Rate, at row 17).
inline constexpr std::array<int, 76> kParamRowById = [] {
  std::array<int, 76> rows{};
  for (int& r : rows) r = -1;
  for (std::size_t r = 0; r < kParamCount; ++r) rows[kParams[r].id] = static_cast<int>(r);
  return rows;
}();

// The row of a parameter id; null for 0, 18 and every id above 75.
const ParamInfo* paramRow(std::uint32_t id);

// The row index of a parameter id; -1 where paramRow gives null.
int paramRowIndex(std::uint32_t id);

// The value limited to the row's minimum and maximum, then, for a stepped row, rounded to the
// nearest whole number (halves away from zero). Defined for every double: NaN gives the row's
// default, +-infinity the bounds. A row outside 0..73 gives the value as it is.
double clampParam(int row, double value);

// A whole-number row's value (the bit patterns Repeat Pattern, Vowel Steps, Vowel Step
// Octaves) as an unsigned word: clamped first, so NaN and out-of-range values are safe.
// A row outside 0..73, or a negative clamped value, gives 0.
std::uint64_t patternWord(int row, double value);

}  // namespace formant
