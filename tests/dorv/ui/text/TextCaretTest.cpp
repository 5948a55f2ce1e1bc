// Caret stops on hand-made lines (left to right, right to left, a multi-glyph cluster), and on
// shaped Latin, Hebrew and mixed lines, where the two caret functions must agree.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "dorv/ui/FontTestFiles.h"
#include "dorv/ui/text/CanvasText.h"
#include "dorv/ui/fonts/Font.h"
#include "dorv/ui/text/GraphemeCluster.h"

namespace {

using namespace dorv::ui;

// Glyphs of the given clusters, each 10 wide, placed left to right in the order given.
TextLine lineOf(const std::vector<std::uint32_t>& clusters, bool rtl) {
  TextLine line;
  float x = 0.0f;
  for (std::uint32_t c : clusters) {
    line.glyphs.push_back({c, c, x, 10.0f, 0.0f, 0.0f, rtl});
    x += 10.0f;
  }
  line.width = x;
  return line;
}

TEST(TextCaret, EmptyLineGivesZero) {
  EXPECT_EQ(caretAtX(TextLine{}, 5.0f, 3), 0u);
  EXPECT_EQ(caretX(TextLine{}, 2), 0.0f);
}

TEST(TextCaret, LeftToRight) {
  const TextLine line = lineOf({0, 1, 2}, false);  // "abc"
  struct Case {
    float x;
    std::uint32_t offset;
  };
  for (const Case& c : {Case{-5.0f, 0}, Case{4.0f, 0}, Case{6.0f, 1}, Case{14.0f, 1}, Case{16.0f, 2},
                        Case{26.0f, 3}, Case{99.0f, 3}}) {
    EXPECT_EQ(caretAtX(line, c.x, 3), c.offset) << c.x;
  }
  for (std::uint32_t offset = 0; offset <= 3; ++offset) {
    EXPECT_EQ(caretX(line, offset), 10.0f * static_cast<float>(offset)) << offset;
    EXPECT_EQ(caretAtX(line, caretX(line, offset), 3), offset) << offset;
  }
}

TEST(TextCaret, RightToLeft) {
  // Logical 0, 2, 4 (two-byte letters) shown from the right: visual order 4, 2, 0.
  const TextLine line = lineOf({4, 2, 0}, true);
  EXPECT_EQ(caretX(line, 0), 30.0f);
  EXPECT_EQ(caretX(line, 2), 20.0f);
  EXPECT_EQ(caretX(line, 4), 10.0f);
  EXPECT_EQ(caretX(line, 6), 0.0f);
  for (std::uint32_t offset : {0u, 2u, 4u, 6u}) {
    EXPECT_EQ(caretAtX(line, caretX(line, offset), 6), offset) << offset;
  }
  EXPECT_EQ(caretAtX(line, 28.0f, 6), 0u);
  EXPECT_EQ(caretAtX(line, 22.0f, 6), 2u);
  EXPECT_EQ(caretAtX(line, -3.0f, 6), 6u);
}

TEST(TextCaret, BeforeEveryGlyph) {
  // The first glyph's cluster starts after the offset: the line's start edge.
  EXPECT_EQ(caretX(lineOf({3, 4}, false), 1), 0.0f);
  EXPECT_EQ(caretX(lineOf({4, 3}, true), 1), 20.0f);
}

TEST(TextCaret, ClusterOfTwoGlyphsIsOneStop) {
  // e + combining acute as two glyphs of cluster 0, then "x" at 3.
  TextLine line;
  line.glyphs = {{1, 0, 0.0f, 10.0f, 0.0f, 0.0f, false},
                 {2, 0, 10.0f, 0.0f, 0.0f, 0.0f, false},
                 {3, 3, 10.0f, 10.0f, 0.0f, 0.0f, false}};
  line.width = 20.0f;
  EXPECT_EQ(caretAtX(line, 6.0f, 4), 3u);
  EXPECT_EQ(caretAtX(line, 4.0f, 4), 0u);
  EXPECT_EQ(caretX(line, 3), 10.0f);
  EXPECT_EQ(caretX(line, 1), 10.0f);  // inside the cluster: its trailing edge
  EXPECT_EQ(caretX(line, 4), 20.0f);
}

// Every caret stop of a shaped line: caretAtX at the x of each cluster boundary gives it back,
// except where two stops share an x at a direction change.
void expectStopsAgree(const std::string& text, const Font& font, std::uint8_t direction, bool mixed) {
  TextStyle style;
  style.size = 24.0f;
  style.direction = direction;
  TextLine line;
  layoutText(text, font, style, line);
  ASSERT_FALSE(line.glyphs.empty()) << text;
  const auto n = static_cast<std::uint32_t>(text.size());
  std::vector<std::uint32_t> stops{0};
  for (std::size_t b = 0; b < text.size();) stops.push_back(static_cast<std::uint32_t>(b = nextClusterBoundary(text, b)));
  std::set<float> xs;
  for (std::uint32_t stop : stops) {
    const float x = caretX(line, stop);
    EXPECT_GE(x, -1e-3f) << text << " at " << stop;
    EXPECT_LE(x, line.width + 1e-3f) << text << " at " << stop;
    xs.insert(x);
    const std::uint32_t back = caretAtX(line, x, n);
    if (mixed && caretX(line, back) == x) continue;  // another stop at the same place
    EXPECT_EQ(back, stop) << text << " at " << stop << " x " << x;
  }
  if (!mixed) {
    EXPECT_EQ(xs.size(), stops.size()) << text;  // every stop has its own place
  }
}

TEST(TextCaret, ShapedLinesAgree) {
  test::fixShapingLanguage();
  const std::vector<uint8_t> lexendBytes = test::fileBytes(EmbeddedFont::Lexend);
  const std::vector<uint8_t> dejaVuBytes = test::dejaVuSans();
  const Font lexend = test::mustLoad(lexendBytes);
  const Font dejaVu = test::mustLoad(dejaVuBytes);
  expectStopsAgree("Gain 12 dB", lexend, 0, false);
  expectStopsAgree("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", dejaVu, 0, false);  // shalom
  expectStopsAgree("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", dejaVu, 2, false);
  expectStopsAgree("abc \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D def", dejaVu, 0, true);
  expectStopsAgree("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc \xD7\x9D", dejaVu, 2, true);
}

TEST(TextCaret, RightToLeftLineStartsAtItsWidth) {
  test::fixShapingLanguage();
  const std::vector<uint8_t> bytes = test::dejaVuSans();
  const Font font = test::mustLoad(bytes);
  TextStyle style;
  style.size = 24.0f;
  TextLine line;
  layoutText("\xD7\xA9\xD7\x9C", font, style, line);
  EXPECT_FLOAT_EQ(caretX(line, 0), line.width);
  EXPECT_FLOAT_EQ(caretX(line, 4), 0.0f);
  EXPECT_EQ(caretAtX(line, line.width + 5.0f, 4), 0u);
  EXPECT_EQ(caretAtX(line, -5.0f, 4), 4u);
}

TEST(TextCaret, CombiningAccentIsOneStop) {
  test::fixShapingLanguage();
  const std::vector<uint8_t> bytes = test::fileBytes(EmbeddedFont::Lexend);
  const Font font = test::mustLoad(bytes);
  TextStyle style;
  style.size = 24.0f;
  TextLine line;
  const std::string text = "e\xCC\x81x";  // e + U+0301, x
  layoutText(text, font, style, line);
  std::set<std::uint32_t> stops;
  for (float x = -2.0f; x <= line.width + 2.0f; x += 0.25f) stops.insert(caretAtX(line, x, 4));
  EXPECT_EQ(stops, (std::set<std::uint32_t>{0, 3, 4}));
  EXPECT_EQ(caretX(line, 1), caretX(line, 3));  // inside the cluster: after it
}

}  // namespace
