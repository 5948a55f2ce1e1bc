// The header chrome and the overlays: the name, the maker's mark, Bypass, the grip, the drag
// cable and the layout inspector.
#include <gtest/gtest.h>

#include "dorv/ui/canvas/CanvasShape.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/LabelReader.h"
#include "editor/paint/PaintPieces.h"

namespace {

using plimbtest::DrawList;
using plimbtest::labelColour;
using plimbtest::labelRect;

using ChromePaint = plimbtest::FontPaintFixture;

// Three states in turn: with neither the 3D picture nor a title font nothing is drawn; with the
// picture ready and revealed the name is one preview shape; with the reveal back at 0 nothing is
// drawn again, though the picture is still ready.
TEST_F(ChromePaint, TheNameNeedsThe3dPictureOrTheTitleFont) {
  probe.nameModelReady() = false;
  probe.titleFontSlot().reset();
  probe.paintName(freshCanvas(), editor::kTitleX, editor::kHeaderMiddle, 0);
  EXPECT_TRUE(canvas.shapes().empty());

  probe.nameModelReady() = true;
  probe.revealFade() = 1;
  for (const float scale : {1.0f, 1.6f}) {
    probe.paintName(freshCanvas(), 100, 200, scale * editor::kTitleText.size);
    ASSERT_EQ(canvas.shapes().size(), 1u);
    const dorv::ui::Shape& preview = canvas.shapes()[0];
    EXPECT_EQ(int(preview.placement.z), dorv::ui::Shape::kPreview);
    // The two sizes read different strips of the picture. At scale 1 the strip starts at 0 and is
    // kNameHeight / 368 high; at 1.6 it starts at 304 / 368 and is 1.6 times as high, so the
    // larger name is not stretched from the small one.
    EXPECT_FLOAT_EQ(preview.uv.y, scale > 1 ? 304.0f / 368.0f : 0.0f);
    EXPECT_FLOAT_EQ(preview.uv.w - preview.uv.y,
                    (scale > 1 ? 1.6f : 1.0f) * editor::kNameHeight / 368.0f);
  }
  probe.revealFade() = 0;
  probe.paintName(freshCanvas(), 100, 200, 0);
  EXPECT_TRUE(canvas.shapes().empty());
}

TEST_F(ChromePaint, TheMarkStaysInsideItsBoxAtBothScales) {
  for (const float scale : {0.016533334f, 0.010625f}) {
    SCOPED_TRACE(scale);
    const float x = 40.25f, y = 60.5f;
    dorv::ui::Canvas& c = freshCanvas();
    editor::paintRobotMark(c, x, y, scale, editor::kText, editor::kCard);
    const DrawList list(c);
    EXPECT_GE(list.total, 10u);
    EXPECT_LE(list.total, 14u);
    // The mark's own space is 1280 by 900 units, so its box is about 21.2 by 14.9 at the first
    // scale and 13.6 by 9.6 at the second. There a detail under about 141 units would shrink below
    // 1.5, hence the minimum checked for each circle and box.
    const float right = x + 1280 * scale, bottom = y + 900 * scale, eps = 1e-4f;
    for (const auto& circle : list.circles) {
      EXPECT_GE(circle.centre.x - circle.radius, x - eps);
      EXPECT_LE(circle.centre.x + circle.radius, right + eps);
      EXPECT_GE(circle.centre.y - circle.radius, y - eps);
      EXPECT_LE(circle.centre.y + circle.radius, bottom + eps);
      EXPECT_GE(2 * circle.radius, 1.5f - eps);  // every detail at least 1.5 px
    }
    for (const auto& box : list.boxes) {
      EXPECT_GE(box.rect.x, x - eps);
      EXPECT_LE(box.rect.right(), right + eps);
      EXPECT_GE(box.rect.y, y - eps);
      EXPECT_LE(box.rect.bottom(), bottom + eps);
      EXPECT_GE(std::min(box.rect.width, box.rect.height), 1.5f - eps);
    }
    EXPECT_GT(list.circlesOf(editor::kCard), 0u);  // the cut-out details
  }
}

TEST_F(ChromePaint, BypassGlowsWhenOn) {
  probe.mutableValues()[std::size_t(editor::paramRow(formant::kIdBypass))] = 1;
  probe.bypassPulse() = 0.5f;
  dorv::ui::Canvas& c = freshCanvas();
  probe.paintBypass(c);
  const DrawList list(c);
  bool glow = false;
  for (const auto& shadow : list.shadows) {
    dorv::ui::Color orange = editor::kOrange;
    // At a pulse of 0.5 the alpha is 0.48 * 0.5 + 0.22 = 0.46. Blur 9 is DrawList's figure, twice
    // the value stored in the shape. One matching shadow is enough.
    orange.a = 0.48f * 0.5f + 0.22f;
    glow |= DrawList::sameColour(shadow.colour, orange, 1e-4f) && shadow.blur == 9;
  }
  EXPECT_TRUE(glow);
  const auto colour = labelColour(probe, c, "Bypass");
  ASSERT_TRUE(colour);
  EXPECT_TRUE(DrawList::sameColour(*colour, editor::kOrangeLight, 1e-4f));
}

TEST_F(ChromePaint, TheGripShowsOnlyWhenTheHostResizesAndReadsItsSize) {
  controller.canResize = false;
  probe.paintResizeGrip(freshCanvas());
  EXPECT_TRUE(canvas.shapes().empty());
  controller.canResize = true;
  // 847 by 996 is a 706 by 830 layout times the fixture's pixel ratio of 1.2, rounded, which is
  // why the readout is 100%.
  editor->setViewSize(847, 996);
  probe.gripDragging() = true;
  dorv::ui::Canvas& c = freshCanvas();
  probe.paintResizeGrip(c);
  EXPECT_EQ(DrawList(c).segments.size(), 3u);
  EXPECT_TRUE(labelRect(probe, "100%"));
  probe.gripDragging() = false;
}

TEST_F(ChromePaint, TheCableIsDrawnOnceStarted) {
  probe.tileDragSource() = 1;
  probe.tilePointer() = {300, 400};
  probe.cableStarted() = false;
  dorv::ui::Canvas& c = freshCanvas();
  probe.paintDragCable(c);
  EXPECT_TRUE(DrawList(c).segments.empty());
  EXPECT_FALSE(c.shapes().empty());  // the plug

  for (int i = 0; i < 24; ++i) probe.cablePoints()[std::size_t(i)] = {10.0f * float(i), 200};
  probe.cableStarted() = true;
  dorv::ui::Canvas& started = freshCanvas();
  probe.paintDragCable(started);
  const DrawList list(started);
  EXPECT_EQ(list.segments.size(), 3u * 69u);  // three polylines of 70 points
  // Each polyline of 70 points gives 69 segments, so the middle one holds indices 69 to 137. Its
  // ends are cable points 0 and 23, at x = 0 and 10 * 23 = 230.
  EXPECT_EQ(list.segments[69].from.x, 0);     // the middle one in place, from point 0
  EXPECT_EQ(list.segments[69 + 68].to.x, 230);
  probe.tileDragSource() = -1;
}

TEST_F(ChromePaint, TheInspectorPicksTheSmallestBoxAndFlipsItsReadout) {
  // A record of the bezel's own rectangle ties with the named one: the named one comes first.
  probe.drawLabel(freshCanvas(), editor::kBezel, "twin");
  const dorv::ui::Point corner{editor::kBezel.x + 1, editor::kBezel.y + 1};
  EXPECT_EQ(probe.inspectorBoxAt(corner).first, "the display (kBezel)");

  dorv::ui::Control blank(dorv::ui::Control::kButton, "");
  auto& context = probe.mutableContext();
  context.beginLayout(706, 830, *probe.editorFont());
  // The context refers to the control by pointer, so blank has to outlive the reads of this
  // layout. With no text of its own it is listed simply as "control".
  context.place(blank, {5, 5, 20, 20});
  context.endLayout();
  const auto names = probe.inspectorBoxNames();
  EXPECT_EQ(names.front(), "the display (kBezel)");
  EXPECT_NE(std::find(names.begin(), names.end(), "control"), names.end());

  const dorv::ui::Color panel = dorv::ui::Color::fromHsl(273.2f, 100, 3.3f, 0.92f);
  const struct {
    dorv::ui::Point pointer;
    bool left, above;
  } cases[] = {{{100, 100}, false, false}, {{700, 100}, true, false}, {{100, 824}, false, true}};
  // The panel sits right of and below the pointer unless that side is short of room: x = 700 in a
  // 706 wide layout flips it left, y = 824 of 830 flips it above.
  for (const auto& c : cases) {
    editor->pointer(1, c.pointer.x, c.pointer.y, 0);
    probe.pointer() = c.pointer;
    dorv::ui::Canvas& drawn = freshCanvas();
    probe.paintLayoutInspector(drawn);
    EXPECT_TRUE(probe.inspectorRecords().empty());  // nothing of its own recorded
    const DrawList list(drawn);
    bool seen = false;
    for (const auto& box : list.boxes) {
      if (!DrawList::sameColour(box.colour, panel, 1e-4f)) continue;
      seen = true;
      EXPECT_EQ(box.rect.right() < c.pointer.x, c.left);
      EXPECT_EQ(box.rect.bottom() < c.pointer.y, c.above);
    }
    // Without this a frame with no panel would pass, since the checks above run just for boxes in
    // the panel's colour.
    EXPECT_TRUE(seen);
  }
}

}  // namespace
