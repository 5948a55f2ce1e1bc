// What the editor window feeds the editor, and the window's translation of raw input into it:
// the key table, typed characters (UTF-16 pairs joined, UTF-8 out), wheel steps, message
// positions, and the keys whose messages the editor keeps from the host. No platform headers:
// the window procedure passes the message's numbers in.
//
// Main thread only, like the window.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dorv/ui/canvas/Rect.h"

namespace editor {

// The editor's side of an open window: the calls the window makes into it. `Editor` implements
// it; tests give a recording one.
class WindowInput {
public:
  // type 0 down, 1 move, 2 up, 3 cancel; editor pixels; modifiers 1 Shift, 2 Ctrl, 4 Alt.
  virtual void pointer(int type, double x, double y, int modifiers) = 0;
  // False: the window follows with a down event.
  virtual bool doubleClick(double x, double y) = 0;
  // windowX, windowY: unscaled client pixels. True when used.
  virtual bool rightClick(float x, float y, int windowX, int windowY) = 0;
  // delta: 10 per notch away from the user. False: the host gets the message.
  virtual bool wheel(float x, float y, float delta, int modifiers) = 0;
  virtual void pointerLeft() = 0;
  // An editor key code (see editorKeyCode); true when taken.
  virtual bool key(int code, bool down, int modifiers) = 0;
  // Typed UTF-8 text; true when taken.
  virtual bool text(const std::string& utf8) = 0;
  // Whether the editor takes this one character.
  virtual bool wantsText(const std::string& character) const = 0;
  virtual bool isEditingText() const = 0;
  virtual void focusLost() = 0;
  // The window's logical size.
  virtual void setViewSize(float width, float height) = 0;
  // The editor has something new to show.
  virtual bool redrawPending() const = 0;

protected:
  ~WindowInput() = default;
};

// Modifier bits as the editor receives them.
inline constexpr int kShiftBit = 1;
inline constexpr int kCtrlBit = 2;
inline constexpr int kAltBit = 4;

// Ctrl without Alt (AltGr sets both, and is not Ctrl-only).
constexpr bool ctrlOnly(int modifiers) {
  return (modifiers & kCtrlBit) && !(modifiers & kAltBit);
}

// The editor key code of a virtual key, 0 for none: Tab 1, Enter 2, Escape 4, Left 5, Right 6,
// Up 7, Down 8, Home 9, End 10, Backspace 11, Delete 12; with Ctrl-only modifiers A 13 and B..Z
// 17..41. Never 3 or 14..16.
int editorKeyCode(unsigned virtualKey, int modifiers);

// 1 to 4 bytes of UTF-8 for a code point below 0x110000.
std::string encodeUtf8(std::uint32_t codePoint);

// The signed 16-bit halves of a message's position parameter.
struct WindowPoint {
  int x = 0;
  int y = 0;
};
WindowPoint signedHalves(std::intptr_t lParam);

// A window point in device pixels to editor pixels: divided by scale, then fitted into the
// logical size as windowToEditor does.
dorv::ui::Point editorPoint(WindowPoint point, double scale, double logicalWidth, double logicalHeight);

// The wheel's signed high word of wParam in editor steps: 10 per notch of 120.
float wheelDelta(std::uintptr_t wParam);

// The per-key record of key-downs the editor took, so that their key-ups and characters stay
// away from the host too. Keys of 256 and above have no entry.
class SwallowedKeys {
public:
  void set(unsigned virtualKey, bool taken);
  bool contains(unsigned virtualKey) const;
  // The entry, cleared.
  bool take(unsigned virtualKey);
  void clear() { keys_.fill(false); }

private:
  std::array<bool, 256> keys_{};
};

// A key-down or key-up. layoutCharacter: what the key types without modifiers (top bit: a dead
// key), used on key-down only. Returns whether the message stays away from the host.
bool handleKey(WindowInput& editor, SwallowedKeys& swallowed, unsigned virtualKey, bool down,
               int modifiers, std::uint32_t layoutCharacter);

// A character message's UTF-16 unit. A high surrogate waits in pendingHighSurrogate for its low
// one; a second high replaces it, and anything but a low one drops it. A lone low surrogate counts
// as a control character. scanKey: the virtual key of the message's scan code. Returns whether
// the host gets the message.
bool handleCharacter(WindowInput& editor, const SwallowedKeys& swallowed,
                     std::uint32_t& pendingHighSurrogate, std::uint32_t unit, int modifiers,
                     unsigned scanKey);

}  // namespace editor
