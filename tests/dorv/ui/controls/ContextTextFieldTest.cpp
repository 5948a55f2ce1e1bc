// Text fields of the controls context: typed text (control bytes, the byte limit, selections),
// the caret placed and dragged by the pointer, cluster snapping, keeping the caret in view, and a
// right-to-left field in a real font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContextScript.h"
#include "dorv/ui/FontTestFiles.h"
#include "dorv/ui/text/CanvasText.h"

namespace {

using namespace dorv::ui;
using namespace dorv::ui::script;

// A field at the origin, 200 wide: its text starts at x 10, 10 px a letter in the fixed font.
ControlRow field(std::string text, int caretAt = -1, int anchorAt = -1, float width = 200) {
  return {kF, {0, 0, width, 30}, -1, [=](Control& c) {
            c.text = text;
            c.caret = std::uint32_t(caretAt < 0 ? text.size() : size_t(caretAt));
            c.anchor = std::uint32_t(anchorAt < 0 ? c.caret : std::uint32_t(anchorAt));
          }};
}
// Focuses control 0 without moving its caret.
Event focusFirst() {
  return call([](Script& s) { s.context.focus(&s.controls[0]); });
}

TEST(ContextTextField, TypedText) {
  const std::string full(4090, 'x');
  const std::vector<Case> cases = {
      {"5 bytes fit in 4,090, 10 more are dropped whole",
       {field(full)},
       {{layout()},
        {focusFirst()},
        {type("12345"), {handled(true), text(0, full + "12345"), caret(0, 4095), actions(0, 1)}},
        {type("abcdefghij"), {handled(true), text(0, full + "12345"), caret(0, 4095), actions(0, 1)}},
        {type("z"), {handled(true), caret(0, 4096), actions(0, 2)}},
        {type("z"), {handled(true), caret(0, 4096), actions(0, 2)}}}},
      {"control bytes are dropped",
       {field("ac", 1)},
       {{layout()},
        {focusFirst()},
        {type("\tb\x7f\n"), {text(0, "abc"), caret(0, 2), anchor(0, 2), actions(0, 1)}},
        {type("\r\x01"), {handled(true), text(0, "abc"), actions(0, 1)}},  // nothing to change
        {type(""), {handled(true), actions(0, 1)}}}},
      {"a selection is replaced, also by nothing but control bytes",
       {field("hello", 1, 4)},
       {{layout()},
        {focusFirst()},
        {type("EY"), {text(0, "hEYo"), caret(0, 3), anchor(0, 3), actions(0, 1)}},
        {call([](Script& s) { s.controls[0].anchor = 1; })},
        {type("\x1b"), {text(0, "ho"), caret(0, 1), anchor(0, 1), actions(0, 2)}}}},
      {"a selection past the text or inside a cluster is clamped first",
       {field("e\xCC\x81x", 2, 99)},  // caret inside e + U+0301
       {{layout()},
        {focusFirst()},
        {type("-"), {text(0, "-"), caret(0, 1), actions(0, 1)}}}},
      {"an over-long text may still shrink",
       {field(std::string(5000, 'y'), 5000, 4990)},
       {{layout()},
        {focusFirst()},
        {type("ab"), {caret(0, 4992), actions(0, 1)}},
        {type("c"), {caret(0, 4992), actions(0, 1)}}}},
      {"only a focused, enabled text field takes text",
       {field("a"), {kB, {0, 40, 100, 30}}},
       {{layout()},
        {type("b"), {handled(false), text(0, "a")}},
        {call([](Script& s) { s.context.focus(&s.controls[1]); })},
        {type("b"), {handled(false), text(0, "a")}},
        {focusFirst()},
        {call([](Script& s) { s.controls[0].disabled = true; })},
        {type("b"), {handled(false), text(0, "a")}}}},
  };
  runAll(cases);
}

TEST(ContextTextField, PointerPlacesAndDragsTheCaret) {
  const std::vector<Case> cases = {
      {"click and drag select",
       {field("hello", 0)},
       {{layout()},
        {down(10 + 23, 15), {handled(true), focus(0), caret(0, 2), anchor(0, 2), actions(0, 0)}},
        {move(10 + 41, 5), {caret(0, 4), anchor(0, 2), revisionMoved(true)}},
        {move(10 + 42, 5), {caret(0, 4), revisionMoved(false)}},
        {move(500, 5), {caret(0, 5), anchor(0, 2)}},
        {move(-500, 5), {caret(0, 0), anchor(0, 2)}},
        {up(-500, 5), {caret(0, 0), anchor(0, 2), actions(0, 0)}}}},
      {"a click inside a cluster snaps to its start",
       {field("e\xCC\x81x", 0)},  // glyphs e, U+0301, x at 0, 10, 20
       {{layout()},
        {down(10 + 14, 15), {caret(0, 0)}},  // the first half of the accent: its own offset 1
        {up(10 + 14, 15)},
        {down(10 + 16, 15), {caret(0, 3)}},
        {up(10 + 16, 15)}}},
      {"the text scroll is part of the position",
       {field(std::string(40, 'a'), 0, -1, 100)},
       {{layout()},
        {focusFirst()},
        {key(Context::kKeyEnd), {caret(0, 40), textScroll(0, 400 - 76)}},
        {down(10 + 6, 15), {caret(0, 33)}}}},  // 324 + 6 px into the text
  };
  runAll(cases);
}

TEST(ContextTextField, TheCaretStaysWithinTheFieldLessInsetAnd14) {
  // 100 wide, inset 10: the caret may sit at most 76 px past the text scroll.
  const std::vector<Case> cases = {
      {"typing, moving back and forth",
       {field("", 0, -1, 100)},
       {{layout()},
        {focusFirst()},
        {type("abcdefg"), {textScroll(0, 0)}},  // caret at 70
        {type("h"), {textScroll(0, 4)}},        // 80
        {type("ij"), {textScroll(0, 24)}},      // 100
        {key(Context::kKeyLeft), {textScroll(0, 24)}},
        {key(Context::kKeyHome), {textScroll(0, 0)}},
        {key(Context::kKeyEnd), {textScroll(0, 24)}},
        {key(Context::kKeyBackspace), {textScroll(0, 24)}},  // a shorter text keeps its scroll
        {key(Context::kKeyEscape), {focus(-1), textScroll(0, 0)}}}},
      {"losing the focus scrolls back",
       {field("abcdefghijklmnop", -1, -1, 100), {kB, {0, 40, 100, 30}}},
       {{layout()},
        {focusFirst(), {textScroll(0, 160 - 76)}},
        {down(5, 50), {focus(1), textScroll(0, 0)}}}},
      {"a field narrower than its inset and room still shows a pixel",
       {field("abc", -1, -1, 20)},
       {{layout()},
        {focusFirst(), {textScroll(0, 29)}}}},
  };
  runAll(cases);
}

TEST(ContextTextField, RightToLeftFieldInDejaVuSans) {
  test::fixShapingLanguage();
  const std::vector<uint8_t> bytes = test::dejaVuSans();
  ASSERT_FALSE(bytes.empty());
  const Font font = test::mustLoad(bytes);
  const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D";  // shalom: four letters of two bytes
  TextStyle style;
  style.size = 16;
  TextLine line;
  layoutStyledText(hebrew, font, style, line);
  ASSERT_GT(line.width, 20.0f);
  const float right = 10 + line.width;  // the text's start is at its right end

  const std::vector<Case> cases = {
      {"clicks map from the right, keys move along the text",
       {field(hebrew, 0, -1, 300)},
       {{layout()},
        {down(right - 1, 15), {caret(0, 0)}},
        {up(right - 1, 15)},
        {down(11, 15), {caret(0, 8)}},
        {up(11, 15)},
        {key(Context::kKeyRight), {caret(0, 6), anchor(0, 6)}},  // right is backward
        {key(Context::kKeyLeft), {caret(0, 8)}},
        {key(Context::kKeyHome), {caret(0, 0)}},
        {key(Context::kKeyLeft), {caret(0, 2)}},
        {key(Context::kKeyLeft, true, true), {caret(0, 4), anchor(0, 2)}},
        {key(Context::kKeyRight), {caret(0, 2), anchor(0, 2)}}}},  // to the selection's start
  };
  runAll(cases, font);
}

}  // namespace
