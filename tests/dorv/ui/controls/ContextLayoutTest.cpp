// The controls context's layout passes: placement inside nested scroll views, clips, hit testing,
// state bits, what endLayout drops, the font copy, and a steady frame that allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "ControlsFrame.h"

#include "ContextScript.h"
#include "support/AudioThreadWatch.h"

namespace {

using namespace dorv::ui;
using namespace dorv::ui::script;

TEST(ContextLayout, PlacementShiftsByEveryEnclosingScrollViewAndClipsToIt) {
  const std::vector<Case> cases = {
      {"nested views",
       {
           // 0: outer view, scrolled (20, 50)
           {kS, {0, 0, 200, 100}, -1, [](Control& c) { c.contentWidth = 400, c.contentHeight = 300, c.value = 50, c.scrollX = 20; }},
           // 1: inner view inside it, scrolled down 30
           {kS, {10, 60, 100, 50}, 0, [](Control& c) { c.contentHeight = 200, c.value = 30; }},
           // 2: a button inside the inner view
           {kB, {20, 100, 50, 20}, 1},
           // 3: a button outside both
           {kB, {300, 10, 50, 20}},
       },
       {{layout(),
         {rectX(1, -10), rectY(1, 10), clipY(1, 0), clipHeight(1, 100),
          // 20 - 0 - 20 and 100 - 30 - 50; clipped to the inner view's visible part
          rectX(2, 0), rectY(2, 20), clipY(2, 10), clipHeight(2, 50), rectY(3, 10), clipHeight(3, 300)}}}},
      {"offsets are clamped to the content",
       {
           {kS, {0, 0, 200, 100}, -1, [](Control& c) { c.contentWidth = 250, c.contentHeight = 150, c.value = 999, c.scrollX = 999; }},
           {kS, {0, 0, 200, 100}, -1, [](Control& c) { c.contentHeight = 50, c.value = 20, c.scrollX = -5; }},
           {kS, {0, 0, 200, 100}, -1, [](Control& c) { c.value = NAN; }},
       },
       {{layout(), {scrollY(0, 50), scrollX(0, 50), scrollY(1, 0), scrollX(1, 0), scrollY(2, 0)}}}},
      {"a child of a view not placed is not placed",
       {
           {kS, {0, 0, 200, 100}, -1, [](Control& c) { c.contentHeight = 300; }},
           {kB, {10, 10, 50, 20}, 0},
       },
       {{call([](Script& s) { s.hidden[0] = true; }), {}},
        {layout(), {state(1, Context::kDisabled)}}}},
  };
  runAll(cases);
}

TEST(ContextLayout, HitTestTakesTheTopmostEnabledVisibleControl) {
  std::deque<Control> c;
  Control& under = c.emplace_back(kB, "under");
  Control& over = c.emplace_back(kB, "over");
  Control& disabledOnTop = c.emplace_back(kB, "disabled");
  disabledOnTop.disabled = true;
  Control& view = c.emplace_back(kS, "view");
  view.contentHeight = 400;
  Control& child = c.emplace_back(kB, "child");
  Control& empty = c.emplace_back(kB, "empty");

  Context context;
  context.beginLayout(400, 300, fixedFont());
  context.place(under, {0, 0, 100, 100});
  context.place(over, {50, 50, 100, 100});
  context.place(disabledOnTop, {0, 0, 400, 20});
  context.place(view, {200, 100, 100, 100});
  context.place(child, {200, 150, 100, 200}, &view);  // sticks out below the view
  context.place(empty, {0, 250, 0, 40});
  context.endLayout();

  struct Probe {
    float x, y;
    Control* hit;
  };
  const Probe probes[] = {
      {0, 0, &under},        // left and top edges are inside
      {99.9f, 40, &under},   //
      {100, 40, nullptr},    // the right edge is outside
      {60, 60, &over},       // later entries lie on top
      {10, 10, &under},      // the disabled control on top is skipped
      {250, 120, &view},     //
      {250, 160, &child},    //
      {250, 200, nullptr},   // the child below the view's bottom is clipped away
      {0, 260, nullptr},     // a zero-width control is never hit
      {-1, 5, nullptr},      //
  };
  for (const Probe& p : probes) EXPECT_EQ(context.controlAt(p.x, p.y), p.hit) << p.x << ", " << p.y;
}

TEST(ContextLayout, StateBitsAndWhatEndLayoutDrops) {
  const std::vector<Case> cases = {
      {"state bits",
       {{kB, {0, 0, 100, 40}}, {kB, {0, 50, 100, 40}, -1, [](Control& c) { c.disabled = true; }}, {kB, {0, 100, 100, 40}}},
       {{layout(), {state(0, 0), state(1, Context::kDisabled), state(2, 0)}},
        {call([](Script& s) { s.hidden[2] = true; }), {}},
        {layout(), {state(2, Context::kDisabled)}},  // not placed this pass
        {move(10, 10), {handled(true), state(0, Context::kHovered), revisionMoved(true)}},
        {move(11, 10), {handled(true), revisionMoved(false)}},
        {down(10, 10), {state(0, Context::kHovered | Context::kPressed), focus(0)}},
        {move(10, 60), {state(0, 0), hovered(-1)}},  // off the control, and the disabled one is not hovered
        {move(10, 20), {state(0, Context::kHovered | Context::kPressed)}},
        {up(10, 20), {state(0, Context::kHovered), actions(0, 1)}},
        {key(Context::kKeyDown), {handled(false), state(0, Context::kHovered | Context::kFocused)}}}},
      {"endLayout drops what is no longer placed",
       {{kB, {0, 0, 100, 40}}, {kB, {0, 50, 100, 40}}},
       {{layout(), {}},
        {down(10, 10), {focus(0), hovered(0)}},
        {call([](Script& s) { s.hidden[0] = true; }), {}},
        {layout(), {focus(-1), hovered(-1), revisionMoved(true)}},
        {up(10, 10), {handled(false), actions(0, 0)}},  // the press went with it
        {call([](Script& s) { s.hidden[0] = false; }), {}},
        {layout(), {revisionMoved(false)}},
        {move(10, 60), {hovered(1)}},
        {down(10, 60), {focus(1)}},
        {call([](Script& s) { s.controls[1].disabled = true; }), {}},
        {layout(), {focus(-1), hovered(-1), state(1, Context::kDisabled)}},
        {down(10, 10), {handled(true), focus(0)}}}},  // the dropped press no longer blocks
      {"a dropped focused text field scrolls its text back",
       {{Control::kTextField, {0, 0, 100, 30}, -1, [](Control& c) { c.text = std::string(30, 'x'), c.caret = c.anchor = 30; }}},
       {{layout(), {}},
        {down(5, 5), {focus(0), caret(0, 0)}},
        {key(Context::kKeyEnd), {textScroll(0, 300 - 76)}},
        {call([](Script& s) { s.controls[0].disabled = true; }), {}},
        {layout(), {focus(-1), textScroll(0, 0)}}}},
  };
  runAll(cases);
}

TEST(ContextLayout, AChangedFontInTheSamePlaceIsCopiedAgain) {
  Font font = fixedFont();
  Control field(Control::kTextField, "field");
  field.text = "abcdef";
  Context context;
  const auto layoutAndClick = [&] {
    context.beginLayout(400, 300, font);
    context.place(field, {0, 0, 300, 30});
    context.endLayout();
    context.pointer(Context::kPointerDown, 1, 10 + 41, 10, false);
    context.pointer(Context::kPointerUp, 1, 10 + 41, 10, false);
    return field.caret;
  };
  EXPECT_EQ(layoutAndClick(), 4u);  // 41 px at 10 px a letter
  for (GlyphCell& cell : font.cells) cell.advance *= 2.0f;
  EXPECT_EQ(layoutAndClick(), 2u);
}

TEST(ContextLayout, ASteadyFrameAllocatesNothing) {
  test::ControlsFrame frame(fixedFont());
  ASSERT_GE(frame.size(), 300u);
  Context context;
  frame.frame(context);
  frame.frame(context);
  plimbtest::AudioThreadWatch watch;
  frame.frame(context);
  EXPECT_EQ(watch.counts().allocations, 0u);
}

}  // namespace
