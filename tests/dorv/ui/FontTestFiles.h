// Font files for the font tests: the embedded editor fonts, DejaVu Sans for Hebrew and Arabic,
// copies edited in memory, and a fixed shaping language.
#pragma once

#include <hb.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dorv/ui/fonts/Font.h"
#include "dorv/ui/fonts/FontFiles.h"

namespace dorv::ui::test {

// HarfBuzz takes its default language from the locale the first time it is asked; asking once
// under "C" keeps every shaping result independent of the machine's locale.
inline void fixShapingLanguage() {
  static const bool fixed = [] {
    const std::string previous = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    hb_language_get_default();
    std::setlocale(LC_CTYPE, previous.c_str());
    return true;
  }();
  (void)fixed;
}

inline std::vector<uint8_t> fileBytes(EmbeddedFont font) {
  const std::span<const uint8_t> bytes = embeddedFontFile(font);
  return {bytes.begin(), bytes.end()};
}

inline std::vector<uint8_t> dejaVuSans() {
  std::ifstream in(PLIMB_DEJAVU_SANS, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The offset of a table in a font file, or 0 when it has none.
inline size_t tableOffset(const std::vector<uint8_t>& font, const char (&tag)[5]) {
  const size_t count = size_t(font[4]) << 8 | font[5];
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* record = &font[12 + 16 * i];
    if (std::memcmp(record, tag, 4) == 0) {
      return size_t(record[8]) << 24 | size_t(record[9]) << 16 | size_t(record[10]) << 8 | record[11];
    }
  }
  return 0;
}

// Renames a table so that readers no longer find it ('OS/2' -> 'OS/1' keeps the directory sorted).
inline void hideTable(std::vector<uint8_t>& font, const char (&tag)[5], const char (&as)[5]) {
  const size_t count = size_t(font[4]) << 8 | font[5];
  for (size_t i = 0; i < count; ++i) {
    if (std::memcmp(&font[12 + 16 * i], tag, 4) == 0) std::memcpy(&font[12 + 16 * i], as, 4);
  }
}

inline void setU16(std::vector<uint8_t>& font, size_t at, uint16_t value) {
  font[at] = uint8_t(value >> 8);
  font[at + 1] = uint8_t(value);
}

inline Font mustLoad(std::span<const uint8_t> bytes, const FontOptions& options = {}) {
  std::string error;
  std::optional<Font> font = loadFont(bytes, options, &error);
  if (!font) throw std::runtime_error("font did not load: " + error);
  return std::move(*font);
}

}  // namespace dorv::ui::test
