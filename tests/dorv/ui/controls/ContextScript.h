// Scripted input for the controls context: a case places controls, then runs events (layout
// passes, pointer, keys, typed text), checking the context and the controls after each one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ControlsFrame.h"
#include "dorv/ui/controls/Context.h"
#include "dorv/ui/fonts/Font.h"

namespace dorv::ui::script {

using test::fixedFont;

// Short names for the tables.
constexpr int kB = Control::kButton;
constexpr int kT = Control::kToggle;
constexpr int kSl = Control::kSlider;
constexpr int kF = Control::kTextField;
constexpr int kS = Control::kScrollView;
constexpr int kV = Control::kVerticalDrag;

// One control of a case. Its position in Case::controls is the index that `parent` and the
// expectations use. Layout passes go through the rows in order, so a scroll view listed before its
// children is also placed before them.
struct ControlRow {
  int kind = Control::kButton;
  Rect rect;
  int parent = -1;                         // index of its scroll view in the case, or -1
  // Runs once, while the Script is built and before it installs its counting action, so an
  // `action` set here is replaced.
  std::function<void(Control&)> setup = {};  // fields beyond the defaults
};

class Script;

// One flat record serves every kind of event: `type` decides which fields Script::run reads, and
// the rest keep their defaults. A default Event is a layout pass, which is why layout() can return
// {}.
struct Event {
  enum Type { kLayout, kPointer, kKey, kText, kCall } type = kLayout;
  int pointerType = 0, pointerId = 0;
  float x = 0.0f, y = 0.0f;
  bool dragScrolls = false;
  int code = 0;
  bool down = true, shift = false, ctrl = false;
  std::string text;
  std::function<void(Script&)> call;
};

inline Event layout() { return {}; }
inline Event pointerEvent(int type, int id, float x, float y, bool dragScrolls) {
  Event e;
  e.type = Event::kPointer;
  e.pointerType = type, e.pointerId = id, e.x = x, e.y = y, e.dragScrolls = dragScrolls;
  return e;
}
// The default id is the same in down, move, up and cancel, so a case with one pointer can leave it
// out. A second pointer needs its own id in each of its events.
inline Event down(float x, float y, bool dragScrolls = false, int id = 1) {
  return pointerEvent(Context::kPointerDown, id, x, y, dragScrolls);
}
inline Event move(float x, float y, int id = 1) { return pointerEvent(Context::kPointerMove, id, x, y, false); }
inline Event up(float x, float y, int id = 1) { return pointerEvent(Context::kPointerUp, id, x, y, false); }
inline Event cancel(int id = 1) { return pointerEvent(Context::kPointerCancel, id, 0.0f, 0.0f, false); }
inline Event key(int code, bool down = true, bool shift = false, bool ctrl = false) {
  Event e;
  e.type = Event::kKey;
  e.code = code, e.down = down, e.shift = shift, e.ctrl = ctrl;
  return e;
}
// The whole string goes to the context in one insertText call, so a step is a single insertion
// however long the text is.
inline Event type(std::string text) {
  Event e;
  e.type = Event::kText;
  e.text = std::move(text);
  return e;
}
// `f` receives the running Script and may change its controls, hidden flags or context between
// events. The expectations of the same step are checked after it returns.
inline Event call(std::function<void(Script&)> f) {
  Event e;
  e.type = Event::kCall;
  e.call = std::move(f);
  return e;
}

// One expectation after an event; `control` is an index in the case's controls.
struct Expect {
  // kValue and kScrollY both read Control::value; the separate names only tell the reader of a
  // table what the number means there.
  enum What {
    kHandled, kValue, kOn, kText, kCaret, kAnchor, kScrollY, kScrollX, kTextScroll, kFocus, kHovered,
    kState, kActions, kRevisionMoved, kRectX, kRectY, kClipY, kClipHeight
  } what;
  // For kFocus and kHovered, -1 is itself the expected answer, meaning none. kHandled and
  // kRevisionMoved ignore it, while the other kinds use the control or its counter and need a
  // valid index.
  int control = -1;
  double number = 0.0;
  std::string text = {};
};

inline Expect handled(bool yes) { return {Expect::kHandled, -1, yes ? 1.0 : 0.0}; }
inline Expect value(int c, double v) { return {Expect::kValue, c, v}; }
inline Expect on(int c, bool yes) { return {Expect::kOn, c, yes ? 1.0 : 0.0}; }
inline Expect text(int c, std::string t) { return {Expect::kText, c, 0.0, std::move(t)}; }
inline Expect caret(int c, int at) { return {Expect::kCaret, c, double(at)}; }
inline Expect anchor(int c, int at) { return {Expect::kAnchor, c, double(at)}; }
// caret and anchor together
inline std::vector<Expect> selection(int c, int caretAt, int anchorAt) {
  return {caret(c, caretAt), anchor(c, anchorAt)};
}
inline Expect scrollY(int c, double v) { return {Expect::kScrollY, c, v}; }
inline Expect scrollX(int c, double v) { return {Expect::kScrollX, c, v}; }
inline Expect textScroll(int c, double v) { return {Expect::kTextScroll, c, v}; }
inline Expect focus(int c) { return {Expect::kFocus, c}; }  // -1: nothing focused
inline Expect hovered(int c) { return {Expect::kHovered, c}; }
// The state is compared as a whole, so `bits` must contain all the bits expected to be set, not
// just the interesting one.
inline Expect state(int c, int bits) { return {Expect::kState, c, double(bits)}; }
inline Expect actions(int c, int calls) { return {Expect::kActions, c, double(calls)}; }  // so far
// Compares the revision with its value just before this step's event, not with the start of the
// case.
inline Expect revisionMoved(bool yes) { return {Expect::kRevisionMoved, -1, yes ? 1.0 : 0.0}; }
inline Expect rectX(int c, double x) { return {Expect::kRectX, c, x}; }
inline Expect rectY(int c, double y) { return {Expect::kRectY, c, y}; }
inline Expect clipY(int c, double y) { return {Expect::kClipY, c, y}; }
inline Expect clipHeight(int c, double h) { return {Expect::kClipHeight, c, h}; }

// The constructors are implicit so that a table can write {layout()} or {down(5, 5), {focus(0)}}
// as a step.
struct Step {
  Step(Event event, std::vector<Expect> expect = {}) : event(std::move(event)), expect(std::move(expect)) {}
  // Joins two lists, so that the pair from selection() can stand beside other expectations in one
  // step.
  Step(Event event, std::vector<Expect> expect, const std::vector<Expect>& more)
      : event(std::move(event)), expect(std::move(expect)) {
    // `this->` is needed: the plain name is the parameter, which has already been moved from.
    this->expect.insert(this->expect.end(), more.begin(), more.end());
  }
  Event event;
  std::vector<Expect> expect;
};

// Steps build on each other, since the controls and the context keep their state from one to the
// next.
struct Case {
  std::string name;
  std::vector<ControlRow> controls;
  std::vector<Step> steps;
  float width = 400.0f, height = 300.0f;
};

// The live state of one case. Each control's action captures `this`, so a copied Script would go
// on counting in the original; build it in place and leave it there.
class Script {
 public:
  Script(const Case& c, const Font& font) : case_(c), font_(font) {
    for (const ControlRow& row : c.controls) {
      // The size is read before the control is added, so the first is "control 0" and each number
      // equals the index.
      Control& control = controls.emplace_back(row.kind, "control " + std::to_string(controls.size()));
      const size_t index = controls.size() - 1;
      actionCalls.push_back(0);
      hidden.push_back(false);
      if (row.setup) row.setup(control);
      // Captures the index rather than a pointer to the counter, because actionCalls may
      // reallocate as later rows are added.
      control.action = [this, index] { ++actionCalls[index]; };
    }
  }

  // Rects come from the case's rows, so each pass starts from the same input whatever scrolling
  // has done to the placed entries.
  void layoutPass() {
    context.beginLayout(case_.width, case_.height, font_);
    for (size_t i = 0; i < controls.size(); ++i) {
      // Skipping keeps the control object and its index, so expectations can still name a control
      // that is not placed.
      if (hidden[i]) continue;
      const ControlRow& row = case_.controls[i];
      context.place(controls[i], row.rect, row.parent >= 0 ? &controls[size_t(row.parent)] : nullptr);
    }
    context.endLayout();
  }

  // Gives -1 for null and also for a control that is not one of this case's.
  int indexOf(const Control* c) const {
    for (size_t i = 0; i < controls.size(); ++i) {
      if (&controls[i] == c) return int(i);
    }
    return -1;
  }

  // Searches from the back, so the last entry wins if a control has several. Returns null for a
  // control that was not placed.
  const PlacedControl* entryOf(int i) const {
    const auto& placed = context.placed();
    const auto it = std::find_if(placed.rbegin(), placed.rend(),
                                 [&](const PlacedControl& e) { return e.control == &controls[size_t(i)]; });
    return it == placed.rend() ? nullptr : &*it;
  }

  // Runs every step, reporting failures with the case name and step number.
  void run() {
    for (size_t s = 0; s < case_.steps.size(); ++s) {
      SCOPED_TRACE(case_.name + ", step " + std::to_string(s + 1));
      const Step& step = case_.steps[s];
      const std::uint64_t before = context.revision;
      // Layout and call events report nothing and leave this true, so handled() tells something
      // only after pointer, key and text events.
      bool result = true;
      switch (step.event.type) {
        case Event::kLayout:
          layoutPass();
          break;
        case Event::kPointer:
          result = context.pointer(step.event.pointerType, step.event.pointerId, step.event.x, step.event.y,
                                   step.event.dragScrolls);
          break;
        case Event::kKey:
          result = context.key(step.event.code, step.event.down, step.event.shift, step.event.ctrl);
          break;
        case Event::kText:
          result = context.insertText(step.event.text);
          break;
        case Event::kCall:
          step.event.call(*this);
          break;
      }
      for (const Expect& e : step.expect) check(e, result, context.revision != before);
    }
  }

  Context context;
  // A deque does not move its elements when it grows at the back, so the addresses that identify
  // controls to the context stay valid.
  std::deque<Control> controls;
  std::vector<int> actionCalls;
  std::vector<bool> hidden;  // left out of the layout passes

 private:
  void check(const Expect& e, bool result, bool moved) {
    // The tolerance is absolute up to 1 and relative above it: 1e-6 for an expected 0, but
    // 0.000324 for 324, which leaves room for float rounding.
    const auto near = [&](double actual) {
      EXPECT_NEAR(actual, e.number, 1e-6 * std::max(1.0, std::abs(e.number))) << "what " << e.what;
    };
    Control* const c = e.control >= 0 ? &controls[size_t(e.control)] : nullptr;
    const PlacedControl* entry = e.control >= 0 ? entryOf(e.control) : nullptr;
    switch (e.what) {
      case Expect::kHandled: EXPECT_EQ(result, e.number != 0.0) << "handled"; break;
      case Expect::kValue: near(c->value); break;
      case Expect::kOn: EXPECT_EQ(c->on, e.number != 0.0) << "on"; break;
      case Expect::kText: EXPECT_EQ(c->text, e.text); break;
      case Expect::kCaret: EXPECT_EQ(double(c->caret), e.number) << "caret"; break;
      case Expect::kAnchor: EXPECT_EQ(double(c->anchor), e.number) << "anchor"; break;
      case Expect::kScrollY: near(c->value); break;
      case Expect::kScrollX: near(c->scrollX); break;
      case Expect::kTextScroll: near(c->textScroll); break;
      case Expect::kFocus: EXPECT_EQ(indexOf(context.focused()), e.control) << "focus"; break;
      case Expect::kHovered: EXPECT_EQ(indexOf(context.hovered()), e.control) << "hovered"; break;
      case Expect::kState: EXPECT_EQ(context.stateOf(*c), int(e.number)) << "state"; break;
      case Expect::kActions: EXPECT_EQ(actionCalls[size_t(e.control)], int(e.number)) << "actions"; break;
      case Expect::kRevisionMoved: EXPECT_EQ(moved, e.number != 0.0) << "revision moved"; break;
      // ASSERT_NE returns from check() alone, so a control without an entry fails this expectation
      // and the step's others still run.
      case Expect::kRectX: ASSERT_NE(entry, nullptr); near(entry->rect.x); break;
      case Expect::kRectY: ASSERT_NE(entry, nullptr); near(entry->rect.y); break;
      case Expect::kClipY: ASSERT_NE(entry, nullptr); near(entry->clip.y); break;
      case Expect::kClipHeight: ASSERT_NE(entry, nullptr); near(entry->clip.height); break;
    }
  }

  // A reference, so the case must outlive the Script; the font is copied.
  const Case& case_;
  Font font_;
};

// Each case gets a new Script, so no focus, text or action count carries over from the one before.
inline void run(const Case& c, const Font& font = fixedFont()) {
  Script script(c, font);
  script.run();
}

inline void runAll(const std::vector<Case>& cases, const Font& font = fixedFont()) {
  for (const Case& c : cases) run(c, font);
}

}  // namespace dorv::ui::script
