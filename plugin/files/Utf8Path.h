#pragma once
// Conversion between the UTF-8 strings used at interfaces and file-system paths.
// Any thread; allocates; never throws.

#include <filesystem>
#include <string>
#include <string_view>

namespace formant::state {

// The path spelled by UTF-8 text; empty when the text cannot be converted.
std::filesystem::path utf8ToPath(std::string_view utf8);

// The path as UTF-8 text; empty when the path cannot be converted.
std::string pathToUtf8(const std::filesystem::path& path);

} // namespace formant::state
