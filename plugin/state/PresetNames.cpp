#include "plugin/state/PresetNames.h"

#include "plugin/files/Utf8Path.h"

#include <algorithm>

namespace formant::state {
namespace {

bool isTrimmed(char c) { return c == ' ' || c == '\t'; }

bool isRefusedByte(unsigned char c) {
  if (c < 32 || c == 127) return true;
  return std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

unsigned char asciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

} // namespace

std::string normalizePresetName(std::string_view text) {
  while (!text.empty() && isTrimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && isTrimmed(text.back())) text.remove_suffix(1);
  if (text.empty() || text.size() > kMaxPresetNameBytes) return {};
  if (text.front() == '.' || text.back() == '.') return {};
  for (char c : text) {
    if (isRefusedByte(static_cast<unsigned char>(c))) return {};
  }
#ifdef _WIN32
  if (isWindowsDeviceName(text)) return {};
#endif
  return std::string(text);
}

bool isWindowsDeviceName(std::string_view name) {
  name = name.substr(0, name.find('.'));
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  std::string lower;
  for (char c : name) lower += static_cast<char>(asciiLower(static_cast<unsigned char>(c)));
  if (lower == "con" || lower == "prn" || lower == "aux" || lower == "nul") return true;
  return lower.size() == 4 && (lower.compare(0, 3, "com") == 0 || lower.compare(0, 3, "lpt") == 0) &&
         lower[3] >= '1' && lower[3] <= '9';
}

std::string numberedName(std::string_view name, int n) {
  if (n <= 1) return std::string(name);
  const std::string suffix = " " + std::to_string(n);
  if (name.size() + suffix.size() > kMaxPresetNameBytes) {
    std::size_t cut = kMaxPresetNameBytes - suffix.size();
    while (cut > 0 && isUtf8Continuation(static_cast<unsigned char>(name[cut]))) --cut;
    name = name.substr(0, cut);
    while (!name.empty() && (isTrimmed(name.back()) || name.back() == '.')) name.remove_suffix(1);
  }
  return std::string(name) + suffix;
}

bool presetNameLess(std::string_view a, std::string_view b) {
  const auto lowerLess = [](char x, char y) {
    return asciiLower(static_cast<unsigned char>(x)) < asciiLower(static_cast<unsigned char>(y));
  };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lowerLess)) return true;
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lowerLess)) return false;
  // Equal when lower-cased: compare as unsigned bytes, as the lower-cased comparison does.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

std::string presetNameOf(const std::filesystem::path& path) { return pathToUtf8(path.stem()); }

std::filesystem::path presetFilePath(const std::filesystem::path& folder, std::string_view name) {
  // The name comes from users, the ask tools and the file link: it must stay one file name.
  if (name.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos) return {};
  std::string fileName(name);
  fileName += kPresetExtension;
  const std::filesystem::path file = utf8ToPath(fileName);
  if (file.empty()) return {};
  return folder / file;
}

std::filesystem::path userPresetPath(const std::filesystem::path& folder, const std::string& name) {
  return presetFilePath(folder, name);
}

} // namespace formant::state
