// The keyboard of the controls context as scripted sequences: stepping values, Tab order and
// scrolling into view (nested views too), buttons held by a key, caret movement by cluster,
// selection and deletion, scroll views, Escape and the codes that are not handled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContextScript.h"

namespace {

using namespace dorv::ui;
using namespace dorv::ui::script;

// Sends key events to a controls context and checks what each one leaves behind. A case pairs rows
// of controls with a list of events, and an event carries the checks that must hold once it has
// run. Each case starts with a layout pass, because keys act on controls that have been placed,
// and most then focus a control directly. State carries over from one event to the next, so the
// order matters: action counts are running totals and values start where the previous key left
// them. The helpers that change a control behind the context's back set up positions that keys
// alone could not reach.
Event focusOn(int i) {
  return call([i](Script& s) { s.context.focus(&s.controls[size_t(i)]); });
}
// Writes the field directly, so no action runs and the expected totals don't move. It can also put
// a value between two steps, such as 0.6 on a grid of quarters.
Event setValue(int i, float v) {
  return call([i, v](Script& s) { s.controls[size_t(i)].value = v; });
}
// Quarters are exact in binary floating point, so the expected values carry no rounding error.
// Starting at 0.5 leaves two steps to either end.
ControlRow quarterSteps(int kind) {
  return {kind, {0, 0, 220, 20}, -1, [](Control& c) { c.minimum = 0, c.maximum = 1, c.step = 0.25f, c.value = 0.5f; }};
}
// caretAt is a byte offset, not a count of letters, and a negative one means the end of the text.
// Caret and anchor start equal, which is an empty selection. The lambda captures by copy because
// it runs after this function has returned.
ControlRow keyboardField(std::string text, int caretAt = -1) {
  return {kF, {0, 0, 300, 30}, -1, [=](Control& c) {
            c.text = text;
            c.caret = c.anchor = std::uint32_t(caretAt < 0 ? text.size() : size_t(caretAt));
          }};
}

// From a value between steps, a key goes to the next grid value in its direction rather than
// adding a whole step: from 0.6, Left gives 0.5 and Right gives 0.75, not 0.35 and 0.85. From a
// value on the grid it moves one full step.
TEST(ContextKeyboard, ValuesStepOnTheirGrid) {
  std::vector<Case> cases;
  for (const int kind : {kSl, kV}) {
    const std::string name = kind == kSl ? "slider" : "vertical drag";
    // The total of 9 is Right, Left, Left, Right, Up, Up, Down, Home and End. Direct writes,
    // refused keys and key releases add nothing to it.
    cases.push_back(
        {name + " in quarters",
         {quarterSteps(kind)},
         {{layout()},
          {focusOn(0)},
          {key(Context::kKeyRight), {handled(true), value(0, 0.75), actions(0, 1)}},
          {setValue(0, 0.5f)},
          {key(Context::kKeyLeft), {value(0, 0.25), actions(0, 2)}},
          {setValue(0, 0.6f)},
          {key(Context::kKeyLeft), {value(0, 0.5)}},
          {setValue(0, 0.6f)},
          {key(Context::kKeyRight), {value(0, 0.75)}},
          {key(Context::kKeyUp), {value(0, 1)}},
          {key(Context::kKeyUp), {value(0, 1), actions(0, 6)}},  // at the end: the action still runs
          {key(Context::kKeyDown), {value(0, 0.75)}},
          {key(Context::kKeyHome), {value(0, 0)}},
          {key(Context::kKeyEnd), {value(0, 1), actions(0, 9)}},
          {key(Context::kKeyEnter), {handled(false), actions(0, 9)}},
          {key(Context::kKeyEnter, false), {handled(true)}},  // any key going up
          {key(Context::kKeyRight, false), {handled(true), value(0, 1), actions(0, 9)}}}});
  }
  // With minimum and maximum both 3 there is nowhere to step, so the press is refused and no
  // action runs. The release is still handled, as it is for a slider with a range.
  cases.push_back({"an empty range takes no keys",
                   {{kSl, {0, 0, 220, 20}, -1, [](Control& c) { c.minimum = c.maximum = 3; }}},
                   {{layout()},
                    {focusOn(0)},
                    {key(Context::kKeyRight), {handled(false), actions(0, 0)}},
                    {key(Context::kKeyRight, false), {handled(true)}}}});
  // From 2.5 the first Up lands on 3, not 3.5, so the replacement step of 1 also defines the grid.
  // The second Up then moves a whole step to 4.
  cases.push_back({"a step of 0 counts as 1",
                   {{kV, {0, 0, 60, 60}, -1, [](Control& c) { c.step = 0, c.value = 2.5f; }}},
                   {{layout()}, {focusOn(0)}, {key(Context::kKeyUp), {value(0, 3)}}, {key(Context::kKeyUp), {value(0, 4)}}}});
  runAll(cases);
}

// Rows are visited in the order they are listed. With row 1 disabled the cycle is 0, 2, 3, 0, and
// shift-Tab runs it in reverse. Only the press of Tab moves the focus; its release is handled but
// leaves the focus where it is.
TEST(ContextKeyboard, TabOrderWrapsAndSkipsDisabledControls) {
  const auto disabled = [](Control& c) { c.disabled = true; };
  // Having the focus and showing it are separate: after a pointer press focus(0) holds while the
  // kFocused bit stays clear. Even a key the button refuses sets that bit, and the revision moves
  // because the state has changed.
  const std::vector<Case> cases = {
      {"forward and back",
       {{kB, {0, 0, 50, 20}}, {kB, {0, 30, 50, 20}, -1, disabled}, {kT, {0, 60, 50, 20}}, {kSl, {0, 90, 50, 20}}},
       {{layout()},
        {key(Context::kKeyTab), {handled(true), focus(0), state(0, Context::kFocused)}},
        {key(Context::kKeyTab, false), {handled(true), focus(0)}},
        {key(Context::kKeyTab), {focus(2)}},
        {key(Context::kKeyTab), {focus(3)}},
        {key(Context::kKeyTab), {focus(0)}},  // wraps
        {key(Context::kKeyTab, true, true), {focus(3)}},
        {key(Context::kKeyTab, true, true), {focus(2)}},
        {key(Context::kKeyTab, true, true), {focus(0)}}}},
      {"shift-Tab with nothing focused takes the last",
       {{kB, {0, 0, 50, 20}}, {kB, {0, 30, 50, 20}}, {kB, {0, 60, 50, 20}, -1, disabled}},
       {{layout()}, {key(Context::kKeyTab, true, true), {handled(true), focus(1)}}}},
      {"nothing to take the focus",
       {{kB, {0, 0, 50, 20}, -1, disabled}},
       {{layout()}, {key(Context::kKeyTab), {handled(false), focus(-1)}}}},
      {"a pointer press hides the focus, a key shows it",
       {{kB, {0, 0, 50, 20}}},
       {{layout()},
        {down(5, 5), {focus(0), state(0, Context::kHovered | Context::kPressed)}},
        {up(5, 5), {state(0, Context::kHovered)}},
        {key(Context::kKeyLeft), {handled(false), state(0, Context::kHovered | Context::kFocused), revisionMoved(true)}}}},
  };
  runAll(cases);
}

// The view shows 100 px of 300. The button at 150 to 180 ends 80 px too low, so the offset becomes
// 80; going back, the button at 10 needs the offset reduced to 10, which puts its top on the
// view's edge. Rectangles are checked right after the key, before another layout pass, so the key
// itself has to shift them. Row 3 has no parent view and stays put.
TEST(ContextKeyboard, TabScrollsTheNewFocusIntoView) {
  // In the nested case the inner view must scroll first, since the outer one needs to know where
  // the button ends up: at 220 it moves up by 100 and then by 50, to 70. Focusing row 1 at the
  // start makes the next Tab reach the button inside it.
  const std::vector<Case> cases = {
      {"just far enough, and the view's other controls move with it",
       {{kS, {0, 0, 200, 100}, -1, [](Control& c) { c.contentHeight = 300; }},
        {kB, {10, 10, 50, 30}, 0},
        {kB, {10, 150, 50, 30}, 0},
        {kB, {10, 20, 50, 30}}},
       {{layout()},
        {key(Context::kKeyTab), {focus(0), scrollY(0, 0)}},
        {key(Context::kKeyTab), {focus(1), scrollY(0, 0), revisionMoved(true)}},
        {key(Context::kKeyTab), {focus(2), scrollY(0, 80), rectY(2, 70), rectY(1, -70), rectY(3, 20), rectY(0, 0)}},
        {layout(), {rectY(2, 70), rectY(1, -70)}},  // the next pass agrees
        {key(Context::kKeyTab), {focus(3), scrollY(0, 80)}},
        {key(Context::kKeyTab), {focus(0)}},
        {key(Context::kKeyTab), {focus(1), scrollY(0, 10), rectY(1, 0), rectY(2, 140)}}}},
      {"nested views scroll from the inside out",
       {{kS, {0, 0, 200, 100}, -1, [](Control& c) { c.contentHeight = 400, c.contentWidth = 400; }},
        {kS, {0, 50, 200, 100}, 0, [](Control& c) { c.contentHeight = 300; }},
        {kB, {10, 220, 50, 30}, 1},
        {kB, {250, 20, 40, 20}, 0}},
       {{layout(), {clipY(2, 50), clipHeight(2, 50)}},
        {focusOn(1)},
        // inner: bottom 250 past 150 scrolls it 100; outer: the inner view's part shown then
        // ends at 150, past 100: 50 more; the button's clip follows the inner view.
        {key(Context::kKeyTab), {focus(2), scrollY(1, 100), scrollY(0, 50), rectY(1, 0), rectY(2, 70), clipY(2, 0), clipHeight(2, 100)}},
        {layout(), {rectY(2, 70), clipY(2, 0), clipHeight(2, 100)}},
        // up by 30 and right by 90 to show the button beside the inner view
        {key(Context::kKeyTab), {focus(3), scrollY(0, 20), scrollX(0, 90), rectX(3, 160), rectY(3, 0), rectX(2, -80), rectY(1, 30)}}}},
  };
  runAll(cases);
}

// A key press only marks the button as pressed; the click comes with the release. Holding Enter
// can therefore repeat the press without running the action again, and a second release finds
// nothing held.
TEST(ContextKeyboard, ButtonsAndTogglesHeldByAKey) {
  // In the last case Space goes down on one button and up while the other has the focus. Neither
  // may act, so moving the focus has to clear the pressed state as well as the focus bit.
  const std::vector<Case> cases = {
      {"Enter held on a button",
       {{kB, {0, 0, 50, 20}}},
       {{layout()},
        {focusOn(0)},
        {key(Context::kKeyEnter), {handled(true), state(0, Context::kFocused | Context::kPressed), actions(0, 0)}},
        {key(Context::kKeyEnter), {actions(0, 0)}},  // repeats
        {key(Context::kKeyEnter, false), {handled(true), state(0, Context::kFocused), actions(0, 1)}},
        {key(Context::kKeyEnter, false), {handled(true), actions(0, 1)}},  // not held: no click
        {key(Context::kKeyLeft), {handled(false)}},
        {key(Context::kKeyLeft, false), {handled(false)}}}},
      {"Space on a toggle",
       {{kT, {0, 0, 50, 20}}},
       {{layout()},
        {focusOn(0)},
        {key(Context::kKeySpace), {on(0, false)}},
        {key(Context::kKeySpace, false), {on(0, true), actions(0, 1)}}}},
      {"the focus moving away lets go of the key",
       {{kB, {0, 0, 50, 20}}, {kB, {0, 30, 50, 20}}},
       {{layout()},
        {focusOn(0)},
        {key(Context::kKeySpace)},
        {key(Context::kKeyTab), {focus(1), state(0, 0)}},
        {key(Context::kKeySpace, false), {actions(0, 0), actions(1, 0)}}}},
  };
  runAll(cases);
}

// selection() takes the caret first and the anchor second: two shift+Left presses from the end of
// "abc" give 1 and 3. Deleting with nothing on that side of the caret is still handled, but it
// leaves the text alone and runs no action.
TEST(ContextKeyboard, TextFieldCaretSelectionAndDeletion) {
  // Three bytes that make one cluster, so a single Right goes from 0 to 3.
  const std::string accent = "e\xCC\x81";                                             // e + U+0301
  // Eleven bytes in one cluster: 4 for each person and 3 for the joiner. After the accent and "x"
  // it covers bytes 4 to 15, which is why Right jumps from 4 to 15 and Backspace at 15 removes all
  // of it.
  const std::string family = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // woman ZWJ girl
  // In the Hebrew text each letter takes 2 bytes and Right lowers the offset, 6 to 4. With 2 to 4
  // selected, Left collapses to 4, the edge on its visual side. In the isolate case the first
  // strong letter outside the isolate is the alef, so the field reads right to left and Left
  // advances from 0 past the 3-byte LRI; had "a" decided, the caret would have stayed at 0.
  const std::vector<Case> cases = {
      {"Backspace and Delete",
       {keyboardField("ab")},
       {{layout()},
        {focusOn(0)},
        {key(Context::kKeyBackspace), {handled(true), text(0, "a"), caret(0, 1), anchor(0, 1), actions(0, 1)}},
        {key(Context::kKeyDelete), {handled(true), text(0, "a"), caret(0, 1), actions(0, 1)}},
        {key(Context::kKeyHome)},
        {key(Context::kKeyBackspace), {handled(true), text(0, "a"), actions(0, 1)}},
        {key(Context::kKeyDelete), {text(0, ""), caret(0, 0), actions(0, 2)}}}},
      {"shift+Left selects, Left collapses",
       {keyboardField("abc")},
       {{layout()},
        {focusOn(0)},
        {key(Context::kKeyLeft, true, true)},
        {key(Context::kKeyLeft, true, true), selection(0, 1, 3)},
        {key(Context::kKeyLeft), selection(0, 1, 1)},
        {key(Context::kKeyEnd, true, true), selection(0, 3, 1)},
        {key(Context::kKeyLeft), selection(0, 1, 1)},  // to the selection's start
        {key(Context::kKeyHome, true, true), selection(0, 0, 1)},
        {key(Context::kKeyRight), selection(0, 1, 1)},  // to its end
        {key(Context::kKeyBackspace, false), {handled(true), text(0, "abc")}},
        {key(Context::kKeySelectAll, true, false, true), selection(0, 3, 0)},
        {key(Context::kKeySelectAll), {handled(false)}},
        {key(Context::kKeyDelete), {text(0, ""), actions(0, 1)}},
        {key(Context::kKeyUp), {handled(false)}},
        {key(Context::kKeyEnter), {handled(false)}}}},
      {"the caret moves by grapheme cluster",
       {keyboardField(accent + "x" + family + "y", 0)},
       {{layout()},
        {focusOn(0)},
        {key(Context::kKeyRight), {caret(0, 3)}},
        {key(Context::kKeyRight), {caret(0, 4)}},
        {key(Context::kKeyRight), {caret(0, 15)}},
        {key(Context::kKeyLeft), {caret(0, 4)}},
        {key(Context::kKeyEnd)},
        {key(Context::kKeyLeft), {caret(0, 15)}},
        {key(Context::kKeyBackspace), {text(0, accent + "xy"), caret(0, 4)}},
        {key(Context::kKeyHome)},
        {key(Context::kKeyDelete), {text(0, "xy"), caret(0, 0)}}}},
      {"a caret inside a cluster snaps back first",
       {keyboardField(family, 5)},
       {{layout()},
        {focusOn(0), {caret(0, 0)}},
        {call([](Script& s) { s.controls[0].caret = 9; })},
        {key(Context::kKeyRight), {caret(0, 11)}}}},
      {"right to left: Right moves backward",
       {keyboardField("\xD7\x90\xD7\x91\xD7\x92", 6)},  // alef bet gimel
       {{layout()},
        {focusOn(0)},
        {key(Context::kKeyRight), {caret(0, 4)}},
        {key(Context::kKeyRight, true, true), selection(0, 2, 4)},
        {key(Context::kKeyLeft), selection(0, 4, 4)},
        {key(Context::kKeyLeft), {caret(0, 6)}}}},
      {"a left-to-right isolate does not decide the direction",
       {keyboardField("\xE2\x81\xA6" "ab" "\xE2\x81\xA9\xD7\x90", 0)},  // LRI a b PDI alef
       {{layout()}, {focusOn(0)}, {key(Context::kKeyLeft), {caret(0, 3)}}}},
  };
  runAll(cases);
}

// An arrow moves 40 px and a page 100 px, the height of the view. Offsets stop at content size
// minus view size, here 500 - 100 = 400. Up at the top is still handled, but the revision must not
// move because nothing changed.
TEST(ContextKeyboard, ScrollViews) {
  const auto tall = [](Control& c) { c.contentHeight = 500; };
  // Arrows along an axis with no room to scroll are refused, as Left is in the tall view. Home and
  // End use the horizontal axis only when it is the only one that scrolls; with both, End goes to
  // 300 - 100 = 200 vertically and leaves scrollX at 60.
  const std::vector<Case> cases = {
      {"vertical",
       {{kS, {0, 0, 200, 100}, -1, tall}},
       {{layout()},
        {focusOn(0)},
        {key(Context::kKeyDown), {handled(true), scrollY(0, 40)}},
        {key(Context::kKeyPageDown), {scrollY(0, 140)}},
        {key(Context::kKeyUp), {scrollY(0, 100)}},
        {key(Context::kKeyPageUp), {scrollY(0, 0)}},
        {key(Context::kKeyUp), {handled(true), scrollY(0, 0), revisionMoved(false)}},
        {key(Context::kKeyEnd), {scrollY(0, 400)}},
        {key(Context::kKeyHome), {scrollY(0, 0)}},
        {key(Context::kKeyLeft), {handled(false)}},
        {key(Context::kKeyEnter), {handled(false)}},
        {key(Context::kKeyDown, false), {handled(true), scrollY(0, 0)}}}},
      {"horizontal",
       {{kS, {0, 0, 200, 100}, -1, [](Control& c) { c.contentWidth = 500; }}},
       {{layout()},
        {focusOn(0)},
        {key(Context::kKeyRight), {scrollX(0, 40)}},
        {key(Context::kKeyEnd), {scrollX(0, 300), scrollY(0, 0)}},
        {key(Context::kKeyLeft), {scrollX(0, 260)}},
        {key(Context::kKeyHome), {scrollX(0, 0)}}}},
      {"both ways: Home and End go up and down",
       {{kS, {0, 0, 200, 100}, -1, [](Control& c) { c.contentWidth = 500, c.contentHeight = 300, c.scrollX = 60; }}},
       {{layout()},
        {focusOn(0)},
        {key(Context::kKeyEnd), {scrollY(0, 200), scrollX(0, 60)}},
        {key(Context::kKeyRight), {scrollX(0, 100)}}}},
  };
  runAll(cases);
}

// Escape is refused while nothing is focused. Otherwise it works on a release as well as on a
// press, and it drops focus, hover and any pointer press together, so the later pointer release
// cannot click.
TEST(ContextKeyboard, EscapeAndUnknownCodes) {
  // The last case disables the slider after the layout pass and runs no other pass, so the control
  // is still focused when the key arrives. The flag has to be read at that moment.
  const std::vector<Case> cases = {
      {"Escape",
       {{kB, {0, 0, 50, 20}}, {kB, {0, 30, 50, 20}}},
       {{layout()},
        {key(Context::kKeyEscape), {handled(false)}},
        {down(5, 5), {focus(0)}},
        {key(Context::kKeyEscape, false), {handled(true), focus(-1), hovered(-1), state(0, 0)}},
        {up(5, 5), {handled(false), actions(0, 0)}},  // the press went with it
        {key(Context::kKeyTab)},
        {key(Context::kKeyEscape), {handled(true), focus(-1)}}}},
      {"codes outside 1 to 15",
       {{kF, {0, 0, 100, 30}}},
       {{layout()},
        {focusOn(0)},
        {key(0), {handled(false), revisionMoved(false)}},
        {key(16), {handled(false)}},
        {key(-3), {handled(false)}},
        {key(1000, false), {handled(false)}}}},
      {"a disabled focus takes no keys",
       {{kSl, {0, 0, 220, 20}}},
       {{layout()},
        {focusOn(0)},
        {call([](Script& s) { s.controls[0].disabled = true; })},
        {key(Context::kKeyRight), {handled(false), value(0, 0)}}}},
  };
  runAll(cases);
}

}  // namespace
