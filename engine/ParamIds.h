// Parameter ids by name: the numbers stored in sounds, presets and host automation.
// Ids are permanent (they are saved in projects and preset files); 18 is not used.
#pragma once

#include <cstdint>

namespace formant {

// Names the parameter ids as compile-time constants. An id is not a row number: Mix has id 28 but
// sits at row 16, so table access goes through the id-to-row map in ParamTable.h. Nor does one
// fixed offset lead from a parameter to its modulation depths; ModTargets.h holds those pairings
// as parallel tables.
inline constexpr std::uint32_t kIdCutoff = 1;
inline constexpr std::uint32_t kIdResonance = 2;
inline constexpr std::uint32_t kIdDrive = 3;
inline constexpr std::uint32_t kIdFormantMix = 4;
inline constexpr std::uint32_t kIdFormant1 = 5;
inline constexpr std::uint32_t kIdFormant2 = 6;
inline constexpr std::uint32_t kIdFormant3 = 7;
inline constexpr std::uint32_t kIdFormantQ = 8;
inline constexpr std::uint32_t kIdFormantGain = 9;
inline constexpr std::uint32_t kIdRepeat = 10;
inline constexpr std::uint32_t kIdRepeatRate = 11;
inline constexpr std::uint32_t kIdRepeatSize = 12;
inline constexpr std::uint32_t kIdRepeatPitch = 13;
inline constexpr std::uint32_t kIdRepeatMix = 14;
inline constexpr std::uint32_t kIdLimiter = 15;
inline constexpr std::uint32_t kIdLimiterCeiling = 16;
inline constexpr std::uint32_t kIdLfoRate = 17;
// The LFO depths 19 to 27 are the ids of their targets, 1 to 9, plus 18.
inline constexpr std::uint32_t kIdCutoffLfo = 19;
inline constexpr std::uint32_t kIdResonanceLfo = 20;
inline constexpr std::uint32_t kIdDriveLfo = 21;
inline constexpr std::uint32_t kIdFormantMixLfo = 22;
inline constexpr std::uint32_t kIdFormant1Lfo = 23;
inline constexpr std::uint32_t kIdFormant2Lfo = 24;
inline constexpr std::uint32_t kIdFormant3Lfo = 25;
inline constexpr std::uint32_t kIdFormantQLfo = 26;
inline constexpr std::uint32_t kIdFormantGainLfo = 27;
inline constexpr std::uint32_t kIdMix = 28;
// Vowel breaks the offsets of the first nine targets: 29 + 18 would be 47, which is Formant Shift
// LFO, while its real depths are 30 and 41.
inline constexpr std::uint32_t kIdVowel = 29;
inline constexpr std::uint32_t kIdVowelLfo = 30;
inline constexpr std::uint32_t kIdEnvRelease = 31;
// The Env depths 32 to 40 are the target ids 1 to 9 plus 31. Unlike the LFO depths, their rows
// allow negative values.
inline constexpr std::uint32_t kIdCutoffEnv = 32;
inline constexpr std::uint32_t kIdResonanceEnv = 33;
inline constexpr std::uint32_t kIdDriveEnv = 34;
inline constexpr std::uint32_t kIdFormantMixEnv = 35;
inline constexpr std::uint32_t kIdFormant1Env = 36;
inline constexpr std::uint32_t kIdFormant2Env = 37;
inline constexpr std::uint32_t kIdFormant3Env = 38;
inline constexpr std::uint32_t kIdFormantQEnv = 39;
inline constexpr std::uint32_t kIdFormantGainEnv = 40;
inline constexpr std::uint32_t kIdVowelEnv = 41;
inline constexpr std::uint32_t kIdFilterMode = 42;
inline constexpr std::uint32_t kIdBypass = 43;
inline constexpr std::uint32_t kIdFilterBypass = 44;
inline constexpr std::uint32_t kIdFormantBypass = 45;
inline constexpr std::uint32_t kIdFormantShift = 46;
inline constexpr std::uint32_t kIdFormantShiftLfo = 47;
inline constexpr std::uint32_t kIdFormantShiftEnv = 48;
// The value is a choice index from 0 to 2, not the factor 1, 2 or 4 that Oversampler works with.
inline constexpr std::uint32_t kIdOversampling = 49;
inline constexpr std::uint32_t kIdRepeatReverse = 50;
inline constexpr std::uint32_t kIdRepeatDecay = 51;
inline constexpr std::uint32_t kIdRepeatTriplet = 52;
inline constexpr std::uint32_t kIdRepeatChance = 53;
inline constexpr std::uint32_t kIdRepeatCount = 54;
inline constexpr std::uint32_t kIdRepeatPitchMode = 55;
inline constexpr std::uint32_t kIdOutputLevel = 56;
// These six follow the target order of ModTargets.h, with Pitch before Size, not the order of the
// target ids. Each matching Env depth is 6 higher, so 57 pairs with 63.
inline constexpr std::uint32_t kIdRepeatPitchLfo = 57;
inline constexpr std::uint32_t kIdRepeatSizeLfo = 58;
inline constexpr std::uint32_t kIdRepeatCountLfo = 59;
inline constexpr std::uint32_t kIdRepeatDecayLfo = 60;
inline constexpr std::uint32_t kIdRepeatChanceLfo = 61;
inline constexpr std::uint32_t kIdRepeatMixLfo = 62;
inline constexpr std::uint32_t kIdRepeatPitchEnv = 63;
inline constexpr std::uint32_t kIdRepeatSizeEnv = 64;
inline constexpr std::uint32_t kIdRepeatCountEnv = 65;
inline constexpr std::uint32_t kIdRepeatDecayEnv = 66;
inline constexpr std::uint32_t kIdRepeatChanceEnv = 67;
inline constexpr std::uint32_t kIdRepeatMixEnv = 68;
// A 48-bit pattern held as a double, which is exact because a double represents every whole number
// up to 2^53.
inline constexpr std::uint32_t kIdRepeatPattern = 69;
inline constexpr std::uint32_t kIdFilterBite = 70;
inline constexpr std::uint32_t kIdSub = 71;
inline constexpr std::uint32_t kIdVowelSteps = 72;
inline constexpr std::uint32_t kIdVowelGlide = 73;
inline constexpr std::uint32_t kIdVowelStepsBypass = 74;
inline constexpr std::uint32_t kIdVowelStepOctaves = 75;

// The id-to-row map has 76 entries, for ids 0 to 75, with its size written out separately, so a
// higher id needs that array enlarged as well.
inline constexpr std::uint32_t kMaxParamId = 75;

}  // namespace formant
