// Where the current sound came from: a factory preset, a loaded preset record, and the user
// preset file it is tied to with that file's identity when last read or written. Undo records
// keep one before and one after each change. Main thread; a value type (allocates on copy).
#pragma once

#include <filesystem>
#include <optional>

#include "plugin/files/FileIdentity.h"
#include "plugin/state/PresetFile.h"

namespace core {

struct PresetState {
  int factoryIndex = -1;                                   // 0..33, -1 when not a factory preset
  std::optional<formant::state::PresetFile> loadedPreset;  // the preset the sound came from
  std::filesystem::path presetFilePath;                    // empty when tied to no file
  std::optional<formant::state::FileIdentity> identity;    // of that file when last read or written
};

// Equal when the factory indices are equal, the paths are the same text, the identities are both
// absent or equal, and the presets are both absent or have byte-equal names and all 74 values
// equal (a NaN never equals, so a NaN value makes two states differ).
bool operator==(const PresetState& a, const PresetState& b);

}  // namespace core
