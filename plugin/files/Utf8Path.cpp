#include "plugin/files/Utf8Path.h"

namespace formant::state {

std::filesystem::path utf8ToPath(std::string_view utf8) {
  try {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  } catch (...) {
    // Conversion to the platform's wide encoding can refuse malformed text.
    return {};
  }
}

std::string pathToUtf8(const std::filesystem::path& path) {
  try {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
  } catch (...) {
    return {};
  }
}

} // namespace formant::state
