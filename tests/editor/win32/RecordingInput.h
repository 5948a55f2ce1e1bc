// A stand-in for the editor behind a window: records each call the window makes as one line of
// text and answers with the values a test sets.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "editor/win32/WindowInput.h"

namespace plimbtest {

// Forms one shared log of input calls, so a test can compare what arrived and in which order
// across pointer, key, text and size events. Overrides with numeric arguments go through record;
// texts go through hex, so every byte is visible. The yes/no answers come from the public flags,
// which a test may change between events. isEditingText and redrawPending answer without logging,
// so asking them does not disturb an expected list.
class RecordingInput : public editor::WindowInput {
public:
  bool takesKeys = false;
  bool takesText = true;
  bool wantsCharacters = false;
  bool editing = false;
  bool usesDoubleClick = false;
  bool usesRightClick = true;
  bool usesWheel = true;
  bool redraw = false;
  mutable std::vector<std::string> calls;  // wantsText is const

  // Each byte of a text as two hex digits, for readable expectations.
  static std::string hex(const std::string& bytes) {
    std::string out;
    char digits[4];
    for (unsigned char c : bytes) {
      // The first byte gets no leading space: "Pr" gives "50 72". Four chars hold the space, two
      // digits and the terminator; the unsigned loop variable keeps 0xC3 from widening to
      // FFFFFFC3.
      std::snprintf(digits, sizeof digits, out.empty() ? "%02X" : " %02X", c);
      out += digits;
    }
    return out;
  }

  void pointer(int type, double x, double y, int modifiers) override {
    record("pointer(%d, %g, %g, %d)", type, x, y, modifiers);
  }
  bool doubleClick(double x, double y) override {
    record("doubleClick(%g, %g)", x, y);
    return usesDoubleClick;
  }
  bool rightClick(float x, float y, int windowX, int windowY) override {
    record("rightClick(%g, %g, %d, %d)", x, y, windowX, windowY);
    return usesRightClick;
  }
  bool wheel(float x, float y, float delta, int modifiers) override {
    record("wheel(%g, %g, %g, %d)", x, y, delta, modifiers);
    return usesWheel;
  }
  void pointerLeft() override { calls.push_back("pointerLeft"); }
  bool key(int code, bool down, int modifiers) override {
    record("key(%d, %s, %d)", code, down ? "down" : "up", modifiers);
    return takesKeys;
  }
  bool text(const std::string& utf8) override {
    calls.push_back("text(" + hex(utf8) + ")");
    return takesText;
  }
  bool wantsText(const std::string& character) const override {
    calls.push_back("wantsText(" + hex(character) + ")");
    return wantsCharacters;
  }
  bool isEditingText() const override { return editing; }
  void focusLost() override { calls.push_back("focusLost"); }
  void setViewSize(float width, float height) override { record("setViewSize(%g, %g)", width, height); }
  bool redrawPending() const override { return redraw; }

private:
  template <typename... Args>
  void record(const char* format, Args... args) {
    char line[128];
    // A line longer than 127 characters is cut, not overrun. %g drops trailing zeros, so a width
    // of 1000.0f is logged as "1000".
    std::snprintf(line, sizeof line, format, args...);
    calls.emplace_back(line);
  }
};

}  // namespace plimbtest
