// Fixtures of the controls-context tests and benchmarks: a font with fixed advances, and one
// frame of an editor-like set of about 300 controls, some in nested scroll views.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "dorv/ui/controls/Context.h"
#include "dorv/ui/fonts/Font.h"

namespace dorv::ui::test {

// A font without a glyph source: at text size 16 every printable ASCII character, U+0301 and the
// letters of the emoji sequence woman ZWJ girl are 10 px wide, so caret positions are exact.
inline Font fixedFont() {
  Font font;
  font.firstLayer = 0;
  font.size = 16.0f;
  for (int c = 32; c < 127; ++c) font.cells[size_t(c)] = {0, 0, 10, 16, 10, 0, 0};
  for (std::uint32_t cp : {0x301u, 0x1F469u, 0x200Du, 0x1F467u}) font.cellMap[cp] = {0, 0, 10, 16, 10, 0, 0};
  return font;
}

// 200 buttons and dials in a grid, an outer scroll view of 50 buttons holding an inner one of 47,
// and a text field of 100 letters. A frame is a layout pass, twenty pointer moves and a click
// that places the field's caret.
class ControlsFrame {
 public:
  explicit ControlsFrame(Font font) : font_(std::move(font)) {
    for (int i = 0; i < 200; ++i) {
      add(i % 3 == 0 ? Control::kVerticalDrag : Control::kButton,
          {float(i % 20) * 30, float(i / 20) * 30, 28, 28}, -1);
    }
    const int outer = add(Control::kScrollView, {0, 320, 400, 200}, -1);
    controls_[size_t(outer)].contentHeight = 1200;
    const int inner = add(Control::kScrollView, {0, 600, 400, 300}, outer);
    controls_[size_t(inner)].contentHeight = 900;
    for (int i = 0; i < 50; ++i) add(Control::kButton, {10, 320 + float(i) * 24, 200, 20}, outer);
    for (int i = 0; i < 47; ++i) add(Control::kButton, {10, 600 + float(i) * 20, 200, 18}, inner);
    const int field = add(Control::kTextField, {420, 320, 160, 30}, -1);
    controls_[size_t(field)].text = std::string(100, 'a');
  }

  size_t size() const { return controls_.size(); }

  void layout(Context& context) {
    context.beginLayout(706, 830, font_);
    for (size_t i = 0; i < controls_.size(); ++i) {
      const auto& [rect, parent] = places_[i];
      context.place(controls_[i], rect, parent >= 0 ? &controls_[size_t(parent)] : nullptr);
    }
    context.endLayout();
  }

  void frame(Context& context) {
    layout(context);
    for (int i = 0; i < 20; ++i) context.pointer(Context::kPointerMove, 1, float(i) * 31, float(i) * 41, false);
    context.pointer(Context::kPointerDown, 1, 480, 330, false);  // the caret in the field
    context.pointer(Context::kPointerUp, 1, 480, 330, false);
  }

 private:
  int add(int kind, Rect rect, int parent) {
    controls_.emplace_back(kind, "control");
    places_.push_back({rect, parent});
    return int(controls_.size() - 1);
  }

  Font font_;
  std::deque<Control> controls_;
  std::vector<std::pair<Rect, int>> places_;  // rect and parent index
};

}  // namespace dorv::ui::test
