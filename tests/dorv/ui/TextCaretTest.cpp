// Caret stops on hand-made lines: left to right, right to left, and a multi-glyph cluster.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dorv/ui/CanvasText.h"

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

}  // namespace
