#pragma once
// Preset names and the file names that carry them: a user preset is the file
// <folder>/<name>.ffpreset. Pure functions; any thread; they allocate.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace formant::state {

inline constexpr std::string_view kPresetExtension = ".ffpreset";
inline constexpr std::size_t kMaxPresetNameBytes = 120;

// The name with spaces and tabs trimmed from both ends, or empty when refused: longer than
// 120 bytes, beginning or ending with ".", or holding a control byte (below 32 or 127) or one
// of / \ : * ? " < > |. Bytes of 128 and above (UTF-8) are allowed.
std::string normalizePresetName(std::string_view text);

// A name whose part before the first dot, trailing blanks ignored, is a Windows device name
// (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, any case): opening it there opens the device. The
// Windows build's normalizePresetName refuses such names.
bool isWindowsDeviceName(std::string_view name);

// The n-th candidate for a new preset: n <= 1 gives the name itself, else name + " " + n. A
// name too long for the suffix is cut to fit 120 bytes, never inside a UTF-8 sequence, and
// loses trailing spaces, tabs and dots before the suffix.
std::string numberedName(std::string_view name, int n);

// Listing order: ASCII case-insensitive, ties broken by the bytes as they are.
bool presetNameLess(std::string_view a, std::string_view b);

// The file name without folder and last extension, as UTF-8.
std::string presetNameOf(const std::filesystem::path& path);

// folder / (name + ".ffpreset"). Empty when the name could name something outside the folder
// (it holds a path separator, a drive colon or a NUL byte), so callers' file calls fail.
std::filesystem::path presetFilePath(const std::filesystem::path& folder, std::string_view name);
std::filesystem::path userPresetPath(const std::filesystem::path& folder, const std::string& name);

} // namespace formant::state
