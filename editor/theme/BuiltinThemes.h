// The six built-in themes, the current one and its generation, and the changes between them.
// Nebula's text is the base theme and sets every key; the other five are overlays read over it.
// Process-wide, main thread only.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "dorv/ui/canvas/Color.h"

namespace editor {

inline constexpr int kBuiltinThemeCount = 6;

// A built-in theme: its name and its overlay text (null and 0 for Nebula).
struct BuiltinTheme {
  const char* name;
  const char* overlay;
  std::size_t overlayLength;
};

// 0 Nebula, 1 Aurora, 2 Comet, 3 Nova, 4 Eclipse, 5 Umbra.
extern const std::array<BuiltinTheme, kBuiltinThemeCount> builtinThemes;

// Nebula's text: every key of the theme.
std::string_view baseThemeText();

// The index of the theme in force (0 at load) and the count of theme changes, by which open
// editors and the model layer learn of a change.
int currentThemeIndex();
int themeGeneration();

// Reads the base text and the theme's overlay (an index outside 0..5 means Nebula), drops the
// messages, makes it current and counts the generation up: always re-reads.
void applyTheme(int index);

// The index of the built-in theme of that name (any case, whole name), -1 when none.
int findTheme(std::string_view name);
// The theme's name; empty for an index outside 0..5.
std::string_view themeName(int index);
// The index of Umbra, the theme used when none is stored.
int defaultThemeIndex();

// Reads one colour key from a theme text without touching the theme: the first line that begins
// with the key and a colon decides; colour is left as it was when that line cannot be read or
// there is none.
void themeValueOf(std::string_view text, std::string_view key, dorv::ui::Color& colour);

}  // namespace editor
