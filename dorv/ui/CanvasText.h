// Text of the canvas: laid-out glyphs (TextGlyph, TextLine), the glyph quads whose glyphs come
// from a glyph source, kept so that a moved glyph can be repaired in place, and the functions that
// lay out, measure and place carets in one line of UTF-8 text.
//
// Layout, measuring and the caret functions run on any one thread at a time per thread: their
// scratch buffers are per thread and allocate nothing once warm (bidirectional text excepted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dorv/ui/Color.h"
#include "dorv/ui/TextStyle.h"

namespace dorv::ui {

class GlyphSource;
class GlyphAtlas;
struct Font;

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

// Caret functions over a laid-out line; positions are byte offsets in the laid-out text.
// The byte offset of the caret stop nearest x: 0 for an empty line; textLength caps the offset
// after the last cluster.
std::uint32_t caretAtX(const TextLine& line, float x, std::uint32_t textLength);
// The x of the caret before the cluster at byteOffset (after it for right-to-left glyphs); for an
// offset no glyph starts at, the far edge of the cluster before it; before every glyph 0, or the
// line's width when the line starts right to left.
float caretX(const TextLine& line, std::uint32_t byteOffset);

}  // namespace dorv::ui
