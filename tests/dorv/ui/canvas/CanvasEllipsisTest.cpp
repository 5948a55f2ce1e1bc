// Cutting a line that is too wide: where the cut falls, what is left when nothing fits, and the
// estimate that spares the search its layouts.
#include <gtest/gtest.h>

#include <string>

#include "dorv/ui/SyntheticFont.h"
#include "dorv/ui/canvas/Canvas.h"

namespace {

using namespace dorv::ui;
using dorv::ui::test::kerningKey;
using dorv::ui::test::syntheticFont;

// The characters the canvas drew, read back from the quads' atlas cells (SyntheticFont.h's grid).
std::string drawn(const Canvas& canvas) {
  std::string out;
  for (const Shape& s : canvas.shapes()) {
    const int column = static_cast<int>(s.uv.x * 256.0f + 0.5f) / 16;
    const int row = (static_cast<int>(s.uv.y * 256.0f + 0.5f) - 16) / 16;
    out.push_back(static_cast<char>(row * 16 + column));
  }
  return out;
}

TEST(CanvasEllipsis, CutsAtTheLastFittingCharacter) {
  const Font font = syntheticFont();  // letters 10, space 5, '.' 4: "..." is 12
  struct Case {
    const char* text;
    float width;
    std::uint8_t direction;
    const char* expected;
  };
  const Case cases[] = {
      {"ab cd", 38.0f, 0, "ab..."},   // "ab ..." would fit: never cut right after a space
      {"ab cd", 45.0f, 0, "abcd"},    // fits: drawn whole (the space has no quad)
      {"abcdef", 45.0f, 0, "abc..."},
      {"abc", 29.9f, 0, "a..."},
      {"abc", 21.0f, 0, "..."},      // no character and the dots fit
      {"abc", 12.0f, 0, "..."},
      {"abc", 9.0f, 0, ".."},
      {"abc", 5.0f, 0, "."},
      {"abc", 3.0f, 0, ""},          // narrower than one full stop
      {"abcdef", 45.0f, 1, "abc..."},
      {"abcdef", 45.0f, 2, "...abc"},  // right-to-left paragraph: no estimate, dots on the left
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.begin(400.0f, 100.0f);
    TextStyle style;
    style.size = 20.0f;
    style.direction = c.direction;
    canvas.drawText({0.0f, 0.0f, c.width, 20.0f}, c.text, font, style);
    EXPECT_EQ(drawn(canvas), c.expected) << c.text << " in " << c.width;
  }
  // The ellipsis follows the last character directly.
  Canvas canvas;
  canvas.begin(400.0f, 100.0f);
  TextStyle style;
  style.size = 20.0f;
  canvas.drawText({0.0f, 0.0f, 38.0f, 20.0f}, "ab cd", font, style);
  ASSERT_EQ(canvas.shapes().size(), 5u);
  EXPECT_EQ(canvas.shapes()[2].quad.x, 20.0f);
  EXPECT_EQ(canvas.shapes()[3].quad.x, 24.0f);
}

TEST(CanvasEllipsis, CutsBetweenClustersOnly) {
  Font font = syntheticFont();
  font.cellMap[0x0301] = {0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f};  // advances, draws nothing
  TextStyle style;
  style.size = 20.0f;
  // a + combining acute + b: "a..." would fit, but the accent stays with its letter.
  for (const auto& [width, expected] : {std::pair{25.0f, "..."}, std::pair{32.0f, "a..."}}) {
    Canvas canvas;
    canvas.begin(400.0f, 100.0f);
    canvas.drawText({0.0f, 0.0f, width, 20.0f}, "a\xCC\x81" "bc", font, style);
    EXPECT_EQ(drawn(canvas), expected) << width;
  }
}

TEST(CanvasEllipsis, EstimateSkipsCandidatesThatCannotFit) {
  Font font = syntheticFont();
  (*font.kerning)[kerningKey('a', '.')] = 15.0f;  // far wider before the dots than in the text
  const std::string text(200, 'a');
  Canvas canvas;
  canvas.begin(400.0f, 100.0f);
  TextStyle style;
  style.size = 20.0f;
  const std::uint64_t before = textLayoutCount();
  canvas.drawText({0.0f, 0.0f, 100.0f, 20.0f}, text, font, style);
  // The line, the dots and the accepted candidate: 70 + 15 + 12 = 97.
  EXPECT_EQ(textLayoutCount() - before, 3u);
  EXPECT_EQ(drawn(canvas), "aaaaaaa...");
}

}  // namespace
