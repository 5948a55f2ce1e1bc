/*
 * Loads the embedded font files through loadFont and checks refusals with their messages, metrics,
 * fallbacks and ownership. Expected metrics come from readMetrics, which asks HarfBuzz directly
 * and so does not rest on loadFont's own arithmetic. Files with altered tables are patched copies
 * of an intact one. The last tests follow a Font's shared parts through copy and move, and show
 * that a loaded font no longer needs the caller's buffer.
 */
#include "dorv/ui/fonts/Font.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <cmath>
#include <limits>

#include "dorv/ui/FontTestFiles.h"

namespace dorv::ui {
namespace {

using test::fileBytes;

TEST(LoadFont, ChecksTheFileBeforeTheBounds) {
  const std::vector<uint8_t> lexend = fileBytes(EmbeddedFont::Lexend);
  const std::vector<uint8_t> eleven(11, 0), twelveZeros(12, 0);
  // Ordered comparisons with NaN are false, so a check written as size < 8 || size > 160 would let
  // it pass; the last two rows demand a refusal.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const char* malformed = "Malformed font";
  const char* bounds = "Font size or distance range out of bounds";
  // Sizes 8 and 160 load while 7.9 and 160.5 do not. The upper limit of the range moves with the
  // size: half of it loads (4 at 8, 80 at 160), so 20.5 is refused at 40.
  const struct {
    const std::vector<uint8_t>* bytes;
    float size, range;
    const char* error;  // null: loads
  } cases[] = {
      {&eleven, 7.9f, 0.5f, malformed},  // the file is tested first
      {nullptr, 7.9f, 0.5f, malformed},  // empty
      {&twelveZeros, 40, 6, malformed},  // no glyphs
      {&lexend, 8, 1, nullptr},
      {&lexend, 8, 4, nullptr},
      {&lexend, 160, 1, nullptr},
      {&lexend, 160, 80, nullptr},
      {&lexend, 7.9f, 1, bounds},
      {&lexend, 160.5f, 6, bounds},
      {&lexend, 40, 0.5f, bounds},
      {&lexend, 40, 20.5f, bounds},
      {&lexend, nan, 6, bounds},
      {&lexend, 40, nan, bounds},
  };
  for (const auto& c : cases) {
    const std::span<const uint8_t> bytes = c.bytes ? std::span<const uint8_t>(*c.bytes) : std::span<const uint8_t>();
    std::string error = "untouched";
    const std::optional<Font> font = loadFont(bytes, {c.size, c.range, nullptr}, &error);
    EXPECT_EQ(font.has_value(), c.error == nullptr) << c.size << " " << c.range;
    // On success the sentinel text must survive: the message is written only on a refusal.
    EXPECT_EQ(error, c.error ? c.error : "untouched") << c.size << " " << c.range;
    EXPECT_FALSE(loadFont(eleven, {}, nullptr).has_value());  // no message wanted
  }
}

// Ascender, descender and a cell as the file gives them, read here with HarfBuzz directly.
struct FileMetrics {
  // Pixels at the requested size. The descender is a positive depth below the baseline; topA and
  // bottomA are measured downwards from the ascender line.
  float ascender, descender, advanceA, topA, bottomA;
};

FileMetrics readMetrics(std::span<const uint8_t> bytes, float size) {
  // The blob refers to the caller's bytes without copying them, so they must outlive it; it is
  // released before returning.
  hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), unsigned(bytes.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* face = hb_face_create(blob, 0);
  hb_font_t* font = hb_font_create(face);
  const float s = size / float(hb_face_get_upem(face));
  hb_font_extents_t extents;
  hb_font_get_h_extents(font, &extents);
  hb_codepoint_t a = 0;
  hb_font_get_nominal_glyph(font, 'A', &a);
  hb_glyph_extents_t ink;
  hb_font_get_glyph_extents(font, a, &ink);
  const float ascender = float(extents.ascender) * s;
  // HarfBuzz's y axis points up, so the descender is negative and so is the ink height. With 1000
  // units per em, size 32, ascender 1000, y_bearing 700 and height -700, the top is (1000 - 700) *
  // 0.032 = 9.6 and the bottom 32, the baseline.
  FileMetrics m{ascender, -float(extents.descender) * s, float(hb_font_get_glyph_h_advance(font, a)) * s,
                ascender - float(ink.y_bearing) * s, ascender - float(ink.y_bearing + ink.height) * s};
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return m;
}

TEST(LoadFont, MetricsAndCellsComeFromTheFile) {
  for (EmbeddedFont which : {EmbeddedFont::Lexend, EmbeddedFont::Fredoka, EmbeddedFont::Unbounded}) {
    const std::vector<uint8_t> bytes = fileBytes(which);
    const Font font = test::mustLoad(bytes, {32, 4, nullptr});
    const FileMetrics m = readMetrics(bytes, 32);
    SCOPED_TRACE(int(which));
    EXPECT_EQ(font.firstLayer, 0);
    EXPECT_EQ(font.atlasSlot, 2);
    EXPECT_EQ(font.size, 32);
    EXPECT_TRUE(font.alphaGlyphs && font.distanceGlyphs);
    EXPECT_EQ(font.distanceRange, 4);
    EXPECT_EQ(font.edgeBias, 0);
    EXPECT_FLOAT_EQ(font.ascender, m.ascender);
    EXPECT_FLOAT_EQ(font.descender, m.descender);
    EXPECT_GT(font.ascender, 0);
    EXPECT_EQ(font.baseline, font.ascender);
    const GlyphCell& a = font.cells['A'];
    EXPECT_FLOAT_EQ(a.advance, m.advanceA);
    EXPECT_FLOAT_EQ(a.top, m.topA);
    EXPECT_FLOAT_EQ(a.bottom, m.bottomA);
    EXPECT_LT(a.top, a.bottom);
    EXPECT_EQ(a.height, font.ascender + font.descender);
    // Loaded cells carry no atlas position or width; a glyph's image is asked for through
    // font.source.
    EXPECT_EQ(a.x + a.y + a.width, 0);
    // A space has an advance and no ink; control characters have no cell.
    EXPECT_GT(font.cells[' '].advance, 0);
    EXPECT_EQ(font.cells[' '].top, 0);
    EXPECT_EQ(font.cells[' '].bottom, 0);
    EXPECT_EQ(font.cells['\n'].advance + font.cells['\n'].height, 0);
    EXPECT_TRUE(font.cellMap.empty());
    EXPECT_FALSE(font.kerning);
    ASSERT_TRUE(font.source);
    EXPECT_EQ(font.source->atlas(), GlyphAtlas::shared());
  }
}

TEST(LoadFont, WeightAndAscenderFallbacks) {
  const std::vector<uint8_t> lexend = fileBytes(EmbeddedFont::Lexend);
  std::vector<uint8_t> noOs2 = lexend, weightZero = lexend, flat = lexend;
  test::hideTable(noOs2, "OS/2", "OS/1");
  // Byte 4 of the OS/2 table is the weight class; a zero there must give the same 400 as a hidden
  // table.
  test::setU16(weightZero, test::tableOffset(weightZero, "OS/2") + 4, 0);
  // Zero ascenders in hhea and in the OS/2 typographic metrics.
  test::setU16(flat, test::tableOffset(flat, "hhea") + 4, 0);
  test::setU16(flat, test::tableOffset(flat, "OS/2") + 68, 0);
  const struct {
    std::vector<uint8_t> bytes;
    float weight;
    bool fallbackAscender;
  } cases[] = {
      {lexend, 400, false},
      {fileBytes(EmbeddedFont::Fredoka), 300, false},
      {fileBytes(EmbeddedFont::Unbounded), 500, false},
      {noOs2, 400, false},
      {weightZero, 400, false},
      {flat, 400, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Font font = test::mustLoad(cases[i].bytes, {50, 6, nullptr});
    EXPECT_EQ(font.weight, cases[i].weight) << i;
    // Without a usable ascender the size is split 0.8 to 0.2: 40 above the baseline and 10 below
    // at size 50.
    if (cases[i].fallbackAscender) {
      EXPECT_FLOAT_EQ(font.ascender, 40) << i;
      EXPECT_FLOAT_EQ(font.descender, 10) << i;
      EXPECT_FLOAT_EQ(font.baseline, 40) << i;
    } else {
      EXPECT_GT(font.ascender, 0.5f * 50) << i;
    }
  }
}

TEST(Font, CopySharesAndMoveEmpties) {
  const Font empty;
  EXPECT_EQ(empty.firstLayer, -1);
  EXPECT_EQ(empty.size, 28);
  EXPECT_EQ(empty.weight, 500);

  auto atlas = std::make_shared<GlyphAtlas>(8);
  Font font = test::mustLoad(embeddedFontFile(EmbeddedFont::Fredoka), {40, 6, atlas});
  EXPECT_EQ(font.source->atlas(), atlas);
  font.kerning = std::make_shared<std::unordered_map<uint64_t, float>>();
  font.cellMap[0x263A] = GlyphCell{1, 2, 3, 4, 5, 6, 7};

  Font copy = font;
  EXPECT_EQ(copy.source, font.source);
  EXPECT_EQ(copy.kerning, font.kerning);
  EXPECT_EQ(copy.cellMap.size(), 1u);
  EXPECT_EQ(copy.cells['A'].advance, font.cells['A'].advance);
  // The copy shares the source instead of loading a second one, hence two owners: font and copy.
  EXPECT_EQ(font.source.use_count(), 2);

  Font moved = std::move(font);
  EXPECT_EQ(moved.source, copy.source);
  EXPECT_FALSE(font.source);   // NOLINT(bugprone-use-after-move): moving empties by contract
  EXPECT_FALSE(font.kerning);  // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(font.cellMap.empty());  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(moved.cellMap.size(), 1u);

  // Dropping the copy leaves moved as the sole owner, which also proves that the move handed over
  // font's reference rather than adding one.
  copy = Font();
  EXPECT_EQ(moved.source.use_count(), 1);
}

TEST(LoadFont, CopiesTheBytes) {
  std::vector<uint8_t> bytes = fileBytes(EmbeddedFont::Lexend);
  Font font = test::mustLoad(bytes);
  // If the source still read from this buffer, the shaping below would find a file of zeros.
  std::fill(bytes.begin(), bytes.end(), 0);
  test::fixShapingLanguage();
  std::vector<ShapedGlyph> glyphs;
  font.source->shape("Hi", 0, 2, false, glyphs);
  ASSERT_EQ(glyphs.size(), 2u);
  // The sums agree only if shaping adds no kerning between the two letters.
  EXPECT_FLOAT_EQ(glyphs[0].advance + glyphs[1].advance, font.cells['H'].advance + font.cells['i'].advance);
}

}  // namespace
}  // namespace dorv::ui
