// The box builders (rounded boxes with borders, circles, plain boxes, border rings) and the box
// shadows, field by field.
#include <gtest/gtest.h>

#include <vector>

#include "CanvasExpect.h"
#include "dorv/ui/canvas/Canvas.h"

namespace {

using canvastest::near4;
using namespace dorv::ui;

// Draws boxes, circles, rings and shadows on a fresh 400 x 300 canvas and compares the appended
// records, field by field, with numbers worked out by hand. Rectangles go in as left, top, width
// and height, while a record's boxes come out as centre and half size, so the expected values are
// that conversion plus a margin, border or spread. Where nothing should be drawn, the tests count
// records instead. The tables call begin before each case, which empties the list and drops any
// pushed transform.
const Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
const Color kBorder{0.5f, 0.5f, 0.5f, 0.75f};
// Alpha 0 with full colour channels: alpha alone makes a paint or border invisible, and the clear
// fill expected below is all zeros, not this white.
const Color kClearWhite{1.0f, 1.0f, 1.0f, 0.0f};
using canvastest::kNoBox;

class CanvasBox : public ::testing::Test {
protected:
  void SetUp() override { canvas.begin(400.0f, 300.0f); }
  // The one record the last call appended.
  const Shape& only() {
    // EXPECT and not ASSERT, because gtest's ASSERT returns without a value and this function must
    // return a reference. The reference points into the canvas's list, so read it before the next
    // draw or begin.
    EXPECT_EQ(canvas.shapes().size(), 1u);
    return canvas.shapes().back();
  }
  Canvas canvas;
};

TEST_F(CanvasBox, RoundedBoxWithABorderRing) {
  // Margin 2 under the identity; inner box 100 - 4 - 2 = 94 wide and 50 - 1 - 3 = 46 high.
  canvas.fillRoundedRect({10.0f, 20.0f, 100.0f, 50.0f}, Paint(kBlue), {8.0f, 8.0f, 8.0f, 8.0f},
                         {1.0f, 2.0f, 3.0f, 4.0f}, kBorder);
  const Shape& s = only();
  // The rectangle grown by the margin on all sides: 10 - 2 = 8, 20 - 2 = 18, 100 + 4 = 104, 50 + 4
  // = 54.
  EXPECT_TRUE(near4(s.quad, {8.0f, 18.0f, 104.0f, 54.0f}));
  EXPECT_TRUE(near4(s.placement, {0.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(near4(s.box, {60.0f, 45.0f, 50.0f, 25.0f}));
  EXPECT_TRUE(near4(s.radii, {8.0f, 8.0f, 8.0f, 8.0f}));
  // Widths run top, right, bottom, left, so unequal borders move the centre: the inner box starts
  // at x = 10 + 4 = 14 and y = 20 + 1 = 21, which gives 14 + 47 = 61 and 21 + 23 = 44. Radii run
  // clockwise from the top left; the top right one loses max(1, 2) and becomes 6.
  EXPECT_TRUE(near4(s.box2, {61.0f, 44.0f, 47.0f, 23.0f}));
  // Each inner radius loses the wider of its two borders.
  EXPECT_TRUE(near4(s.radii2, {4.0f, 6.0f, 5.0f, 4.0f}));
  EXPECT_TRUE(near4(s.fill, kBlue));
  EXPECT_TRUE(near4(s.stroke, kBorder));
  EXPECT_TRUE(near4(s.paint, {}));
  EXPECT_TRUE(near4(s.params, {}));
}

TEST_F(CanvasBox, RoundedBoxVariants) {
  const Rect r{10.0f, 20.0f, 100.0f, 50.0f};
  const struct {
    const char* name;
    Paint paint;
    CornerRadii radii;
    EdgeWidths widths;
    Color border;
    bool drawn;
    // No inner box has two meanings, told apart by the stroke: with a border colour the whole box
    // is border (30 + 30 exceeds the height of 50), with a zero stroke there is no border. Radii
    // of 100 + 100 along a side of 100 are all scaled by 0.5, hence 50.
    Float4 radiiOut, box2, radii2;
    Color fill, stroke;
  } cases[] = {
      {"radii scaled to fit", Paint(kBlue), {100.0f, 100.0f, 0.0f, 0.0f}, {}, {}, true,
       {50.0f, 50.0f, 0.0f, 0.0f}, kNoBox, {}, kBlue, {}},
      {"inner radii at least 0", Paint(kBlue), {2.0f, 2.0f, 2.0f, 2.0f}, {5.0f, 5.0f, 5.0f, 5.0f}, kBorder, true,
       {2.0f, 2.0f, 2.0f, 2.0f}, {60.0f, 45.0f, 45.0f, 20.0f}, {}, kBlue, kBorder},
      {"border wider than the box: all border", Paint(kBlue), {}, {30.0f, 0.0f, 30.0f, 0.0f}, kBorder, true,
       {}, kNoBox, {}, kBlue, kBorder},
      {"transparent border: none", Paint(kBlue), {}, {2.0f, 2.0f, 2.0f, 2.0f}, kClearWhite, true,
       {}, kNoBox, {}, kBlue, {}},
      {"invisible paint with a border: a clear fill", Paint(kClearWhite), {}, {2.0f, 2.0f, 2.0f, 2.0f}, kBorder, true,
       {}, {60.0f, 45.0f, 48.0f, 23.0f}, {}, {0.0f, 0.0f, 0.0f, 0.0f}, kBorder},
      {"invisible paint without a border", Paint(kClearWhite), {}, {}, kBorder, false, {}, {}, {}, {}, {}},
  };
  for (const auto& c : cases) {
    canvas.begin(400.0f, 300.0f);
    canvas.fillRoundedRect(r, c.paint, c.radii, c.widths, c.border);
    // ASSERT, because the checks after it index the first record.
    ASSERT_EQ(canvas.shapes().size(), c.drawn ? 1u : 0u) << c.name;
    if (!c.drawn) continue;
    const Shape& s = canvas.shapes()[0];
    EXPECT_TRUE(near4(s.radii, c.radiiOut)) << c.name;
    EXPECT_TRUE(near4(s.box2, c.box2)) << c.name;
    EXPECT_TRUE(near4(s.radii2, c.radii2)) << c.name;
    EXPECT_TRUE(near4(s.fill, c.fill)) << c.name;
    EXPECT_TRUE(near4(s.stroke, c.stroke)) << c.name;
  }
  canvas.begin(400.0f, 300.0f);
  // A box of zero width draws nothing, even though its border has a width and a visible colour.
  canvas.fillRoundedRect({10.0f, 20.0f, 0.0f, 50.0f}, Paint(kBlue), {}, {1.0f, 1.0f, 1.0f, 1.0f}, kBorder);
  EXPECT_TRUE(canvas.shapes().empty());
}

TEST_F(CanvasBox, MarginIsTwoDevicePixelsInLocalUnits) {
  // The margin is 2 divided by the square root of the determinant: scaling by 0.25 both ways gives
  // 0.0625, whose root is 0.25, so 2 / 0.25 = 8. An uneven scale of 0.5 by 2 has determinant 1 and
  // keeps the margin at 2.
  const struct {
    Affine transform;
    float margin;
  } cases[] = {
      {{}, 2.0f},
      {Affine::scaleAbout(2.0f, 2.0f, {0.0f, 0.0f}), 1.0f},
      {Affine::scaleAbout(0.5f, 2.0f, {0.0f, 0.0f}), 2.0f},  // determinant 1
      {Affine::scaleAbout(0.25f, 0.25f, {0.0f, 0.0f}), 8.0f},
  };
  for (const auto& c : cases) {
    canvas.begin(400.0f, 300.0f);
    canvas.pushTransform(c.transform);
    canvas.fillCircle({50.0f, 40.0f}, 10.0f, Paint(kBlue));
    const Shape& s = only();
    const float m = c.margin;
    // The circle's bounds start at (40, 30) and are 20 wide; with a margin of 8 the quad is (32,
    // 22, 36, 36).
    EXPECT_TRUE(near4(s.quad, {40.0f - m, 30.0f - m, 20.0f + 2.0f * m, 20.0f + 2.0f * m})) << m;
    // A circle is a rounded box whose half sizes and radii all equal its radius. These stay in
    // local units, whatever the transform.
    EXPECT_TRUE(near4(s.box, {50.0f, 40.0f, 10.0f, 10.0f}));
    EXPECT_TRUE(near4(s.radii, {10.0f, 10.0f, 10.0f, 10.0f}));
    EXPECT_TRUE(near4(s.box2, kNoBox));
    EXPECT_TRUE(near4(s.stroke, {}));
  }
}

TEST_F(CanvasBox, PlainBoxHasNoMarginAndNoEdge) {
  canvas.fillRect({10.0f, 20.0f, 30.0f, 40.0f}, kBorder);
  const Shape& s = only();
  EXPECT_TRUE(near4(s.quad, {10.0f, 20.0f, 30.0f, 40.0f}));
  EXPECT_TRUE(near4(s.box, {25.0f, 40.0f, 15.0f, 20.0f}));
  EXPECT_TRUE(near4(s.box2, kNoBox));
  EXPECT_TRUE(near4(s.fill, kBorder));
  // The 1 in the second parameter sets a plain box apart from a rounded box, whose parameters are
  // all 0.
  EXPECT_TRUE(near4(s.params, {0.0f, 1.0f, 0.0f, 0.0f}));
  // Neither a transparent colour nor a negative height may append a record, so the count stays at
  // the one box drawn above.
  canvas.fillRect({10.0f, 20.0f, 30.0f, 40.0f}, kClearWhite);
  canvas.fillRect({10.0f, 20.0f, 30.0f, -1.0f}, kBlue);
  EXPECT_EQ(canvas.shapes().size(), 1u);
}

TEST_F(CanvasBox, BorderRingAloneIsFilledWithThePaint) {
  canvas.strokeRoundedRect({10.0f, 20.0f, 100.0f, 50.0f}, Paint(kBlue), {6.0f, 6.0f, 6.0f, 6.0f},
                           {2.0f, 2.0f, 2.0f, 2.0f});
  const Shape& s = only();
  EXPECT_TRUE(near4(s.box2, {60.0f, 45.0f, 48.0f, 23.0f}));
  EXPECT_TRUE(near4(s.radii2, {4.0f, 4.0f, 4.0f, 4.0f}));
  // The ring's colour sits in the fill and the stroke stays empty, whereas a filled box keeps its
  // border colour in the stroke. The 1 in the first parameter tells the two uses of the inner box
  // apart.
  EXPECT_TRUE(near4(s.fill, kBlue));
  EXPECT_TRUE(near4(s.stroke, {}));
  EXPECT_TRUE(near4(s.params, {1.0f, 0.0f, 0.0f, 0.0f}));
  // Nothing for zero widths or an invisible paint; a culled ring leaves the list alone.
  canvas.strokeRoundedRect({10.0f, 20.0f, 100.0f, 50.0f}, Paint(kBlue), {}, {});
  canvas.strokeRoundedRect({10.0f, 20.0f, 100.0f, 50.0f}, Paint(kClearWhite), {}, {1.0f, 1.0f, 1.0f, 1.0f});
  // Starts at x = 500, beyond the canvas width of 400, so it is culled.
  canvas.strokeRoundedRect({500.0f, 20.0f, 100.0f, 50.0f}, Paint(kBlue), {}, {1.0f, 1.0f, 1.0f, 1.0f});
  EXPECT_EQ(canvas.shapes().size(), 1u);
  EXPECT_TRUE(near4(canvas.shapes()[0].params, {1.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(CanvasBox, OuterAndInsetShadows) {
  // Sigma is half the blur, 8 / 2 = 4. In both records the first box is the shadow's and the
  // second is the element itself, without offset or spread.
  const Rect element{10.0f, 10.0f, 100.0f, 50.0f};
  const CornerRadii radii{10.0f, 10.0f, 0.0f, 10.0f};
  // Outer: spread 3, offset (2, 4): S = (9, 11, 106, 56); sigma 4; quad = S grown by 2 + 3 x 4.
  canvas.drawBoxShadow(element, radii, {{2.0f, 4.0f}, 8.0f, 3.0f, kBorder, false});
  // Inset: the spread shrinks S to (15, 17, 94, 44); quad = the element grown by 2.
  canvas.drawBoxShadow(element, radii, {{2.0f, 4.0f}, 8.0f, 3.0f, kBorder, true});
  const auto& s = canvas.shapes();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_TRUE(near4(s[0].quad, {-5.0f, -3.0f, 134.0f, 84.0f}));
  EXPECT_TRUE(near4(s[0].placement, {0.0f, 0.0f, 1.0f, 0.0f}));
  EXPECT_TRUE(near4(s[0].box, {62.0f, 39.0f, 53.0f, 28.0f}));
  // Spread widens the rounded corners, 10 + 3 = 13.
  EXPECT_TRUE(near4(s[0].radii, {13.0f, 13.0f, 0.0f, 13.0f}));  // square corners stay square
  EXPECT_TRUE(near4(s[0].box2, {60.0f, 35.0f, 50.0f, 25.0f}));
  EXPECT_TRUE(near4(s[0].radii2, {10.0f, 10.0f, 0.0f, 10.0f}));
  EXPECT_TRUE(near4(s[0].fill, kBorder));
  EXPECT_TRUE(near4(s[0].params, {4.0f, 1.0f, 0.0f, 0.0f}));

  // Offset and blur do not enlarge this quad, as an inset shadow shows only inside the element: 10
  // - 2 = 8 and 100 + 4 = 104.
  EXPECT_TRUE(near4(s[1].quad, {8.0f, 8.0f, 104.0f, 54.0f}));
  EXPECT_TRUE(near4(s[1].box, {62.0f, 39.0f, 47.0f, 22.0f}));
  // The inset spread works inwards, so the radii shrink by it: 10 - 3 = 7.
  EXPECT_TRUE(near4(s[1].radii, {7.0f, 7.0f, 0.0f, 7.0f}));
  EXPECT_TRUE(near4(s[1].box2, {60.0f, 35.0f, 50.0f, 25.0f}));
  EXPECT_TRUE(near4(s[1].params, {4.0f, 2.0f, 0.0f, 0.0f}));
}

TEST_F(CanvasBox, ShadowsThatCannotShow) {
  const Rect element{10.0f, 10.0f, 100.0f, 50.0f};
  // Shrinking to nothing has opposite results: a spread of -30 leaves an outer shadow 50 - 60 =
  // -10 high and nothing to draw, while an inset one loses its opening and covers the whole
  // element. The negative blur is hidden for the same reason as the first case, once it counts as
  // 0.
  const struct {
    const char* name;
    Shadow shadow;
    bool drawn;
  } cases[] = {
      {"outer, no blur, offset or spread: hidden under the element", {{0.0f, 0.0f}, 0.0f, 0.0f, kBorder, false}, false},
      {"outer, spread only", {{0.0f, 0.0f}, 0.0f, 2.0f, kBorder, false}, true},
      {"outer, offset only", {{1.0f, 0.0f}, 0.0f, 0.0f, kBorder, false}, true},
      {"outer, shrunk to nothing", {{0.0f, 0.0f}, 8.0f, -30.0f, kBorder, false}, false},
      {"transparent", {{3.0f, 3.0f}, 8.0f, 0.0f, kClearWhite, false}, false},
      {"inset, shrunk to nothing: all shadow", {{0.0f, 0.0f}, 4.0f, 30.0f, kBorder, true}, true},
      {"negative blur acts as 0", {{0.0f, 0.0f}, -5.0f, 0.0f, kBorder, false}, false},
  };
  for (const auto& c : cases) {
    canvas.begin(400.0f, 300.0f);
    canvas.drawBoxShadow(element, {}, c.shadow);
    EXPECT_EQ(canvas.shapes().size(), c.drawn ? 1u : 0u) << c.name;
  }
  // The inset shadow shrunk to nothing: its box has no size, centred where it would be.
  canvas.begin(400.0f, 300.0f);
  canvas.drawBoxShadow(element, {}, {{0.0f, 0.0f}, 4.0f, 30.0f, kBorder, true});
  // Only the height falls below zero, 50 - 60 = -10; the width would still be 100 - 60 = 40, yet
  // both half sizes become 0.
  EXPECT_TRUE(near4(only().box, {60.0f, 35.0f, 0.0f, 0.0f}));
  canvas.begin(400.0f, 300.0f);
  // An element without width casts no shadow, even with a blur and an offset.
  canvas.drawBoxShadow({0.0f, 0.0f, 0.0f, 10.0f}, {}, {{2.0f, 2.0f}, 4.0f, 0.0f, kBorder, false});
  EXPECT_TRUE(canvas.shapes().empty());
}

TEST_F(CanvasBox, ShadowListDrawsFromTheLast) {
  const Color first{1.0f, 0.0f, 0.0f, 1.0f}, second{0.0f, 1.0f, 0.0f, 1.0f};
  const std::vector<Shadow> shadows = {{{0.0f, 2.0f}, 4.0f, 0.0f, first, false},
                                       {{0.0f, 4.0f}, 8.0f, 0.0f, second, false}};
  canvas.drawBoxShadows({10.0f, 10.0f, 50.0f, 50.0f}, {}, shadows);
  ASSERT_EQ(canvas.shapes().size(), 2u);
  // Later records paint over earlier ones, so drawing the list backwards leaves its first shadow
  // on top.
  EXPECT_TRUE(near4(canvas.shapes()[0].fill, second));
  EXPECT_TRUE(near4(canvas.shapes()[1].fill, first));
}

}  // namespace
