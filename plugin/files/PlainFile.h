#pragma once
// Whether a path in the presets folder is a file that may be renamed or deleted: a regular
// file itself, not a symbolic link (or other link or reparse point), not a folder and not a
// mount point. Any thread; never throws.

#include <filesystem>

namespace formant::state {

// True for a plain regular file; false for anything else, and when it cannot be examined.
bool isPlainFile(const std::filesystem::path& path);

} // namespace formant::state
