// The shared drawing recipes read back from the canvas, and the text helpers.
#include "editor/paint/Recipes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dorv/ui/text/CanvasText.h"
#include "editor/EditorFixture.h"
#include "editor/theme/EditorFonts.h"
#include "editor/theme/Theme.h"
#include "editor/paint/DrawList.h"

namespace {

using dorv::ui::Canvas;
using dorv::ui::Color;
using dorv::ui::Paint;
using dorv::ui::Rect;
using plimbtest::DrawList;

const Rect kRecipeScreen{100, 50, 200, 80};

Color recipeBlack(const Color& c) { return {0, 0, 0, c.a}; }

Canvas& recipeCanvas() {
  static Canvas canvas;
  canvas.begin(706, 830);
  return canvas;
}

TEST(Recipes, DarkeningGoesTowardBlackAndIsClamped) {
  const struct {
    float darken;
    bool black;
  } cases[] = {{0, false}, {1, true}, {2, true}, {-1, false}};
  for (const auto& c : cases) {
    Canvas& canvas = recipeCanvas();
    editor::paintSunkScreen(canvas, kRecipeScreen, 6, 3, 8, c.darken);
    const DrawList drawn(canvas);
    ASSERT_EQ(drawn.boxes.size(), 2u) << c.darken;
    const plimbtest::DrawnBox& well = drawn.boxes[0];
    const plimbtest::DrawnBox& screen = drawn.boxes[1];
    EXPECT_EQ(well.rect.x, 97.0f);
    EXPECT_EQ(well.rect.width, 206.0f);
    EXPECT_EQ(well.radii.topLeft, 8.0f);
    EXPECT_EQ(screen.radii.bottomRight, 6.0f);
    EXPECT_TRUE(screen.bordered);
    const auto want = [&](const Color& theme) { return c.black ? recipeBlack(theme) : theme; };
    EXPECT_TRUE(DrawList::sameColour(well.colour, want(editor::kWellBack))) << c.darken;
    EXPECT_TRUE(DrawList::sameColour(screen.colour, want(editor::kScreenBack))) << c.darken;
    EXPECT_TRUE(DrawList::sameColour(screen.border, want(editor::kScreenEdge))) << c.darken;
  }
}

TEST(Recipes, ASlotArcDrawsItsWellAndGlowOnlyWhenAsked) {
  Canvas& canvas = recipeCanvas();
  editor::paintSlotArc(canvas, {200, 200}, 30, -135, 270, 0, 0.8f, false, editor::kScreenGlow, 0);
  DrawList drawn(canvas);
  ASSERT_EQ(drawn.arcs.size(), 2u);
  EXPECT_EQ(drawn.arcs[0].width, 4.0f);
  EXPECT_EQ(drawn.arcs[1].width, 2.0f);
  EXPECT_TRUE(drawn.arcs[1].roundCaps);
  EXPECT_NEAR(drawn.arcs[1].start, -135.0f, 1e-3f);
  EXPECT_NEAR(drawn.arcs[1].sweep, 270.0f, 1e-3f);
  EXPECT_TRUE(DrawList::sameColour(drawn.arcs[1].colour,
                                   Color::mix(editor::kScreenBack, editor::kTrack, 0.8f)));

  Canvas& again = recipeCanvas();
  editor::paintSlotArc(again, {200, 200}, 30, -60, 120, 1, 0.2f, true, editor::kFormantGlow, 1);
  drawn = DrawList(again);
  ASSERT_EQ(drawn.arcs.size(), 4u);
  EXPECT_EQ(drawn.arcs[0].width, 8.0f);
  EXPECT_TRUE(DrawList::sameColour(drawn.arcs[0].colour, {0, 0, 0, 0.6f}));
  EXPECT_TRUE(DrawList::sameColour(drawn.arcs[1].colour, recipeBlack(editor::kScreenEdge)));
  const plimbtest::DrawnArc& glow = drawn.arcs[3];
  EXPECT_EQ(glow.radius, 28.5f);
  EXPECT_EQ(glow.width, 1.0f);
  EXPECT_FALSE(glow.roundCaps);
  EXPECT_EQ(glow.paintKind, Paint::kConic);
  EXPECT_EQ(glow.stopCount, 7);
}

TEST(Recipes, TheArcGlowPeaksInTheMiddleOfItsSweep) {
  const Paint paint = editor::arcGlowPaint({1, 0, 0, 1}, 0.5f, -45, 90);
  ASSERT_EQ(paint.kind, Paint::kConic);
  ASSERT_EQ(paint.stopCount, 7);
  EXPECT_EQ(paint.angle, -45.0f);
  EXPECT_FLOAT_EQ(paint.stops[3].offset, 0.125f);
  EXPECT_FLOAT_EQ(paint.stops[6].offset, 0.25f);
  EXPECT_FLOAT_EQ(paint.stops[3].color.a, 0.5f);
  EXPECT_FLOAT_EQ(paint.stops[2].color.a, 0.17f);
  EXPECT_EQ(paint.stops[0].color.a, 0.0f);
}

TEST(Recipes, ATrimmerOutsideItsRangeIsDrawnAtItsEnds) {
  const auto slots = [](float position) {
    Canvas& canvas = recipeCanvas();
    editor::paintTrimmer(canvas, {50, 50}, 10, editor::kGold, position);
    return DrawList(canvas).segments;
  };
  const struct { float outside, end; } cases[] = {{-1, 0}, {2, 1}, {NAN, 0}};
  for (const auto& c : cases) {
    const auto got = slots(c.outside), want = slots(c.end);
    ASSERT_EQ(got.size(), 2u);
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].from, want[i].from) << c.outside;
      EXPECT_EQ(got[i].to, want[i].to) << c.outside;
    }
  }
  // Upright at 0.5; the lit lip 0.35 px under the slot.
  const auto upright = slots(0.5f);
  EXPECT_NEAR(upright[1].from.x, 50.0f, 1e-5f);
  EXPECT_NEAR(upright[1].from.y, 57.2f, 1e-4f);
  EXPECT_NEAR(upright[1].to.y, 42.8f, 1e-4f);
  EXPECT_NEAR(upright[0].from.y - upright[1].from.y, 0.35f, 1e-5f);
  EXPECT_NEAR(upright[1].width, 2.6f, 1e-5f);
  // Position 0: 70 degrees left of vertical, the top end to the left.
  const auto left = slots(0);
  EXPECT_NEAR(left[1].to.x, 50 - 7.2f * std::sin(70 * 3.14159265f / 180), 1e-4f);
}

TEST(Recipes, ANarrowScreenKeepsItsGlowStripAcrossItsWidth) {
  for (const float width : {1.0f, 0.5f, 200.0f}) {
    Canvas& canvas = recipeCanvas();
    editor::paintScreenGlow(canvas, {10, 10, width, 40}, 3, editor::kScreenGlow);
    const DrawList drawn(canvas);
    ASSERT_EQ(drawn.shadows.size(), 3u);
    for (const auto& s : drawn.shadows) EXPECT_TRUE(s.inset);
    EXPECT_EQ(drawn.shadows[0].blur, 6.0f);  // the list is drawn from its last entry
    ASSERT_EQ(drawn.boxes.size(), 1u) << width;
    EXPECT_EQ(drawn.boxes[0].rect.x, 10.0f);
    EXPECT_EQ(drawn.boxes[0].rect.y, 49.0f);
    EXPECT_EQ(drawn.boxes[0].rect.width, width);
    EXPECT_EQ(drawn.boxes[0].rect.height, 1.0f);
    EXPECT_EQ(drawn.boxes[0].paintKind, Paint::kLinear);
    EXPECT_EQ(drawn.boxes[0].stopCount, 7);
  }
}

TEST(Recipes, ASwitchDotSitsInABevelledSocket) {
  for (const bool lit : {false, true}) {
    Canvas& canvas = recipeCanvas();
    editor::paintSwitchDot(canvas, {40, 40}, 5, editor::kTeal, lit);
    const DrawList drawn(canvas);
    ASSERT_EQ(drawn.shadows.size(), 1u);
    EXPECT_FALSE(drawn.shadows[0].inset);
    EXPECT_NEAR(drawn.shadows[0].colour.a, 0.8f, 1e-6f);
    ASSERT_EQ(drawn.boxes.size(), 1u);  // the socket's rim
    EXPECT_TRUE(drawn.boxes[0].strokeOnly);
    EXPECT_EQ(drawn.boxes[0].rect.width, 16.0f);  // half-side 5 + 2 + 1
    EXPECT_EQ(drawn.boxes[0].paintKind, Paint::kLinear);
    ASSERT_EQ(drawn.circles.size(), 2u);  // the hole, then the ball
    EXPECT_EQ(drawn.circles[0].radius, 7.0f);
    EXPECT_TRUE(DrawList::sameColour(drawn.circles[0].colour, editor::kWellBack));
    EXPECT_EQ(drawn.circles[1].radius, 5.0f);
    EXPECT_EQ(drawn.circles[1].paintKind, Paint::kRadial);
    ASSERT_EQ(drawn.arcs.size(), 1u);
    EXPECT_NEAR(drawn.arcs[0].radius, 3.4f, 1e-6f);
    EXPECT_NEAR(drawn.arcs[0].colour.a, lit ? 0.18f : 0.15f, 1e-6f);
  }
}

TEST(Recipes, APillWellReturnsItsFace) {
  Canvas& canvas = recipeCanvas();
  const Rect face = editor::paintPillWell(canvas, {10, 20, 30, 18}, 6);
  EXPECT_EQ(face.x, 11.0f);
  EXPECT_EQ(face.y, 21.0f);
  EXPECT_EQ(face.width, 28.0f);
  EXPECT_EQ(face.height, 16.0f);
  const DrawList drawn(canvas);
  ASSERT_EQ(drawn.boxes.size(), 2u);
  EXPECT_TRUE(drawn.boxes[0].strokeOnly);
  EXPECT_EQ(drawn.boxes[0].rect.x, 8.5f);
  EXPECT_EQ(drawn.boxes[1].rect.x, 9.5f);
  EXPECT_EQ(drawn.boxes[1].radii.topLeft, 6.5f);
}

TEST(Recipes, ACardHasALightTopEdgeAndTwoDropShadows) {
  Canvas& canvas = recipeCanvas();
  editor::paintCardShadow(canvas, {20, 20, 300, 200});
  editor::paintCardFace(canvas, {20, 20, 300, 200});
  const DrawList drawn(canvas);
  ASSERT_EQ(drawn.shadows.size(), 3u);
  const float share = std::min(1.0f, editor::kCardShadowScale);
  // The wide shadow first, under the close one; then the face's inset light.
  EXPECT_FLOAT_EQ(drawn.shadows[0].blur, editor::kCardShadowDrop * 2.5f);
  EXPECT_FLOAT_EQ(drawn.shadows[0].colour.a, editor::kCardShadow.a * share * 0.7f);
  EXPECT_FLOAT_EQ(drawn.shadows[1].colour.a, editor::kCardShadow.a * share * 0.6f);
  EXPECT_TRUE(drawn.shadows[2].inset);
  ASSERT_EQ(drawn.boxes.size(), 1u);
  EXPECT_TRUE(DrawList::sameColour(drawn.boxes[0].colour, editor::kCard));
  EXPECT_EQ(drawn.boxes[0].radii.topLeft, std::min(editor::kCardRadius, 100.0f));
}

TEST(TextHelpers, AKeyIsMaskedByItsLength) {
  EXPECT_EQ(editor::maskKey("sk-ant-012345678"), "sk-ant-...5678");  // 16 bytes
  EXPECT_EQ(editor::maskKey("sk-ant-01234567"), "***************");  // 15
  EXPECT_EQ(editor::maskKey(""), "");
}

TEST(TextHelpers, BlanksAndControlCharactersAreStripped) {
  EXPECT_EQ(editor::stripBlanks(" sk-a\tb\x7f c\r\n\xC3\xA9 "), "sk-abc\xC3\xA9");
  EXPECT_EQ(editor::stripBlanks(std::string("a\0b", 3)), "ab");
}

using RecipeTextFixture = plimbtest::EditorFixture;

TEST_F(RecipeTextFixture, TextIsFittedBetweenWholeCharacters) {
  plimbtest::useBuiltInEditorFonts();
  editor::loadEditorFonts();
  const auto& font = editor::sharedEditorFont(editor::EditorFontSlot::Editor);
  ASSERT_TRUE(font.has_value());
  const float size = 14;
  const std::string text =
      "Fl\xC3\xBCgel \xE2\x80\x94 w\xC3\xA4rm";  // two- and three-byte characters
  const float full = dorv::ui::measureTextAtSize(text, *font, size);
  EXPECT_EQ(editor::fitTextToWidth(text, *font, size, full), text);
  const std::string ellipsis = "\xE2\x80\xA6";
  EXPECT_EQ(editor::fitTextToWidth(text, *font, size, 0), ellipsis);
  for (float width = 0; width < full; width += 1) {
    const std::string fitted = editor::fitTextToWidth(text, *font, size, width);
    ASSERT_GE(fitted.size(), ellipsis.size());
    ASSERT_EQ(fitted.substr(fitted.size() - ellipsis.size()), ellipsis);
    const std::string start = fitted.substr(0, fitted.size() - ellipsis.size());
    ASSERT_EQ(text.compare(0, start.size(), start), 0) << width;
    // Cut at a character's start, and as long as fits.
    if (start.size() < text.size()) {
      EXPECT_NE(static_cast<unsigned char>(text[start.size()]) & 0xC0, 0x80) << width;
    }
    if (!start.empty()) {
      EXPECT_LE(dorv::ui::measureTextAtSize(fitted, *font, size), width);
    }
    std::size_t next = start.size() + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    if (next < text.size()) {
      EXPECT_GT(dorv::ui::measureTextAtSize(text.substr(0, next) + ellipsis, *font, size), width);
    }
  }
}

}  // namespace
