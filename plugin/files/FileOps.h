#pragma once
// The platform's file operations under AtomicFile that the standard library lacks: exclusive
// creation with a flush to disk, a replacing rename and a move that never replaces.
// Each returns 0 or an errno value (kFileExistsError when a name is taken). Any thread.

#include <filesystem>
#include <string_view>

namespace formant::state {

// Creates the file, failing when the name exists; writes every byte, flushes it to disk and
// closes it. A short write, flush or close gives kIoError and removes the file again.
int createFileExclusive(const std::filesystem::path& path, std::string_view bytes);

// Renames from over to, replacing an existing to.
int replaceFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Renames from to to; kFileExistsError, with both left as they were, when to exists.
int moveFileNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace formant::state
