// The editor's side of the theme: switching built-in themes and following the theme files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "editor/theme/BuiltinThemes.h"
#include "editor/Editor.h"
#include "editor/theme/Theme.h"

namespace editor {

namespace {

// Checks of the theme files are at least this far apart.
constexpr std::int64_t kThemeCheckIntervalNs = 250'000'000;

std::filesystem::path themePathFromUtf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string themePathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// The file's last-write time, or nothing when it cannot be read (no such file).
std::optional<std::int64_t> themeFileWriteTime(const std::filesystem::path& path) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  return static_cast<std::int64_t>(time.time_since_epoch().count());
}

// The whole file; empty when it cannot be read.
std::string themeFileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  // istream::read turns a read error (a folder, on Linux) into badbit instead of throwing.
  std::string text;
  char chunk[4096];
  do {
    file.read(chunk, sizeof(chunk));
    text.append(chunk, static_cast<std::size_t>(file.gcount()));
  } while (file);
  return file.bad() ? std::string() : text;
}

void printThemeMessages(const std::vector<std::string>& messages, const std::string& path,
                        bool skipHasNoLine) {
  for (const auto& message : messages) {
    if (skipHasNoLine && message.find("has no line") != std::string::npos) continue;
    std::fprintf(stderr, "Plimb theme, %s: %s\n", path.c_str(), message.c_str());
  }
}

}  // namespace

void Editor::setTheme(int index) {
  headerMenuOpen_ = false;
  const int theme = index >= 0 && index < kBuiltinThemeCount ? index : 0;
  if (theme != currentThemeIndex()) applyTheme(theme);
  controller_.storeThemeName(std::string(themeName(theme)));
  needsRedraw_ = true;
}

void Editor::reloadThemeFiles(std::int64_t now) {
  if (themeFilePath_.empty() || now < nextThemeCheck_) return;
  nextThemeCheck_ = now + kThemeCheckIntervalNs;

  const std::filesystem::path themePath = themePathFromUtf8(themeFilePath_);
  const std::optional<std::int64_t> themeTime = themeFileWriteTime(themePath);
  if (!themeTime) return;

  // Beside the theme file, themes/<current theme in lower case>.yaml overlays it; Nebula has none.
  const int current = currentThemeIndex();
  std::filesystem::path overlayPath;
  std::optional<std::int64_t> overlayTime;
  if (current >= 1) {
    std::string file(themeName(current));
    for (char& c : file) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    overlayPath = themePath.parent_path() / "themes" / (file + ".yaml");
    overlayTime = themeFileWriteTime(overlayPath);
  }
  if (*themeTime == themeFileTime_ && overlayTime.value_or(0) == overlayFileTime_) return;
  themeFileTime_ = *themeTime;
  overlayFileTime_ = overlayTime.value_or(0);

  printThemeMessages(readTheme(themeFileText(themePath)), themeFilePath_, false);
  if (overlayTime) {
    // An overlay is expected to leave most keys alone.
    printThemeMessages(readTheme(themeFileText(overlayPath)), themePathText(overlayPath), true);
  } else {
    const BuiltinTheme& theme = builtinThemes[static_cast<std::size_t>(current)];
    if (theme.overlay != nullptr) readTheme({theme.overlay, theme.overlayLength});
  }
  relayout_ = true;
  needsRedraw_ = true;
}

}  // namespace editor
