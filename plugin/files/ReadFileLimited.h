// Bounded whole-file reads: files that other processes or the user put in place are read only
// up to a size limit, so a huge or endless file cannot exhaust memory.
// Any thread; allocates; never throws.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace formant::state {

// The whole file as bytes when the path is a regular file (links followed) of at most
// maxBytes; empty on a missing or special file, a read error, or a file longer than maxBytes.
std::optional<std::string> readFileLimited(const std::filesystem::path& path, std::size_t maxBytes);

}  // namespace formant::state
