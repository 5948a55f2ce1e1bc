/*
 * Checks how a FontSource turns text into glyphs and what it remembers between calls. shape()
 * results are cached under the run with some surrounding text, in two generations, and glyph
 * images are cached for as long as the atlas keeps them. Most tests load a font, reach its source
 * through sourceOf, make a few calls and then compare both the output and the cache sizes, so the
 * order of the calls matters. The script test looks at the step before shaping, where itemise
 * splits a string into runs.
 */
#include "dorv/ui/fonts/FontSource.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <string>

#include "dorv/ui/FontTestFiles.h"

namespace dorv::ui {
namespace {

class FontSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { test::fixShapingLanguage(); }

  // The cast is unchecked: font.source must really be a FontSource. The reference is good only
  // while that source lives.
  static FontSource& sourceOf(const Font& font) { return static_cast<FontSource&>(*font.source); }

  // GoogleTest builds a new fixture for each test, so pages and revision start afresh; the test,
  // the font and the source share this one atlas.
  std::shared_ptr<GlyphAtlas> atlas = std::make_shared<GlyphAtlas>(8);
};

// The key is the context text followed by 17 bytes: the count before at offset 0, the count after
// at 8 and the direction last. For {3, 10, 3, 20} the text takes 3 + 7 + 20 = 30 bytes, so the key
// has 47, with 3 at index 30, 20 at 38 and 1 at 46.
TEST_F(FontSourceTest, CacheKeyHoldsTwentyBytesOfContext) {
  const Font font = test::mustLoad(embeddedFontFile(EmbeddedFont::Lexend), {40, 6, atlas});
  const std::string text = "Twenty-five bytes before [the run] and twenty-five bytes after.";
  const struct {
    size_t start, end, before, after;
  } cases[] = {
      {25, 34, 20, 20},  // "[the run]"
      {3, 10, 3, 20},    // near the start
      {50, 63, 20, 0},   // at the end
  };
  for (const auto& c : cases) {
    // A new source for each case, borrowing the loaded faces, leaves exactly one entry in the
    // cache to inspect.
    FontSource source;
    source.faces = sourceOf(font).faces;
    source.setAtlas(atlas);
    std::vector<ShapedGlyph> out;
    source.shape(text, c.start, c.end, true, out);
    ASSERT_EQ(source.shapeCache().size(), 1u);
    const std::string& key = source.shapeCache().begin()->first;
    const size_t contextLength = c.before + (c.end - c.start) + c.after;
    ASSERT_EQ(key.size(), contextLength + 17);
    EXPECT_EQ(key.substr(0, contextLength), text.substr(c.start - c.before, contextLength));
    EXPECT_EQ(uint8_t(key[contextLength]), c.before);
    EXPECT_EQ(uint8_t(key[contextLength + 8]), c.after);
    EXPECT_EQ(key.back(), 1);  // rtl
  }
}

TEST_F(FontSourceTest, CacheHitIsRebasedToTheNewStart) {
  const Font font = test::mustLoad(embeddedFontFile(EmbeddedFont::Lexend));
  FontSource& source = sourceOf(font);
  const std::string tail = "The same twenty bytes|Label text|and the same after it.";
  const std::string first = "x" + tail, second = "xyz" + tail;
  // Index 22 of `first` is the first bar, so the run is "|Label tex". The 20 bytes on either side
  // lie within `tail` and the added "yz" lies outside them, so both strings give the same key.
  const size_t runStart = 1 + 21, runLength = 10;

  std::vector<ShapedGlyph> cold, warm, fresh;
  source.shape(first, runStart, runStart + runLength, false, cold);
  source.shape(second, runStart + 2, runStart + 2 + runLength, false, warm);
  EXPECT_EQ(source.shapeCache().size(), 1u);  // the second was a hit
  // Shaping the second string directly gives the reference that the rebased hit must equal.
  source.shapeRuns(second, runStart + 2, runStart + 2 + runLength, false, fresh);
  ASSERT_EQ(warm.size(), runLength);
  EXPECT_EQ(warm, fresh);
  // Clusters are offsets in the whole text: 22 to 31 for the first string, 24 to 33 for the
  // second.
  for (size_t i = 0; i < cold.size(); ++i) {
    EXPECT_EQ(cold[i].cluster, runStart + i);
    EXPECT_EQ(warm[i].cluster, cold[i].cluster + 2);
  }
  // Appends after what out already holds.
  source.shape(first, runStart, runStart + runLength, false, warm);
  EXPECT_EQ(warm.size(), 2 * runLength);
}

TEST_F(FontSourceTest, GenerationsSwapAtTheTwoHundredFiftySeventhRun) {
  const Font font = test::mustLoad(embeddedFontFile(EmbeddedFont::Lexend));
  FontSource& source = sourceOf(font);
  std::vector<ShapedGlyph> out;
  const auto shapeLabel = [&](int n) {
    const std::string label = "label " + std::to_string(n);
    // shape() appends, so without this the glyph count checked below would include earlier labels.
    out.clear();
    source.shape(label, 0, label.size(), false, out);
  };
  for (int n = 0; n < 256; ++n) shapeLabel(n);
  EXPECT_EQ(source.shapeCache().size(), 256u);
  EXPECT_EQ(source.previousShapeCache().size(), 0u);
  // The current generation is full at 256 entries, so this run makes it the previous one and
  // starts a new one holding only itself.
  shapeLabel(256);
  EXPECT_EQ(source.shapeCache().size(), 1u);
  EXPECT_EQ(source.previousShapeCache().size(), 256u);
  shapeLabel(7);  // back from the previous generation
  EXPECT_EQ(source.shapeCache().size(), 2u);
  EXPECT_EQ(source.previousShapeCache().size(), 255u);
  ASSERT_EQ(out.size(), 7u);
  EXPECT_EQ(out[6].cluster, 6u);
  shapeLabel(7);  // now a current hit
  EXPECT_EQ(source.shapeCache().size(), 2u);
}

// Spaces and digits join the script before them, or the one after them at the start of the text;
// with no letters at all the run stays common. So "abc 12 " is one Latin run of 7 bytes. Right to
// left reverses the order of the runs, not their offsets.
TEST_F(FontSourceTest, RunsSplitByScript) {
  const std::vector<uint8_t> dejaVu = test::dejaVuSans();
  ASSERT_FALSE(dejaVu.empty()) << PLIMB_DEJAVU_SANS;
  const Font font = test::mustLoad(dejaVu);
  FontSource& source = sourceOf(font);
  const uint32_t latin = HB_SCRIPT_LATIN, hebrew = HB_SCRIPT_HEBREW, common = HB_SCRIPT_COMMON;
  // "שלום" is 8 bytes.
  const struct {
    std::string text;
    bool rtl;
    std::vector<ShapeRun> runs;
  } cases[] = {
      {"abc 12 שלום", false, {{0, 7, 0, latin}, {7, 15, 0, hebrew}}},
      {"שלום 3 abc", false, {{0, 11, 0, hebrew}, {11, 14, 0, latin}}},
      {"abc 12 שלום", true, {{7, 15, 0, hebrew}, {0, 7, 0, latin}}},
      {"12 34", false, {{0, 5, 0, common}}},
      {"12 abc", false, {{0, 6, 0, latin}}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(source.itemise(c.text, 0, c.text.size(), c.rtl), c.runs) << c.text << " " << c.rtl;
  }
  // Right to left: the Hebrew run comes first and its glyphs run from the last letter.
  const std::string mixed = cases[0].text;
  std::vector<ShapedGlyph> out;
  source.shape(mixed, 0, mixed.size(), true, out);
  ASSERT_EQ(out.size(), 4u + 7u);
  // The Hebrew letters start at bytes 7, 9, 11 and 13 and come out last first; the seven Latin
  // bytes follow, also descending.
  const uint32_t expected[] = {13, 11, 9, 7, 6, 5, 4, 3, 2, 1, 0};
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].cluster, expected[i]) << i;
}

TEST_F(FontSourceTest, GlyphCacheFollowsTheAtlas) {
  const Font font = test::mustLoad(embeddedFontFile(EmbeddedFont::Lexend), {40, 6, atlas});
  FontSource& source = sourceOf(font);
  std::vector<ShapedGlyph> glyphs;
  source.shape("A ", 0, 2, false, glyphs);
  const uint32_t letter = glyphs[0].glyph, space = glyphs[1].glyph;

  EXPECT_EQ(source.glyph(space), GlyphImage{});
  EXPECT_EQ(source.glyphCache().size(), 1u);  // cached although empty
  EXPECT_TRUE(atlas->pages().empty());
  const GlyphImage image = source.glyph(letter);
  EXPECT_EQ(image.page, 0);
  EXPECT_EQ(image.scale, 1);
  EXPECT_EQ(source.glyph(letter), image);
  EXPECT_EQ(atlas->revision(), 1u);  // rasterised once
  EXPECT_EQ(source.glyphCache().size(), 2u);
  // Keeps the letter's low 24 bits and changes only the top byte, which selects the face.
  EXPECT_EQ(source.glyph(0x7F000000u | (letter & 0xFFFFFF)), GlyphImage{});  // no such face

  // Fill the atlas: a glyph that does not fit is not cached, and is tried again after the reset.
  const std::vector<uint8_t> block(256 * 256 * 2);
  int page;
  float rect[4];
  while (atlas->place(256, 256, block, page, rect)) {
  }
  ASSERT_TRUE(atlas->full());
  ASSERT_TRUE(atlas->tick(30));
  // The count falls from 2 to 1: the letter's image went with the reset, and only the space has
  // been stored again.
  EXPECT_EQ(source.glyph(space), GlyphImage{});  // the reset forgot every image
  EXPECT_EQ(source.glyphCache().size(), 1u);
  while (atlas->place(256, 256, block, page, rect)) {
  }
  // With the atlas full again the image has page -1 but keeps its measurements, and the count of 1
  // shows that it was not stored.
  const GlyphImage refused = source.glyph(letter);
  EXPECT_EQ(refused.page, -1);
  EXPECT_EQ(refused.width, image.width);
  EXPECT_EQ(refused.left, image.left);
  EXPECT_EQ(source.glyphCache().size(), 1u);
}

}  // namespace
}  // namespace dorv::ui
