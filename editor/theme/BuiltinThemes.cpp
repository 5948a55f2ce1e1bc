#include "editor/theme/BuiltinThemes.h"

#include <string>

#include "editor/display/SceneTheme.h"
#include "editor/theme/Theme.h"

namespace editor {

namespace {

int gCurrentThemeIndex = 0;
int gThemeGeneration = 0;

char themeNameLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool themeNamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (themeNameLower(a[i]) != themeNameLower(b[i])) return false;
  }
  return true;
}

}  // namespace

int currentThemeIndex() { return gCurrentThemeIndex; }
int themeGeneration() { return gThemeGeneration; }

void applyTheme(int index) {
  const int i = index >= 0 && index < kBuiltinThemeCount ? index : 0;
  readTheme(baseThemeText());
  const BuiltinTheme& theme = builtinThemes[static_cast<std::size_t>(i)];
  if (theme.overlay != nullptr) readTheme({theme.overlay, theme.overlayLength});
  gCurrentThemeIndex = i;
  ++gThemeGeneration;
  shareModelTheme();
}

int findTheme(std::string_view name) {
  for (int i = 0; i < kBuiltinThemeCount; ++i) {
    if (themeNamesEqual(name, builtinThemes[static_cast<std::size_t>(i)].name)) return i;
  }
  return -1;
}

std::string_view themeName(int index) {
  if (index < 0 || index >= kBuiltinThemeCount) return {};
  return builtinThemes[static_cast<std::size_t>(index)].name;
}

int defaultThemeIndex() {
  const int umbra = findTheme("Umbra");
  return umbra >= 0 ? umbra : 0;
}

void themeValueOf(std::string_view text, std::string_view key, dorv::ui::Color& colour) {
  std::size_t start = 0;
  std::string_view line;
  while (nextThemeLine(text, start, line)) {
    if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
        line[key.size()] != ':') {
      continue;
    }
    std::string value;
    if (unquoteThemeValue(trimThemeText(line.substr(key.size() + 1)), value)) {
      parseHexColour(value, colour);
    }
    return;
  }
}

}  // namespace editor
