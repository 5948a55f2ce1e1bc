// Context: the input side of the retained controls (Control.h). It keeps the controls placed for
// the current layout, hover, keyboard focus, pointer presses, drag scrolling and scroll bars, and
// edits text fields with a caret and a selection. It paints nothing: the owner paints each control
// from its fields and stateOf, and repaints when `revision` moves.
//
// Frame: beginLayout, place every visible control (a scroll view before its children; later
// entries lie on top), endLayout; then forward input: pointer, key, insertText.
//
// The context points to controls without owning them: a control must stay alive at the same
// address while it is placed, focused, hovered or pressed. Actions and pointer handlers run inside
// the call that caused them. Owner's thread only. Layout passes, hit tests and caret placement
// allocate nothing once warm (a new font copies it; right-to-left text lays out with allocation).
//
// Pointer gestures (one press at a time; pointer ids pick the press for move, up and cancel):
//
//   event  | state                            | result
//   -------+----------------------------------+-----------------------------------------------
//   down   | a press active                   | refused
//   down   | nothing hit                      | focus cleared, false
//   down   | control hit                      | focus, hover, press; a slider jumps, a text
//          |                                  | field places its caret, a scroll view's bar is
//          |                                  | grabbed within 12 px of its right or bottom edge
//   move   | press inside a scroll view       | more than 5 px of travel on a scrollable axis
//          | (drag scrolls, or the view       | scrolls and the press can no longer click; a
//          | itself)                          | slider (across) or vertical drag (up and down)
//          |                                  | keeps the gesture instead
//   move   | press, not scrolling             | slider follows, vertical drag changes by travel,
//          |                                  | text field selects, pointer handler runs
//   up     | press                            | a button or toggle released over itself clicks
//   cancel | press                            | press dropped, nothing clicks
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dorv/ui/text/CanvasText.h"
#include "dorv/ui/controls/Control.h"
#include "dorv/ui/fonts/Font.h"
#include "dorv/ui/canvas/Rect.h"

namespace dorv::ui {

// One control placed in the current layout pass.
struct PlacedControl {
  Control* control = nullptr;
  Rect rect;                 // after the enclosing scroll offsets
  Rect clip;                 // the visible area of its parent, or the view
  Control* parent = nullptr;  // its scroll view, or null
};

class Context {
 public:
  // Pointer event types.
  static constexpr int kPointerDown = 0;
  static constexpr int kPointerMove = 1;
  static constexpr int kPointerUp = 2;
  static constexpr int kPointerCancel = 3;

  // Key codes.
  static constexpr int kKeyTab = 1;
  static constexpr int kKeyEnter = 2;
  static constexpr int kKeySpace = 3;
  static constexpr int kKeyEscape = 4;
  static constexpr int kKeyLeft = 5;
  static constexpr int kKeyRight = 6;
  static constexpr int kKeyUp = 7;
  static constexpr int kKeyDown = 8;
  static constexpr int kKeyHome = 9;
  static constexpr int kKeyEnd = 10;
  static constexpr int kKeyBackspace = 11;
  static constexpr int kKeyDelete = 12;
  static constexpr int kKeySelectAll = 13;  // A with ctrl
  static constexpr int kKeyPageUp = 14;
  static constexpr int kKeyPageDown = 15;

  // stateOf bits.
  static constexpr int kHovered = 1;
  static constexpr int kFocused = 2;  // focused, with the focus shown
  static constexpr int kPressed = 4;
  static constexpr int kDisabled = 8;  // also: not placed in this pass

  Context();

  // Moves on every change that alters how a control is painted (focus, hover, presses, values,
  // text, caret, scrolling) and on every activation.
  std::uint64_t revision = 0;
  float sliderInset = 10.0f;         // pixels at each end of a slider's track outside the values
  float verticalDragRange = 160.0f;  // pointer travel for a vertical drag's full range
  float minimumThumb = 24.0f;        // scroll-bar thumb, pixels

  // Layout pass. The font lays out text-field text; it is copied when it changed.
  void beginLayout(float width, float height, const Font& font);
  // Places a control for this pass, shifted by the offsets of its chain of scroll views. A control
  // whose parent was not placed in this pass is not placed.
  void place(Control& control, Rect rect, Control* parentScrollView = nullptr);
  // Drops focus, hover and presses of controls not placed again or now disabled.
  void endLayout();

  const std::vector<PlacedControl>& placed() const { return placed_; }
  const Rect& view() const { return view_; }
  Control* focused() const { return focused_; }
  Control* hovered() const { return hovered_; }
  bool focusVisible() const { return focusVisible_; }

  // Moves the keyboard focus; a control not placed or disabled is refused.
  void focus(Control* control);
  // The topmost enabled control whose visible area holds the point, or null.
  Control* controlAt(float x, float y) const;
  // kHovered | kFocused | kPressed | kDisabled; kDisabled alone when not placed in this pass.
  int stateOf(const Control& control) const;
  // A click: flips a toggle, moves the revision and runs the action (nothing when disabled).
  void activate(Control& control);

  // type kPointerDown, kPointerMove, kPointerUp or kPointerCancel; dragScrolls lets a press
  // inside a scroll view scroll it. False when refused (a position that is not finite, a second
  // press, an id without a press) or, for a move without a press, when nothing is under it.
  bool pointer(int type, int pointerId, float x, float y, bool dragScrolls);
  // code 1..15 (see the key codes), the key going down or up, and the modifiers. Tab moves the
  // focus in placement order (shift: backwards, wrapping) and scrolls it into view; the other keys
  // act on the focused control: Escape drops the focus, Enter and Space held on a button or toggle
  // click on release, arrows, Home and End step values, move the caret by grapheme cluster along
  // the text's direction (shift selects) and scroll views, Backspace and Delete edit, ctrl+A
  // selects all. False for keys the focused control ignores and for other codes.
  bool key(int code, bool down, bool shift, bool ctrl);
  // Typed text for the focused text field, replacing its selection; control bytes are dropped and
  // a text that would pass Control::kMaxTextBytes is dropped whole (an edit of a longer text set
  // by the owner is kept when it does not grow it). True when a text field is focused.
  bool insertText(std::string_view text);

  // Scroll offsets of a placed scroll view, clamped to its content.
  void setScrollY(Control& view, float y);
  void setScrollX(Control& view, float x);
  // Forgets every press and the hovered control.
  void cancelPointers();

 private:
  struct Press {
    int pointerId = 0;
    Control* pressed = nullptr;  // null once the gesture turned into scrolling
    Control* scrollTarget = nullptr;
    Control* under = nullptr;  // the control under the pointer
    float startX = 0.0f, startY = 0.0f;
    float scrollYAtStart = 0.0f, scrollXAtStart = 0.0f;
    float valueAtPress = 0.0f;
    bool verticalBar = false, horizontalBar = false;  // grabbed scroll bars
  };

  // The entry of a control in this pass (its last placement), or -1. findPlaced compares
  // addresses only, for controls that may be gone.
  std::ptrdiff_t indexOf(const Control& control) const;
  std::ptrdiff_t findPlaced(const Control* control) const;
  std::ptrdiff_t hitTest(float x, float y) const;
  Press* pressOf(int pointerId);
  void pointerDown(int pointerId, std::size_t hit, float x, float y, bool dragScrolls);
  void pointerMove(Press& press, float x, float y);
  void dragVertical(Control& control, const Press& press, float y);
  void setSliderFromX(Control& slider, float x);
  void setScroll(Control& view, bool horizontal, float to);

  // Replaces the selection as typing does: kept within the byte limit, caret after the new text,
  // action run.
  void replaceSelection(Control& field, std::string_view with);
  // The start of the grapheme cluster an offset falls in (the offset itself at a boundary), within
  // the text.
  static std::uint32_t clusterStart(std::string_view text, std::uint32_t offset);
  // Keeps caret and anchor within the text, each snapped back to the start of its cluster.
  static void clampSelection(Control& field);
  void layoutField(const Control& field);
  std::uint32_t caretFromX(const PlacedControl& entry, float x);
  float caretX(const Control& field);
  void scrollCaretIntoView(Control& field);
  void moveCaret(Control& field, std::uint32_t caret, bool keepAnchor);

  bool keyTab(bool shift);
  bool keyButton(Control& control, int code, bool down);
  bool keyValue(Control& control, int code);
  bool keyTextField(Control& field, int code, bool shift, bool ctrl);
  bool keyScrollView(Control& view, int code);
  // Scrolls the chain of scroll views around an entry until it shows, moving the placed entries
  // inside each view that moved.
  void scrollIntoView(std::size_t entry);
  void shiftContents(std::size_t view, float dx, float dy);

  std::vector<PlacedControl> placed_;
  std::vector<std::int32_t> parentIndex_;  // of each placed entry: its parent's entry, or -1
  Rect view_;
  Font font_;
  const Font* fontSource_ = nullptr;
  Control* focused_ = nullptr;
  Control* hovered_ = nullptr;
  bool focusVisible_ = false;
  bool keyboardPress_ = false;
  std::vector<Press> presses_;
  TextLine line_;             // text-field layout scratch
  std::string filtered_;      // insertText scratch
};

}  // namespace dorv::ui
