/*
 * Turns the numbers of window messages into editor calls and works out whether the host should
 * still see each message. handleKey records in SwallowedKeys whether a key-down was taken,
 * handleCharacter looks that record up for control characters, and the key-up clears it, so the
 * messages have to come in that order. The two handlers answer in opposite senses: true from
 * handleKey keeps the message from the host, true from handleCharacter passes it on.
 */
#include "editor/win32/WindowInput.h"

#include "editor/controls/CanvasGeometry.h"

namespace editor {

int editorKeyCode(unsigned virtualKey, int modifiers) {
  switch (virtualKey) {
    case 9: return 1;    // Tab
    case 13: return 2;   // Enter
    case 27: return 4;   // Escape
    case 37: return 5;   // Left
    case 39: return 6;   // Right
    case 38: return 7;   // Up
    case 40: return 8;   // Down
    case 36: return 9;   // Home
    case 35: return 10;  // End
    case 8: return 11;   // Backspace
    case 46: return 12;  // Delete
    default: break;
  }
  // The keys above keep their codes under any modifiers; letters need Ctrl without Alt, which
  // leaves AltGr combinations free for typing.
  if (!ctrlOnly(modifiers)) return 0;
  if (virtualKey == 'A') return 13;
  if (virtualKey >= 'B' && virtualKey <= 'Z') return static_cast<int>(virtualKey) - 49;
  return 0;
}

std::string encodeUtf8(std::uint32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

WindowPoint signedHalves(std::intptr_t lParam) {
  // 0x0010FFFB gives x -5 and y 16. Unsigned halves would turn positions left of or above the
  // origin into large positive ones.
  auto bits = static_cast<std::uintptr_t>(lParam);
  return {static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>((bits >> 16) & 0xFFFF)};
}

dorv::ui::Point editorPoint(WindowPoint point, double scale, double logicalWidth, double logicalHeight) {
  return windowToEditor(static_cast<float>(logicalWidth), static_cast<float>(logicalHeight),
                        static_cast<float>(point.x / scale), static_cast<float>(point.y / scale));
}

float wheelDelta(std::uintptr_t wParam) {
  auto notches = static_cast<std::int16_t>((wParam >> 16) & 0xFFFF);
  return static_cast<float>(notches / 120.0 * 10.0);
}

void SwallowedKeys::set(unsigned virtualKey, bool taken) {
  if (virtualKey < keys_.size()) keys_[virtualKey] = taken;
}

bool SwallowedKeys::contains(unsigned virtualKey) const {
  return virtualKey < keys_.size() && keys_[virtualKey];
}

bool SwallowedKeys::take(unsigned virtualKey) {
  if (virtualKey >= keys_.size()) return false;
  bool was = keys_[virtualKey];
  keys_[virtualKey] = false;
  return was;
}

bool handleKey(WindowInput& editor, SwallowedKeys& swallowed, unsigned virtualKey, bool down,
               int modifiers, std::uint32_t layoutCharacter) {
  bool taken = false;
  if (int code = editorKeyCode(virtualKey, modifiers)) taken = editor.key(code, down, modifiers);
  if (down) {
    std::uint32_t character = layoutCharacter & 0x7FFFFFFFu;  // the top bit marks a dead key
    if (!taken) taken = editor.isEditingText();
    if (!taken && !ctrlOnly(modifiers) && character >= 32) taken = editor.wantsText(encodeUtf8(character));
    // Stored when refused too, so an entry left by an earlier press is overwritten.
    swallowed.set(virtualKey, taken);
  } else {
    // take stands first so that the entry is cleared even if the editor took the key-up. When Ctrl
    // is released before C, the code is 0 here and the entry alone keeps the key-up from the host.
    taken = swallowed.take(virtualKey) || taken;
  }
  return taken;
}

bool handleCharacter(WindowInput& editor, const SwallowedKeys& swallowed,
                     std::uint32_t& pendingHighSurrogate, std::uint32_t unit, int modifiers,
                     unsigned scanKey) {
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    pendingHighSurrogate = unit;
    return false;
  }
  std::uint32_t c = unit;
  bool control = false;
  if (unit >= 0xDC00 && unit <= 0xDFFF) {
    if (pendingHighSurrogate) {
      // 0xD83D followed by 0xDE00 gives 0x1F600.
      c = pendingHighSurrogate * 1024 + unit - 0x35FDC00;
    } else {
      control = true;
    }
  }
  pendingHighSurrogate = 0;
  if (!control && c >= 32 && c != 127 && !ctrlOnly(modifiers)) return !editor.text(encodeUtf8(c));
  if (editor.isEditingText()) return false;
  // Only looked up, not cleared: the key-up that follows still needs the entry.
  return !swallowed.contains(scanKey);
}

}  // namespace editor
