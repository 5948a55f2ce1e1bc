// The header's Undo and Redo buttons, read back from the canvas.
#include <gtest/gtest.h>

#include "editor/theme/Theme.h"
#include "editor/paint/CardPaintFixture.h"

namespace {

using dorv::ui::Color;
using plimbtest::DrawList;
using UndoRedoPaintFixture = plimbtest::CardPaintFixture;

// The x of the buttons' bodies (kCard, radius 7), Undo first.
std::vector<float> undoRedoBodiesX(const DrawList& drawn) {
  std::vector<float> x;
  for (const auto& box : drawn.boxes) {
    if (DrawList::sameColour(box.colour, editor::kCard) && box.radii.topLeft == 7) {
      x.push_back(box.rect.x);
    }
  }
  return x;
}

bool undoRedoHasHotFill(const DrawList& drawn) {
  Color hot = editor::kButtonHot;
  hot.a = 0.6f;
  for (const auto& box : drawn.boxes) {
    if (DrawList::sameColour(box.colour, hot)) return true;
  }
  return false;
}

TEST_F(UndoRedoPaintFixture, NothingToUndoShowsAFaintArrowAndNoHoverEvenUnderThePointer) {
  hover(probe.headerControls().undo);
  probe.canUndo() = false;
  probe.paintUndoRedo(freshCanvas());
  DrawList drawn = this->drawn();
  EXPECT_FALSE(undoRedoHasHotFill(drawn));
  ASSERT_EQ(drawn.arcs.size(), 2u);
  ASSERT_EQ(drawn.segments.size(), 8u);  // four strokes per arrow
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(DrawList::sameColour(drawn.segments[i].colour, editor::kFaintText));
  EXPECT_TRUE(DrawList::sameColour(drawn.arcs[0].colour, editor::kFaintText));
  // Undo's bend turns on the right (from 0 degrees), Redo's on the left.
  EXPECT_EQ(drawn.arcs[0].start, 0.0f);
  EXPECT_NEAR(drawn.arcs[1].start, 180.0f, 1e-3f);
  EXPECT_LT(drawn.segments[0].to.x, drawn.segments[0].from.x);  // Undo points left
  EXPECT_GT(drawn.segments[4].to.x, drawn.segments[4].from.x);  // Redo points right

  probe.canUndo() = true;
  probe.paintUndoRedo(freshCanvas());
  drawn = this->drawn();
  EXPECT_TRUE(undoRedoHasHotFill(drawn));
  EXPECT_TRUE(DrawList::sameColour(drawn.segments[0].colour, editor::kText));
  EXPECT_TRUE(DrawList::sameColour(drawn.segments[4].colour, editor::kFaintText));  // no redo
}

TEST_F(UndoRedoPaintFixture, TheAskButtonMovesBothButtons17PxRight) {
  // Without the editor font "Bypass" counts 56 px wide: the group centres on 511 .. 563.
  probe.askStatus().code = 0;
  probe.paintUndoRedo(freshCanvas());
  EXPECT_EQ(undoRedoBodiesX(drawn()), (std::vector<float>{511, 541}));
  probe.askStatus().code = 1;
  probe.paintUndoRedo(freshCanvas());
  EXPECT_EQ(undoRedoBodiesX(drawn()), (std::vector<float>{528, 558}));
}

}  // namespace
