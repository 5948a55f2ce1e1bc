// Control: one retained UI control (button, toggle, slider, text field, scroll view or
// vertical-drag value). The owner keeps it for its whole life, places it on every layout pass of
// a dorv::ui::Context and paints it from these fields and Context::stateOf; the context changes
// value, on, text, caret, anchor and the scroll fields in response to input. Owner's thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "dorv/ui/canvas/Rect.h"

namespace dorv::ui {

class Context;

struct Control {
  static constexpr int kButton = 0;
  static constexpr int kToggle = 1;
  static constexpr int kSlider = 2;         // horizontal
  static constexpr int kTextField = 3;      // single line
  static constexpr int kScrollView = 4;
  static constexpr int kVerticalDrag = 5;   // a value dragged up and down (a dial)

  // Text fields hold at most this many bytes after an insertion.
  static constexpr std::size_t kMaxTextBytes = 4096;

  Control(int kind, std::string label) : kind(kind), label(std::move(label)) {}

  int kind;
  std::string label;          // caption, painted by the owner
  std::string inspectorName;  // the name a layout inspector shows instead of label when set
  std::string hint;           // a further text for the owner
  bool disabled = false;      // never hit, focused, pressed or changed
  bool on = false;            // a toggle's state
  float value = 0.0f;         // slider and vertical-drag value; a scroll view's vertical offset
  float minimum = 0.0f;
  float maximum = 100.0f;
  float step = 1.0f;           // value grid; 0 or less counts as 1
  float contentHeight = 0.0f;  // scroll view
  float contentWidth = 0.0f;   // scroll view
  float scrollX = 0.0f;        // scroll view: horizontal offset
  std::string text;            // text field, UTF-8
  std::uint32_t caret = 0;     // byte offset: the moving end of the selection
  std::uint32_t anchor = 0;    // byte offset: the fixed end (equal to caret: no selection)
  float textScroll = 0.0f;     // text field: horizontal scroll of the text
  float textInset = 10.0f;     // text field: text start from the left edge
  float textSize = 16.0f;      // text field: font size
  std::function<void()> action;  // on activation and on every value or text change
  // With the pointer position: true on the press, false on each move while pressed.
  std::function<void(Point, bool)> pointerHandler;

 private:
  friend class Context;
  // The context's last placement of this control, checked against its placed list before use.
  std::uint32_t placedIndex_ = std::numeric_limits<std::uint32_t>::max();
};

}  // namespace dorv::ui
