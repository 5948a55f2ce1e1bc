// The font value the canvas draws text with, its options, the glyph-source interface behind
// loaded fonts, and loadFont, which makes a font from the bytes of a TrueType or OpenType file.
// Fonts and glyph sources are used on the GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dorv/ui/fonts/GlyphAtlas.h"

namespace dorv::ui {

// Metrics of one character. For loaded fonts x, y and width are 0 and height is the line height;
// top and bottom are the ink extent measured down from the top of the line box (0 without ink).
// All zero: the character is not in the font.
struct GlyphCell {
  float x = 0, y = 0, width = 0, height = 0, advance = 0, top = 0, bottom = 0;
};

// One shaped glyph: glyph = face index << 24 | glyph id; cluster = byte offset of the first
// character that made it; pixels at the source's size, offsetY positive downwards.
struct ShapedGlyph {
  uint32_t glyph = 0;
  uint32_t cluster = 0;
  float advance = 0, offsetX = 0, offsetY = 0;
  bool operator==(const ShapedGlyph&) const = default;
};
static_assert(sizeof(ShapedGlyph) == 20);

// A glyph's image in the atlas: page -1 when it has none; the rectangle in texels; left and top
// place its top-left corner from the glyph origin on the baseline (image texels, y down); scale
// is how many pixels at the source's size one texel covers (above 1 when reduced to fit).
struct GlyphImage {
  int32_t page = -1;
  float x = 0, y = 0, width = 0, height = 0, left = 0, top = 0, scale = 1;
  bool operator==(const GlyphImage&) const = default;
};
static_assert(sizeof(GlyphImage) == 32);

// Shapes text and hands out glyph images for one font; shared by every copy of the font.
class GlyphSource {
 public:
  virtual ~GlyphSource() = default;
  // Appends the glyphs of text[start, end) in visual order; clusters are offsets into text.
  // start <= end <= text.size() is the caller's to ensure.
  virtual void shape(std::string_view text, size_t start, size_t end, bool rtl,
                     std::vector<ShapedGlyph>& out) = 0;
  // The image of a glyph key (the form of ShapedGlyph::glyph).
  virtual GlyphImage glyph(uint32_t key) = 0;
  // The atlas the images live in.
  virtual std::shared_ptr<GlyphAtlas>& atlas() = 0;
};

// A font: size and vertical metrics, metric cells for code points 0..255 (and a map above for
// atlas fonts), optional kerning and, for loaded fonts, the glyph source. Copies share kerning
// and source; a moved-from font keeps its scalars but loses its map and pointers.
struct Font {
  int32_t firstLayer = -1;  // -1: the empty font; 0 for loaded fonts
  int32_t atlasSlot = 0;
  float size = 28;
  bool alphaGlyphs = false;
  bool distanceGlyphs = false;
  float distanceRange = 0;
  float edgeBias = 0;
  float weight = 500;
  float baseline = 0;
  float ascender = 0;
  float descender = 0;
  std::array<GlyphCell, 256> cells{};
  std::map<uint32_t, GlyphCell> cellMap;
  // Key: left code point << 32 | right code point; value in pixels at size.
  std::shared_ptr<std::unordered_map<uint64_t, float>> kerning;
  std::shared_ptr<GlyphSource> source;
};

// The metrics of a code point: its cell below 256, else its cellMap entry; all zero when absent.
inline GlyphCell cellOf(const Font& font, uint32_t codePoint) {
  if (codePoint < font.cells.size()) return font.cells[codePoint];
  const auto found = font.cellMap.find(codePoint);
  return found != font.cellMap.end() ? found->second : GlyphCell{};
}

struct FontOptions {
  float size = 40;
  float distanceRange = 6;
  std::shared_ptr<GlyphAtlas> atlas;  // empty: GlyphAtlas::shared()
};

// Makes a font from a font file's bytes (copied: the caller may free them). On failure returns
// nothing and writes "Malformed font" or "Font size or distance range out of bounds" to *error
// when error is not null. Size must be within 8..160 and the range within 1..size/2.
std::optional<Font> loadFont(std::span<const uint8_t> bytes, const FontOptions& options,
                             std::string* error = nullptr);

}  // namespace dorv::ui
