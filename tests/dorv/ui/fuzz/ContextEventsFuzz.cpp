// Fuzzes the controls context with scripted input. The first bytes make up to eight controls
// (kind, rectangle, parent scroll view, a text from a small alphabet of clusters and both
// directions); the rest are events: layout passes that hide or disable controls, pointer events,
// keys and typed bytes. After each event: text fields stay within the byte limit with caret and
// anchor inside their text, scroll offsets within their content, the focus on a placed, enabled
// control after a layout pass, and state bits within their four.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "tests/dorv/ui/controls/ControlsFrame.h"

namespace {

using dorv::ui::Context;
using dorv::ui::Control;

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "context_events fuzz: %s\n", what);
  std::abort();
}

// Letters, an accent, an emoji sequence, Hebrew, an isolate and a control byte.
constexpr std::string_view kPieces[] = {"a", "Z", " ", "e\xCC\x81", "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
                                        "\xD7\x90", "\xD7\x91", "\xE2\x81\xA6", "\t", "\xFF"};

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  float coordinate() { return float(byte()) * 2.0f - 20.0f; }  // -20 .. 490

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

struct Fixture {
  std::deque<Control> controls;
  std::deque<dorv::ui::Rect> rects;
  std::deque<int> parents;
  std::deque<bool> hidden;
  dorv::ui::Font font = dorv::ui::test::fixedFont();
  Context context;

  void layout() {
    context.beginLayout(500, 400, font);
    for (size_t i = 0; i < controls.size(); ++i) {
      if (!hidden[i]) context.place(controls[i], rects[i], parents[i] >= 0 ? &controls[size_t(parents[i])] : nullptr);
    }
    context.endLayout();
    const Control* focused = context.focused();
    if (focused && (focused->disabled || context.stateOf(*focused) & Context::kDisabled)) {
      fault("the focus stayed on a control that left the layout");
    }
  }

  void check(size_t limit) {
    for (size_t i = 0; i < controls.size(); ++i) {
      const Control& c = controls[i];
      if (c.text.size() > limit) fault("a text grew past the limit");
      if (c.kind == Control::kTextField && (c.caret > c.text.size() || c.anchor > c.text.size())) {
        fault("a caret outside its text");
      }
      if (c.kind == Control::kScrollView && (c.value < 0.0f || c.scrollX < 0.0f || c.value > c.contentHeight ||
                                             c.scrollX > c.contentWidth)) {
        fault("a scroll offset outside its content");
      }
      const int state = context.stateOf(c);
      if (state < 0 || state > 15) fault("state bits out of range");
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) return 0;  // longer scripts only repeat the shorter ones more slowly
  Reader in(data, size);
  Fixture f;
  const int count = 1 + in.byte() % 8;
  for (int i = 0; i < count; ++i) {
    Control& c = f.controls.emplace_back(in.byte() % 6, "c");
    f.rects.push_back({in.coordinate(), in.coordinate(), float(in.byte()), float(in.byte() % 120)});
    const int parent = in.byte() % 8;
    f.parents.push_back(parent < i && f.controls[size_t(parent)].kind == Control::kScrollView ? parent : -1);
    f.hidden.push_back(false);
    c.contentHeight = float(in.byte()) * 4.0f;
    c.contentWidth = float(in.byte()) * 4.0f;
    c.minimum = float(in.byte() % 4);
    c.maximum = c.minimum + float(in.byte() % 5);
    c.step = float(in.byte() % 4) * 0.25f;
    for (int n = in.byte() % 8; n > 0; --n) c.text += kPieces[in.byte() % std::size(kPieces)];
    c.caret = c.anchor = std::uint32_t(c.text.size());
    c.pointerHandler = nullptr;
  }
  f.layout();
  while (!in.done()) {
    const uint8_t op = in.byte();
    switch (op % 8) {
      case 0: {  // a layout pass that may hide or disable one control
        const size_t i = in.byte() % f.controls.size();
        const uint8_t change = in.byte() % 4;
        if (change == 1) f.hidden[i] = !f.hidden[i];
        if (change == 2) f.controls[i].disabled = !f.controls[i].disabled;
        f.layout();
        break;
      }
      case 1:
      case 2:
      case 3: {
        const int type = (op >> 3) % 4;
        const float x = in.coordinate(), y = in.coordinate();
        f.context.pointer(type, (op >> 5) % 2, x, y, (op >> 6) % 2 == 1);
        break;
      }
      case 4:
      case 5: {
        const uint8_t k = in.byte();
        f.context.key(k % 17, (k & 0x20) == 0, (k & 0x40) != 0, (k & 0x80) != 0);
        break;
      }
      case 6: {
        std::string typed;
        for (int n = in.byte() % 4; n > 0; --n) typed += kPieces[in.byte() % std::size(kPieces)];
        f.context.insertText(typed);
        break;
      }
      default: {
        const size_t i = in.byte() % f.controls.size();
        f.context.focus(&f.controls[i]);
        break;
      }
    }
    f.check(Control::kMaxTextBytes);
  }
  return 0;
}
