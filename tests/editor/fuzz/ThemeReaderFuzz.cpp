// Fuzzes the theme text reader: any text read over the base theme leaves every colour channel,
// text size, layout number, spectrum list and single number finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "editor/theme/BuiltinThemes.h"
#include "editor/theme/Theme.h"

namespace {

[[noreturn]] void themeFuzzFault(const char* what, const char* key) {
  std::fprintf(stderr, "theme_text fuzz: %s %s is not finite\n", what, key);
  std::abort();
}

void checkThemeFinite() {
  using namespace editor;
  for (const auto& key : kThemeColourKeys) {
    const dorv::ui::Color& c = *key.colour;
    if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a)) {
      themeFuzzFault("colour", key.key);
    }
  }
  for (const ThemeTextSize* size : kThemeTextSizes) {
    if (!std::isfinite(size->size) || !std::isfinite(size->designSize)) {
      themeFuzzFault("text size", size->key);
    }
  }
  for (const auto& key : kThemeNumberKeys) {
    if (!std::isfinite(*key.value)) themeFuzzFault("number", key.key);
  }
  for (const auto& key : kThemeListKeys) {
    for (const ThemeHsl& item : *key.list) {
      if (!std::isfinite(item.hue) || !std::isfinite(item.saturation) ||
          !std::isfinite(item.lightness)) {
        themeFuzzFault("list", key.key);
      }
    }
  }
  if (!std::isfinite(kTextScale)) themeFuzzFault("number", "kTextScale");
  if (!std::isfinite(kTitleSpacing)) themeFuzzFault("number", "kTitleSpacing");
  if (!std::isfinite(kStarOpacity)) themeFuzzFault("number", "kStarOpacity");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  editor::readTheme(editor::baseThemeText());
  editor::readTheme(text);
  checkThemeFinite();
  // The same text read twice over itself: values from the first read must survive the second.
  editor::readTheme(text);
  checkThemeFinite();
  return 0;
}
