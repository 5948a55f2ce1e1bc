// A font without a glyph source whose cells, kerning and flags the text tests set, so that every
// width and position is exact arithmetic.
//
// At size 20: letters and '?' advance 10 with 8 x 12 atlas cells, the space 5, '.' 4, '1' 6 and
// the other digits 10; Hebrew alef and bet (U+05D0, U+05D1) advance 10. Kerning: A V -2, 1 1 -1.
// Cells sit on a grid of 16 texels from texel row 16, so none crosses a 256-row layer.
#pragma once

#include <memory>
#include <unordered_map>

#include "dorv/ui/fonts/Font.h"

namespace dorv::ui::test {

inline std::uint64_t kerningKey(std::uint32_t left, std::uint32_t right) {
  return std::uint64_t(left) << 32 | right;
}

inline Font syntheticFont() {
  Font font;
  font.firstLayer = 3;
  font.atlasSlot = 1;
  font.size = 20.0f;
  font.weight = 500.0f;
  const auto cell = [](std::uint32_t index, float advance) {
    const float x = static_cast<float>(index % 16) * 16.0f;
    const float y = 16.0f + static_cast<float>(index / 16) * 16.0f;
    return GlyphCell{x, y, 8.0f, 12.0f, advance, 0.0f, 0.0f};
  };
  for (std::uint32_t c = 33; c < 127; ++c) font.cells[c] = cell(c, 10.0f);
  font.cells[' '] = {0.0f, 0.0f, 0.0f, 0.0f, 5.0f, 0.0f, 0.0f};
  font.cells['.'].advance = 4.0f;
  font.cells['1'].advance = 6.0f;
  font.cellMap[0x05D0] = cell(128, 10.0f);
  font.cellMap[0x05D1] = cell(129, 10.0f);
  font.kerning = std::make_shared<std::unordered_map<std::uint64_t, float>>();
  (*font.kerning)[kerningKey('A', 'V')] = -2.0f;
  (*font.kerning)[kerningKey('1', '1')] = -1.0f;
  return font;
}

}  // namespace dorv::ui::test
