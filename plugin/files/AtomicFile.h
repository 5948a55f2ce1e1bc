#pragma once
// Whole-file writes that a reader in another process sees either entirely or not at all: the
// bytes go to a new temporary file beside the target, are flushed to disk, and the temporary
// file then takes the target's name. A failed write removes its temporary file; a crash can
// leave a "*.tmp" file beside the target, never a half-written target.
// Any thread (the temporary-name counter is atomic); allocates; never throws.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "plugin/files/FileIdentity.h"

namespace formant::state {

// Error codes of the creating writers: 0 for success, else the C library's errno value.
// These two are the same numbers in every C run-time the plug-in is built with.
inline constexpr int kFileExistsError = 17; // EEXIST: the target is taken
inline constexpr int kIoError = 5;          // EIO: a short write, flush or close

// target + "." + steady-clock nanoseconds + "-" + a process-wide counter + ".tmp".
std::filesystem::path tempFileName(const std::filesystem::path& target);

// Writes the bytes and renames them over the target, replacing it. False on any failure; the old
// target then stays as it was.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
bool writeFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

struct CreatedFile {
  int error = 0;           // 0, kFileExistsError when the target exists, or another errno value
  FileIdentity identity{}; // the new file's identity when error is 0
};

// Writes the bytes and moves them to the target without ever replacing it: an existing target
// (also one made meanwhile by another writer) gives kFileExistsError and stays untouched.
// The identity is taken before the move, which keeps it.
CreatedFile createFileNoReplace(const std::filesystem::path& path, std::string_view bytes);
CreatedFile createFileNoReplace(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

} // namespace formant::state
