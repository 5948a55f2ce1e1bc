// Pointer gestures of the controls context as scripted sequences: clicks, slider jumps, vertical
// drags, drag scrolling, scroll bars, pointer handlers, refused events and cancelling.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ContextScript.h"

namespace {

using namespace dorv::ui;
using namespace dorv::ui::script;

// Feeds pointer presses, moves, releases and cancels to a controls context and checks the values,
// scroll offsets, state bits and action counts they leave. A press picks the control, or the view,
// that owns the gesture, and later moves of the same pointer go to that owner even outside its
// rectangle until a release or a cancel. Inside a scroll view, a press that allows drag scrolling
// may pass to the view once it has travelled far enough. A case needs a layout pass before its
// first pointer event, and its events build on each other.
constexpr int kHover = Context::kHovered;
constexpr int kPress = Context::kPressed;

// The dial of the editor: 0..1 in steps of 0.0005.
void dial(Control& c) { c.minimum = 0, c.maximum = 1, c.step = 0.0005f, c.value = 0.2f; }
// In the views 100 px high used here this leaves offsets from 0 to 200. The width is not set, so
// these views scroll vertically only.
void tallContent(Control& c) { c.contentHeight = 300; }

// While the pointer is away the pressed control loses both of its bits but keeps the gesture:
// coming back restores them, and a release there clicks. A release over another control clicks
// neither of the two, though the other one is hovered.
TEST(ContextPointer, ClicksHappenOnlyWhereThePressEnds) {
  // A cancel ends the gesture, so the release after it and a second cancel have nothing to act on
  // and are refused. A press on empty space is refused too, yet it still clears the focus.
  const std::vector<Case> cases = {
      {"released over another control",
       {{kB, {0, 0, 100, 40}}, {kB, {0, 50, 100, 40}}},
       {{layout()},
        {down(10, 10), {handled(true), state(0, kHover | kPress), focus(0), revisionMoved(true)}},
        {move(10, 60), {handled(true), hovered(1), state(0, 0), state(1, kHover)}},
        {up(10, 60), {handled(true), actions(0, 0), actions(1, 0), state(1, kHover)}}}},
      {"released over itself after leaving and coming back",
       {{kB, {0, 0, 100, 40}}, {kB, {0, 50, 100, 40}}},
       {{layout()},
        {down(10, 10)},
        {move(10, 60), {state(0, 0)}},
        {move(90, 39), {state(0, kHover | kPress)}},
        {up(90, 39), {handled(true), actions(0, 1), actions(1, 0), state(0, kHover)}}}},
      {"a toggle flips on its click",
       {{kT, {0, 0, 100, 40}}},
       {{layout()},
        {down(5, 5), {on(0, false), actions(0, 0)}},
        {up(5, 5), {on(0, true), actions(0, 1)}},
        {down(5, 5)},
        {up(5, 5), {on(0, false), actions(0, 2)}}}},
      {"a cancelled press never clicks",
       {{kB, {0, 0, 100, 40}}},
       {{layout()},
        {down(5, 5)},
        {cancel(), {handled(true), state(0, 0), hovered(-1), revisionMoved(true)}},
        {up(5, 5), {handled(false), actions(0, 0)}},
        {cancel(), {handled(false)}}}},
      {"a press on nothing clears the focus",
       {{kB, {0, 0, 100, 40}}},
       {{layout()},
        {down(5, 5)},
        {up(5, 5)},
        {down(200, 200), {handled(false), focus(-1)}},
        {up(200, 200), {handled(false)}}}},
  };
  runAll(cases);
}

// A refused event must leave the gesture in progress as it was. After a second pointer's press,
// move, release and cancel have been turned down, the first pointer can still click its button.
TEST(ContextPointer, RefusedEvents) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Without a press, a move counts as handled only when it ends over an enabled control. Leaving
  // the button for the disabled one is refused but still clears the hover and moves the revision;
  // the next move over the disabled one changes nothing.
  const std::vector<Case> cases = {
      {"one press at a time",
       {{kB, {0, 0, 100, 40}}, {kB, {0, 50, 100, 40}}},
       {{layout()},
        {down(5, 5, false, 1), {handled(true)}},
        {down(5, 55, false, 2), {handled(false), focus(0), state(1, 0), revisionMoved(false)}},
        {down(5, 5, false, 1), {handled(false)}},  // the same pointer again
        {move(5, 55, 2), {handled(false), hovered(0)}},
        {up(5, 55, 2), {handled(false)}},
        {cancel(2), {handled(false), state(0, kHover | kPress)}},
        {up(5, 5, 1), {handled(true), actions(0, 1), actions(1, 0)}},
        {down(5, 55, false, 2), {handled(true), focus(1)}}}},
      {"positions that are not finite",
       {{kB, {0, 0, 100, 40}}},
       {{layout()},
        {down(nan, 5), {handled(false), state(0, 0), revisionMoved(false)}},
        {down(5, inf), {handled(false)}},
        {down(5, 5)},
        {move(-inf, 5), {handled(false), state(0, kHover | kPress)}},
        {up(nan, nan), {handled(false)}},
        {up(5, 5), {handled(true), actions(0, 1)}}}},
      {"a move without a press hovers",
       {{kB, {0, 0, 100, 40}}, {kB, {0, 50, 100, 40}, -1, [](Control& c) { c.disabled = true; }}},
       {{layout()},
        {move(5, 5), {handled(true), hovered(0), revisionMoved(true)}},
        {move(5, 55), {handled(false), hovered(-1), revisionMoved(true)}},
        {move(5, 65), {handled(false), revisionMoved(false)}},
        {down(5, 55), {handled(false)}},
        {pointerEvent(7, 1, 5, 5, false), {handled(false)}}}},
  };
  runAll(cases);
}

// A press sets the value from its position at once: x = 120 gives (120 - 10) / 2 = 55, whatever
// the value was before. The action runs only when the snapped value changes, so 122.4, which is
// 56.2 before snapping, adds nothing to the count from 122.
TEST(ContextPointer, SlidersJumpAndFollow) {
  // Track 220 wide with 10 px at each end outside the values: x = 10 + 2 * value.
  const auto slider = [](Control& c) { c.minimum = 0, c.maximum = 100, c.step = 1, c.value = 20; };
  // With a range of 0 to 10, 0.34 of the track is 3.4, which snaps to 3. The slider with an empty
  // range still takes the press, so it is handled, but its value stays at 5 and no action runs.
  const std::vector<Case> cases = {
      {"jump, follow and clamp",
       {{kSl, {0, 0, 220, 20}, -1, slider}},
       {{layout()},
        {down(120, 10), {value(0, 55), actions(0, 1)}},
        {move(122, 40), {value(0, 56), actions(0, 2)}},  // off the slider: it keeps following
        {move(122.4f, 40), {value(0, 56), actions(0, 2)}},
        {move(500, 10), {value(0, 100), actions(0, 3)}},
        {move(-50, 10), {value(0, 0), actions(0, 4)}},
        {up(-50, 10), {value(0, 0), actions(0, 4)}}}},
      {"a step of 0 counts as 1, and an empty range does nothing",
       {{kSl, {0, 0, 220, 20}, -1, [](Control& c) { c.maximum = 10, c.step = 0; }},
        {kSl, {0, 30, 220, 20}, -1, [](Control& c) { c.minimum = c.maximum = c.value = 5; }}},
       {{layout()},
        {down(10 + 200 * 0.34f, 10), {value(0, 3), actions(0, 1)}},
        {up(0, 0)},
        {down(150, 40), {handled(true), value(1, 5), actions(1, 0)}}}},
  };
  runAll(cases);
}

// The change is the upward travel divided by the drag range, times the width of the value range:
// 100 / 200 * 1 = 0.5 on top of 0.2. Pressing alone changes nothing, and sideways movement does
// not count.
TEST(ContextPointer, VerticalDragsChangeByTravel) {
  // Travel is measured from the press and added to the value held then, not to the last snapped
  // one. In the second case the pointer ends 16 px below the press, which gives 0 - 2 = -2
  // although the value had been 2 in between. Snapping each small move by itself would lose
  // movements under half a step.
  const std::vector<Case> cases = {
      {"editor range 200: up 100 px from 0.2 gives 0.7",
       {{kV, {0, 100, 60, 60}, -1, dial}},
       {{call([](Script& s) { s.context.verticalDragRange = 200; })},
        {layout()},
        {down(30, 130), {value(0, 0.2), actions(0, 0)}},
        {move(30, 30), {value(0, 0.7), actions(0, 1)}},
        {move(35, 30), {value(0, 0.7), actions(0, 1)}},  // no change, no action
        {move(30, 330), {value(0, 0), actions(0, 2)}},   // clamped
        {up(30, 330), {actions(0, 2)}}}},
      {"default range 160, whole steps from the minimum",
       {{kV, {0, 0, 60, 60}, -1, [](Control& c) { c.minimum = -10, c.maximum = 10, c.step = 2, c.value = 0; }}},
       {{layout()},
        {down(30, 30)},
        // 0.125 a pixel: the value snaps to the nearest even number.
        {move(30, 23), {value(0, 0), actions(0, 0)}},  // 7 px: 0.875
        {move(30, 21), {value(0, 2), actions(0, 1)}},  // 9 px: 1.125
        {move(30, 46), {value(0, -2), actions(0, 2)}}}},  // 16 px down: -2
  };
  runAll(cases);
}

// Scrolling starts once the travel along an axis that can scroll reaches 6 px, and each axis is
// judged alone: 4 across and 5 up is more than 6 px in a straight line but remains a press. From
// then on the offset follows the whole distance from the press, including those first 6 px, and
// the button loses its press for good.
TEST(ContextPointer, DragScrollingInsideAScrollView) {
  // For a slider the first 6 px decide the owner, and a tie goes to the slider. At (116, 14) it
  // has moved 6 both ways and takes 53; the later 20 px upward no longer scroll. The second slider
  // moves 2 across and 6 down, so the view takes over and the value stays at 50, where x = 112
  // would have given 51. A press on the view's own area drags its content even with drag scrolling
  // off.
  const std::vector<Case> cases = {
      {"6 px scrolls and never clicks",
       {{kS, {0, 0, 200, 100}, -1, tallContent}, {kB, {10, 10, 100, 30}, 0}},
       {{layout()},
        {down(50, 20, true), {focus(1)}},
        {move(50, 14), {handled(true), scrollY(0, 6), state(1, kHover), revisionMoved(true)}},
        {move(50, 30), {scrollY(0, 0)}},  // still scrolling after coming back
        {move(50, -20), {scrollY(0, 40)}},
        {up(50, 20), {handled(true), actions(1, 0)}}}},
      {"5 px does not scroll",
       {{kS, {0, 0, 200, 100}, -1, tallContent}, {kB, {10, 10, 100, 30}, 0}},
       {{layout()},
        {down(50, 20, true)},
        {move(54, 15), {scrollY(0, 0), state(1, kHover | kPress)}},
        {up(54, 15), {actions(1, 1)}}}},
      {"travel across content that is not wider does not scroll",
       {{kS, {0, 0, 200, 100}, -1, tallContent}, {kB, {10, 10, 100, 30}, 0}},
       {{layout()},
        {down(50, 20, true)},
        {move(80, 20), {scrollY(0, 0), scrollX(0, 0), state(1, kHover | kPress)}}}},
      {"content wider too: both axes follow",
       {{kS, {0, 0, 200, 100}, -1, [](Control& c) { c.contentHeight = 300, c.contentWidth = 300; }},
        {kB, {10, 10, 100, 30}, 0}},
       {{layout()},
        {down(50, 20, true)},
        {move(40, 12), {scrollY(0, 8), scrollX(0, 10)}}}},
      {"without drag scrolling the press stays a press",
       {{kS, {0, 0, 200, 100}, -1, tallContent}, {kB, {10, 10, 100, 30}, 0}},
       {{layout()},
        {down(50, 20, false)},
        {move(50, 12), {scrollY(0, 0)}},
        {up(50, 12), {actions(1, 1)}}}},
      {"a control with a pointer handler keeps its drags",
       {{kS, {0, 0, 200, 100}, -1, tallContent},
        {kB, {10, 10, 100, 30}, 0, [](Control& c) { c.pointerHandler = [](Point, bool) {}; }}},
       {{layout()},
        {down(50, 20, true)},
        {move(50, 12), {scrollY(0, 0), state(1, kHover | kPress)}}}},
      {"a slider dragged across keeps the gesture, dragged down gives it to the view",
       {{kS, {0, 0, 300, 100}, -1, tallContent},
        {kSl, {0, 10, 220, 20}, 0, [](Control& c) { c.value = 50; }},
        {kSl, {0, 40, 220, 20}, 0, [](Control& c) { c.value = 50; }}},
       {{layout()},
        {down(110, 20, true), {value(1, 50), actions(1, 0)}},
        {move(116, 14), {value(1, 53), scrollY(0, 0)}},  // 6 across, as much as down
        {move(116, 0), {value(1, 53), scrollY(0, 0)}},   // the view is out of the gesture
        {up(116, 0)},
        {down(110, 50, true), {value(2, 50)}},
        {move(112, 56), {value(2, 50), scrollY(0, 0), state(2, kHover)}},  // 6 down: scrolling
        {move(112, 40), {value(2, 50), scrollY(0, 10)}}}},
      {"a vertical drag dragged up and down keeps the gesture",
       {{kS, {0, 0, 300, 100}, -1, tallContent}, {kV, {0, 10, 60, 60}, 0, dial}},
       {{layout()},
        {down(30, 40, true)},
        {move(30, 32), {scrollY(0, 0), value(1, 0.25)}}}},  // 8 px of 160
      {"pressing the view itself drags its content",
       {{kS, {0, 0, 200, 100}, -1, tallContent}},
       {{layout()},
        {down(50, 50, false), {focus(0)}},
        {move(50, 40), {scrollY(0, 10)}},
        {up(50, 40), {actions(0, 0)}}}},
  };
  runAll(cases);
}

// A bar moves content the same way as the pointer, while dragging the content itself moves it the
// opposite way, pixel for pixel. On the vertical bar 19 px down is 19 * 400 / 76 = 100. The offset
// is worked out from the press, so returning to y = 60 gives 0 again even after the clamp at 400.
TEST(ContextPointer, ScrollBars) {
  // Vertical: content 500 in a view 100 high: thumb max(24, 100 * 100 / 500) = 24, track 76, so
  // a pixel of thumb travel is 400 / 76 px of content.
  // Horizontal: content 1000 in 200: thumb 40, track 160, a pixel is 800 / 160 = 5 px.
  const auto tall = [](Control& c) { c.contentHeight = 500; };
  const auto wide = [](Control& c) { c.contentWidth = 1000; };
  // A child covering the bar's band wins the press, so the first drag at x = 188 scrolls nothing.
  // On the horizontal bar 16 px right is 16 * 5 = 80, and the 18 px of upward drift is ignored.
  // From 80, 8 px left takes off 40.
  const std::vector<Case> cases = {
      {"the vertical bar within 12 px of the right edge",
       {{kS, {0, 0, 200, 100}, -1, tall}, {kB, {0, 0, 200, 40}, 0}},
       {{layout()},
        {down(188, 30, false)},  // over the child, no drag scrolling: the child's press
        {move(188, 49), {scrollY(0, 0)}},
        {up(188, 49)},
        {down(188, 60, false)},  // the view's own area
        {move(188, 79), {scrollY(0, 100)}},
        {move(188, 300), {scrollY(0, 400)}},
        {move(188, 60), {scrollY(0, 0)}},
        {up(188, 60)},
        {down(187, 60)},  // 13 px from the edge: dragging the content
        {move(187, 50), {scrollY(0, 10)}}}},
      {"the horizontal bar within 12 px of the bottom edge",
       {{kS, {0, 0, 200, 100}, -1, wide}},
       {{layout()},
        {down(50, 88)},
        {move(66, 70), {scrollX(0, 80), scrollY(0, 0)}},
        {up(66, 70)},
        {down(195, 95)},  // the corner: the horizontal bar first
        {move(187, 95), {scrollX(0, 40)}},
        {up(187, 95)},
        {down(50, 87)},  // above the band: dragging the content left
        {move(40, 87), {scrollX(0, 50)}}}},
      {"a view whose content fits does not move",
       {{kS, {0, 0, 200, 100}}},
       {{layout()},
        {down(195, 10)},
        {move(195, 90), {handled(true), scrollY(0, 0)}}}},
  };
  runAll(cases);
}

// The handler gets true for the press and false for the moves that follow, even when they leave
// the button. The release does not call it, and neither does a move made with nothing pressed, so
// four events give two calls.
TEST(ContextPointer, PointerHandlersSeeThePressAndItsMoves) {
  // Declared before the cases because the handler stores a reference to it and fills it while they
  // run.
  std::vector<std::pair<Point, bool>> calls;
  const std::vector<Case> cases = {
      {"press and moves",
       {{kB, {0, 0, 100, 40}, -1, [&](Control& c) { c.pointerHandler = [&](Point p, bool pressed) { calls.push_back({p, pressed}); }; }}},
       {{layout()},
        {down(5, 6)},
        {move(300, 7)},
        {up(300, 7), {actions(0, 0)}},
        {move(8, 9)}}},
  };
  runAll(cases);
  // A fatal check, since the lines below index both entries and would read past the end if one
  // were absent.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].first, (Point{5, 6}));
  EXPECT_TRUE(calls[0].second);
  EXPECT_EQ(calls[1].first, (Point{300, 7}));
  EXPECT_FALSE(calls[1].second);
}

}  // namespace
