// The canvas's per-frame text records: laid-out glyphs (TextGlyph, TextLine) and the glyph quads
// whose glyphs come from a glyph source, kept so that a moved glyph can be repaired in place.
#pragma once

#include <cstdint>
#include <vector>

#include "dorv/ui/Color.h"

namespace dorv::ui {

class GlyphSource;
class GlyphAtlas;

// One laid-out glyph.
struct TextGlyph {
  std::uint32_t glyph = 0;    // the font's glyph id for shaped fonts, else the code point
  std::uint32_t cluster = 0;  // byte offset of its cluster in the text
  float x = 0.0f;             // pen position
  float advance = 0.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  bool rtl = false;
};
static_assert(sizeof(TextGlyph) == 28);

// One line: glyphs in visual order and the total width.
struct TextLine {
  std::vector<TextGlyph> glyphs;
  float width = 0.0f;
};

// A glyph quad drawn from a glyph source.
struct GlyphQuad {
  std::uint32_t shape = 0;   // index in the canvas's shapes
  std::uint32_t source = 0;  // index in the canvas's glyph sources
  std::uint32_t glyph = 0;
  bool missing = false;          // the glyph had no atlas place when drawn
  std::uint64_t generation = 0;  // atlas generation the quad was made for
  float atlasX = 0.0f;           // texels
  float atlasY = 0.0f;
  Color fill;    // what the quad is drawn with when the glyph is present
  Color stroke;
};
static_assert(sizeof(GlyphQuad) == 64);

}  // namespace dorv::ui
