#pragma once
// Reading the presets folder: the names of its presets and the entry that is a given file.
// Unlocked reads (writers hold PresetFolderLock); any thread; allocates; never throws.

#include <filesystem>
#include <string>
#include <vector>

namespace formant::state {

// The names of the regular ".ffpreset" files in the folder, hidden ones (".x") left out, in
// presetNameLess order. Empty when the folder is missing; a listing error ends the list early.
std::vector<std::string> listPresetNames(const std::filesystem::path& folder);

// The folder entry that is this file, in the entry's own spelling (it may differ in letter
// case on a case-insensitive volume). Empty when the file is missing, when two entries are
// the file, or when the entry is not a ".ffpreset" file.
std::filesystem::path onDiskPresetPath(const std::filesystem::path& path);

} // namespace formant::state
