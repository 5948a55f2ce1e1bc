// Laying out one line: the UTF-8 decoder, per-character metrics with kerning, tabular digits and
// tracking, right-to-left runs, shaped text, measuring and the small text helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dorv/ui/FontTestFiles.h"
#include "dorv/ui/SyntheticFont.h"
#include "dorv/ui/text/CanvasText.h"
#include "dorv/ui/text/GraphemeCluster.h"

namespace {

using namespace dorv::ui;
using dorv::ui::test::syntheticFont;

// Checks line layout in layers. The decoder is tested alone first, then layoutText with the
// synthetic font, whose round advances let widths be compared exactly, and last an embedded font
// whose shaped widths are compared within 1e-3. Several tests pass one TextLine to layoutText
// again and again, so each call has to replace the glyphs and width of the one before. A glyph's
// cluster is the byte offset of its text, which ties the layout back to the decoder's offsets.
TextStyle sized(float size) {
  TextStyle style;
  style.size = size;
  return style;
}

struct Decoded {
  char32_t cp;
  std::size_t offset;
};

// decodeUtf8 moves cursor itself, so the loop ends only if each call consumes at least one byte.
// The offset is saved first because cursor has already moved when the second member is stored.
std::vector<Decoded> decodeAll(std::string_view text) {
  std::vector<Decoded> out;
  for (std::size_t cursor = 0; cursor < text.size();) {
    const std::size_t at = cursor;
    out.push_back({decodeUtf8(text, cursor), at});
  }
  return out;
}

TEST(TextLayout, DecoderGivesQuestionMarksAndResumesByItsRules) {
  struct Case {
    std::string text;
    std::vector<char32_t> cps;
    std::vector<std::size_t> offsets;
  };
  // A malformed sequence costs one '?' and one byte, so its leftover continuation bytes each
  // become a '?' too: E2 82 z gives '?' at 0, '?' at 1 and z at 2. A well-formed sequence for a
  // control character is consumed whole: C2 85 b gives one '?' at 0 and b at 2. Literals are split
  // before a or b because those letters would otherwise extend the hex escape.
  const Case cases[] = {
      {"a\xC3\xA9z", {'a', 0xE9, 'z'}, {0, 1, 3}},
      {"\xF0\x9F\x98\x80!", {0x1F600, '!'}, {0, 4}},
      {"\xE0\x80\x80", {'?', '?', '?'}, {0, 1, 2}},           // overlong: resume after the lead
      {"\xED\xA0\x80x", {'?', '?', '?', 'x'}, {0, 1, 2, 3}},  // surrogate
      {"\xF4\x90\x80\x80", {'?', '?', '?', '?'}, {0, 1, 2, 3}},  // above U+10FFFF
      {"\xE2\x82z", {'?', '?', 'z'}, {0, 1, 2}},             // cut short by a non-continuation
      {"\xE2\x82", {'?', '?'}, {0, 1}},                      // cut short by the end
      {"\xFF\x80\xC1\xF5", {'?', '?', '?', '?'}, {0, 1, 2, 3}},
      {"\t\x7F" "a", {'?', '?', 'a'}, {0, 1, 2}},
      {"\xC2\x85" "b", {'?', 'b'}, {0, 2}},  // C1 control: resume after its sequence
  };
  for (const Case& c : cases) {
    const std::vector<Decoded> decoded = decodeAll(c.text);
    // Stops here on a length mismatch, since the loop below indexes both expected lists by the
    // decoded size.
    ASSERT_EQ(decoded.size(), c.cps.size()) << c.text;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
      EXPECT_EQ(decoded[i].cp, c.cps[i]) << c.text << " at " << i;
      EXPECT_EQ(decoded[i].offset, c.offsets[i]) << c.text << " at " << i;
    }
  }
  // A cursor past the end gives 0 and stays put, so callers must test the cursor against the size
  // themselves, as decodeAll does.
  std::size_t cursor = 5;
  EXPECT_EQ(decodeUtf8("ab", cursor), 0u);
  EXPECT_EQ(cursor, 5u);
}

// Layout follows the decoder and makes one glyph per '?', with clusters 0, 1 and 2, while
// nextClusterBoundary steps over the same three bytes at once. Code that maps glyphs to cluster
// boundaries can't assume that each glyph's cluster value is a boundary.
TEST(TextLayout, OverlongFormIsThreeGlyphsButOneCluster) {
  const Font font = syntheticFont();
  TextLine line;
  layoutText("\xE0\x80\x80", font, sized(20.0f), line);
  ASSERT_EQ(line.glyphs.size(), 3u);
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(line.glyphs[i].glyph, U'?');
    EXPECT_EQ(line.glyphs[i].cluster, i);
  }
  EXPECT_EQ(line.width, 30.0f);
  EXPECT_EQ(nextClusterBoundary("\xE0\x80\x80", 0), 3u);
}

TEST(TextLayout, MetricsKerningTrackingAndScale) {
  const Font font = syntheticFont();
  TextLine line;
  TextStyle style = sized(40.0f);  // twice the font's size
  layoutText("AVA", font, style, line);
  ASSERT_EQ(line.glyphs.size(), 3u);
  EXPECT_EQ(line.glyphs[0].advance, 16.0f);  // 2 * (10 - 2)
  EXPECT_EQ(line.glyphs[1].x, 16.0f);
  // Kerning depends on the order of the pair: A V loses 2 units but V A loses none, so the width
  // is 16 + 20 + 20.
  EXPECT_EQ(line.width, 56.0f);

  style.tracking = 1.5f;
  layoutText("AV A", font, style, line);
  // Tracking is added after scaling and isn't doubled with the font: 2 * (10 - 2) + 1.5.
  EXPECT_EQ(line.glyphs[1].x, 17.5f);
  EXPECT_EQ(line.glyphs[2].x, 17.5f + 21.5f);
  // The space is 5 units wide, so it takes 10 + 1.5. The last glyph gets its tracking too, which
  // makes four times 1.5 in the total.
  EXPECT_EQ(line.width, 17.5f + 21.5f + 11.5f + 21.5f);

  // Tab and 0xFF are '?', and nothing laid out for a zero size.
  layoutText("a\t\xFF", font, sized(20.0f), line);
  ASSERT_EQ(line.glyphs.size(), 3u);
  EXPECT_EQ(line.glyphs[1].glyph, U'?');
  EXPECT_EQ(line.glyphs[2].glyph, U'?');
  EXPECT_EQ(line.glyphs[2].cluster, 2u);
  // The line still holds three glyphs from the call above, so this also shows that a zero size
  // clears old results.
  layoutText("abc", font, sized(0.0f), line);
  EXPECT_TRUE(line.glyphs.empty());
  EXPECT_EQ(line.width, 0.0f);
}

TEST(TextLayout, TabularDigitsShareTheWidestCellAndDropDigitKerning) {
  const Font font = syntheticFont();
  EXPECT_EQ(widestDigitAdvance(font), 10.0f);
  TextStyle style = sized(20.0f);
  TextLine line;
  layoutText("11", font, style, line);
  EXPECT_EQ(line.width, 11.0f);  // 6 + 6 - 1
  style.tabularDigits = true;
  layoutText("11", font, style, line);
  // Each digit is centred in a cell as wide as the widest digit: '1' is 6 wide in a cell of 10, so
  // its offset is (10 - 6) / 2 = 2. The pair's kerning of -1 is dropped, or the second digit would
  // leave its column.
  EXPECT_EQ(line.width, 20.0f);
  EXPECT_EQ(line.glyphs[0].offsetX, 2.0f);
  EXPECT_EQ(line.glyphs[1].offsetX, 2.0f);
  EXPECT_EQ(line.glyphs[1].x, 10.0f);
  EXPECT_EQ(measureText("88", font, style), 20.0f);
  EXPECT_EQ(measureText("AV", font, style), 18.0f);  // kerning stays between letters
}

TEST(TextLayout, RightToLeftRunsMirrorAndInvisibleCharactersTakeNoRoom) {
  const Font font = syntheticFont();
  TextLine line;
  // alef ( bet: one right-to-left run shown bet ) alef, the bracket mirrored.
  layoutText("\xD7\x90(\xD7\x91", font, sized(20.0f), line);
  ASSERT_EQ(line.glyphs.size(), 3u);
  // Glyphs are stored in the order shown, left to right, while clusters keep the byte offsets of
  // the source. Alef takes bytes 0 and 1 and the bracket byte 2, so bet, shown first, has cluster
  // 3.
  EXPECT_EQ(line.glyphs[0].glyph, 0x05D1u);
  EXPECT_EQ(line.glyphs[0].cluster, 3u);
  EXPECT_EQ(line.glyphs[1].glyph, U')');
  EXPECT_EQ(line.glyphs[2].glyph, 0x05D0u);
  EXPECT_EQ(line.glyphs[2].x, 20.0f);
  for (const TextGlyph& g : line.glyphs) EXPECT_TRUE(g.rtl);

  TextStyle rtl = sized(20.0f);
  // Sets the paragraph's direction only. The letters keep their own left-to-right order, so 'a'
  // still comes first.
  rtl.direction = 2;
  layoutText("ab", font, rtl, line);  // left-to-right letters in a right-to-left paragraph
  ASSERT_EQ(line.glyphs.size(), 2u);
  EXPECT_EQ(line.glyphs[0].glyph, U'a');

  layoutText("a\xE2\x80\x8D" "b", font, sized(20.0f), line);  // a ZWJ b
  ASSERT_EQ(line.glyphs.size(), 3u);
  // The joiner keeps an entry with glyph 0 and no advance instead of being dropped, so code that
  // walks the glyphs has to expect entries with nothing to draw.
  EXPECT_EQ(line.glyphs[1].glyph, 0u);
  EXPECT_EQ(line.glyphs[1].advance, 0.0f);
  EXPECT_EQ(line.glyphs[1].cluster, 1u);
  EXPECT_EQ(line.width, 20.0f);
}

TEST(TextLayout, UpperCasingKeepsEveryOtherByte) {
  struct Case {
    std::string in, out;
  };
  // Only letters whose capital has the same lead byte change: C3 A0 becomes C3 80. The division
  // sign C3 B7 is no letter, and the capital of C3 BF lies outside the C3 block, so both stay.
  // Malformed bytes pass through unchanged.
  const Case cases[] = {
      {"abz AZ 09", "ABZ AZ 09"},
      {"\xC3\xA0\xC3\xB6\xC3\xB7\xC3\xB8\xC3\xBE\xC3\xBF", "\xC3\x80\xC3\x96\xC3\xB7\xC3\x98\xC3\x9E\xC3\xBF"},
      {"\xC5\x93\xC5\x92", "\xC5\x92\xC5\x92"},
      {"\xFF\xC3\ta\xE0\x80", "\xFF\xC3\tA\xE0\x80"},
  };
  // Starts with text in it and is reused for each case, so toUpperUtf8 has to replace the output,
  // not append to it.
  std::string out = "stale";
  for (const Case& c : cases) {
    toUpperUtf8(c.in, out);
    EXPECT_EQ(out, c.out);
  }
  const Font font = syntheticFont();
  TextStyle style = sized(20.0f);
  style.upperCase = true;
  // measureText applies the style's upperCase, as layoutStyledText does, but layoutText doesn't.
  // Measuring with one and laying out with the other gives 18 against 20 for the same text.
  EXPECT_EQ(measureText("av", font, style), 18.0f);  // A V kerned
  TextLine line;
  layoutText("av", font, style, line);  // layoutText itself does not upper-case
  EXPECT_EQ(line.width, 20.0f);
  layoutStyledText("av", font, style, line);
  EXPECT_EQ(line.glyphs[0].glyph, U'A');
  // Takes a size and no style, so nothing is upper-cased or kerned here: 2 * (10 + 10).
  EXPECT_EQ(measureTextAtSize("av", font, 40.0f), 40.0f);
}

TEST(TextLayout, KerningAndInkCenter) {
  Font font = syntheticFont();
  EXPECT_EQ(kerningBetween(font, 'A', 'V'), -2.0f);
  EXPECT_EQ(kerningBetween(font, 'V', 'A'), 0.0f);
  // A font without a kerning table is valid and gives 0 for the pair that had -2.
  font.kerning.reset();
  EXPECT_EQ(kerningBetween(font, 'A', 'V'), 0.0f);

  EXPECT_EQ(inkCenter("ab", font, 20.0f), -1.0f);  // no cell has ink
  font.cells['a'].top = 6.0f;
  font.cells['a'].bottom = 14.0f;
  font.cells['g'].top = 6.0f;
  font.cells['g'].bottom = 18.0f;
  EXPECT_EQ(inkCenter("ag", font, 40.0f), 24.0f);  // (6 + 18) / 2, doubled
  // Once 'H' has ink it alone sets the centre, (4 + 14) / 2 = 9, and the descender of 'g' no
  // longer counts. Labels with and without descenders then share one centre line.
  font.cells['H'].top = 4.0f;
  font.cells['H'].bottom = 14.0f;
  EXPECT_EQ(inkCenter("ag", font, 20.0f), 9.0f);  // 'H' decides whatever the text
}

TEST(TextLayout, ShapedTextScalesTheSourcesAdvances) {
  dorv::ui::test::fixShapingLanguage();
  const std::vector<uint8_t> bytes = dorv::ui::test::fileBytes(EmbeddedFont::Lexend);
  const Font font = dorv::ui::test::mustLoad(bytes);
  TextLine atSize, doubled;
  layoutText("Hello, caf\xC3\xA9", font, sized(font.size), atSize);
  layoutText("Hello, caf\xC3\xA9", font, sized(2.0f * font.size), doubled);
  ASSERT_FALSE(atSize.glyphs.empty());
  EXPECT_NEAR(doubled.width, 2.0f * atSize.width, 1e-3f);
  // The accented letter starts at byte 10 and takes two bytes, so the text has 12 bytes but 11
  // clusters. That is the 11 in the tracking sum below.
  EXPECT_EQ(atSize.glyphs.back().cluster, 10u);
  // Tracking goes after each cluster only.
  TextStyle tracked = sized(font.size);
  tracked.tracking = 2.0f;
  TextLine withTracking;
  layoutText("Hello, caf\xC3\xA9", font, tracked, withTracking);
  EXPECT_NEAR(withTracking.width, atSize.width + 2.0f * 11.0f, 1e-3f);
}

}  // namespace
