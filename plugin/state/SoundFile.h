// Sound files: FFMT on disk (".ffpreset" user presets, the file link's sound files). Reads are
// bounded to 64 KiB; writes create a new file and never replace one (AtomicFile.h).
// Any thread; allocates; never throws.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "engine/Sound.h"
#include "plugin/files/AtomicFile.h"

namespace formant::state {

// The largest sound file or host state read: far above a version-2 sound (about 1.9 KB).
inline constexpr std::size_t kMaxSoundBytes = 65536;

// The sound of a whole FFMT file of 1 to 64 KiB, read over the Init sound; any preset part is
// checked but not returned. Empty when the file is missing, too long or not a sound.
std::optional<Sound> readPresetFile(const std::filesystem::path& path);

// Writes the sound (version 1) to a new file at path; 0, or kFileExistsError when the path is
// taken (the existing file stays untouched), or another errno value.
int writeSoundFile(const std::filesystem::path& path, const Sound& values);

// The same, also giving the new file's identity, for a preset the caller goes on tracking.
CreatedFile createPresetFile(const std::filesystem::path& path, const Sound& values);

}  // namespace formant::state
