// Text of the canvas: laid-out glyphs (TextGlyph, TextLine), the glyph quads whose glyphs come
// from a glyph source, kept so that a moved glyph can be repaired in place, and the functions that
// lay out, measure and place carets in one line of UTF-8 text.
//
// Layout, measuring and the caret functions may run on any thread: their scratch buffers are per
// thread and allocate nothing once warm (bidirectional text excepted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dorv/ui/canvas/Color.h"
#include "dorv/ui/text/TextStyle.h"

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

// One code point at text[cursor], moving cursor past what it read. A byte below 0x80 is itself;
// lead bytes 0xC2..0xF4 start sequences of 2 to 4 bytes. '?' stands for a stray or invalid byte
// and for a sequence cut short (resuming at the next byte), for an overlong form, a surrogate or a
// value above U+10FFFF (resuming after the lead byte), and for a control character (resuming after
// its sequence). A cursor at or past the end gives 0 and stays.
char32_t decodeUtf8(std::string_view text, std::size_t& cursor);

// Lays one line out into out (cleared first): bidirectional runs, shaping with the font's glyph
// source or per-character metrics, tabular digits, kerning and tracking. Does not upper-case.
void layoutText(std::string_view text, const Font& font, const TextStyle& style, TextLine& out);
// layoutText of the text upper-cased first when style.upperCase: the line the canvas draws.
void layoutStyledText(std::string_view text, const Font& font, const TextStyle& style, TextLine& out);
// The width of the laid-out line (upper-cased when style.upperCase); draws nothing.
float measureText(std::string_view text, const Font& font, const TextStyle& style);
// measureText with the default style of that size.
float measureTextAtSize(std::string_view text, const Font& font, float size);
// How many lines layoutText laid out on this thread so far (for the benchmarks).
std::uint64_t textLayoutCount();

// a..z, U+00E0..U+00F6, U+00F8..U+00FE and U+0153 upper-cased into out (replaced); every other
// byte copied unchanged, so byte offsets stay the same.
void toUpperUtf8(std::string_view text, std::string& out);
// The largest advance of the digits 0..9 at the font's size (at least 0).
float widestDigitAdvance(const Font& font);
// The kerning of a pair of code points at the font's size; 0 without an entry.
float kerningBetween(const Font& font, std::uint32_t left, std::uint32_t right);
// The vertical middle of the text's ink below the line's top at size: of the cell of 'H' when it
// has ink, else of every character's ink; -1 when no character has ink.
float inkCenter(std::string_view text, const Font& font, float size);

// Caret functions over a laid-out line; positions are byte offsets in the laid-out text.
// The byte offset of the caret stop nearest x: 0 for an empty line; textLength caps the offset
// after the last cluster.
std::uint32_t caretAtX(const TextLine& line, float x, std::uint32_t textLength);
// The x of the caret before the cluster at byteOffset (after it for right-to-left glyphs); for an
// offset no glyph starts at, the far edge of the cluster before it; before every glyph 0, or the
// line's width when the line starts right to left.
float caretX(const TextLine& line, std::uint32_t byteOffset);

}  // namespace dorv::ui
