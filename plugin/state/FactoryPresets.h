// The 34 factory presets compiled into the plug-in, the value sets that eight of them had in an
// earlier release, and the recognition of a factory sound after a state reload.
// Constant tables (constant-initialised, so usable during static initialisation) and pure
// functions: any thread, never allocate.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "engine/Sound.h"

namespace formant::state {

struct FactoryPreset {
  const char* loadKey;      // the host's preset-load key; stable across releases
  const char* name;         // display name, also the name saved in a host state
  const char* description;  // one sentence for the host's preset browser
  Sound values;             // kParams row order
};

inline constexpr std::size_t kFactoryPresetCount = 34;

// Indexed 0 ("init", the Init sound) to 33; the index is what the core reports as the current
// factory preset.
extern const std::array<FactoryPreset, kFactoryPresetCount> kFactoryPresets;

// A value set an earlier release shipped for the factory preset with the same load key.
struct EarlierFactoryValues {
  const char* loadKey;
  Sound values;
};

extern const std::array<EarlierFactoryValues, 8> kEarlierFactoryValues;

// The index of the factory preset with this load key, or -1.
int findFactoryPreset(std::string_view loadKey);

// Two sounds are the same preset's: every value but Bypass and Oversampling (the user's choices,
// which preset loads keep) is exactly equal. NaN is never equal.
bool sameSoundButUserChoices(const Sound& a, const Sound& b);

// The first preset of the table whose values are the same sound, or -1; no earlier value sets.
int firstSameSound(std::span<const FactoryPreset> table, const Sound& values);

// The factory preset a sound is, or -1. A sound matches a preset when every value but Bypass
// and Oversampling (the user's choices, which preset loads keep) is exactly equal; failing
// that, when it equals an earlier value set as stored or with Limiter Ceiling at -0.5 dB. When a
// name is given, only the preset of that exact display name can match. NaN never matches.
int matchFactoryPreset(const Sound& values, std::optional<std::string_view> name = std::nullopt);

}  // namespace formant::state
