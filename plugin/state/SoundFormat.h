// FFMT: the byte format of a sound wherever it leaves the process (host state, ".ffpreset"
// files, the file link). Little-endian, no padding:
//   "FFMT" | u32 version (1 or 2) | values block | version 2 only: u32 L, L name bytes, values block
//   values block = u32 N, then N pairs {u32 parameter id, f64 value}
// Nothing may follow the last block. Values travel as id/value pairs, so a reader with another
// parameter table still reads what it knows.
// Pure functions; any thread; they allocate; never throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Sound.h"
#include "plugin/state/PresetFile.h"

namespace formant::state {

// Version 1 as written: "FFMT", version, count, 74 pairs.
inline constexpr std::size_t kSoundBytesV1 = 8 + 4 + kParamCount * 12;

// Appends value as 4 bytes, little-endian.
void appendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value);

// Appends a values block: u32 74, then each row's id and value in kParams row order.
void appendValuesBlock(std::vector<std::uint8_t>& bytes, const Sound& values);

// Version 2 with the preset's name and saved values when a preset is given, else version 1.
std::vector<std::uint8_t> writeSound(const Sound& values, const PresetFile* preset = nullptr);

// Reads one values block from [first, last) into values and returns the position after it, or
// null when the block claims more pairs than the bytes hold (values is then partly written:
// callers read into a copy). Ids without a row are skipped, NaN values too; other values are
// clamped (and rounded on stepped rows) as clampParam does. Rows not mentioned keep their value.
const std::uint8_t* readValuesBlock(const std::uint8_t* first, const std::uint8_t* last,
                                    Sound& values);

// Reads a whole FFMT sound over the incoming values. On success the values become the first
// block's result and, when preset is given, it becomes the version-2 preset part (name and the
// second block, read over the incoming values), or empty for version 1. On failure (short data,
// no "FFMT", a version other than 1 or 2, a block or name running past the end, trailing bytes)
// nothing changes, false is returned and one sentence goes to message when given.
bool parseSound(const void* bytes, std::size_t size, Sound& values,
                std::optional<PresetFile>* preset = nullptr, std::string* message = nullptr);

}  // namespace formant::state
