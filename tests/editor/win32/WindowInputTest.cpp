#include "editor/win32/WindowInput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RecordingInput.h"
#include "editor/controls/CanvasGeometry.h"

namespace {

using editor::editorKeyCode;
using plimbtest::RecordingInput;
using Calls = std::vector<std::string>;

TEST(WindowKeyTable, NamedKeysWithAnyModifiers) {
  struct Row {
    unsigned virtualKey;
    int code;
  };
  const Row rows[] = {{9, 1},  {13, 2}, {27, 4},  {37, 5},  {39, 6}, {38, 7},
                      {40, 8}, {36, 9}, {35, 10}, {8, 11},  {46, 12}};
  for (const Row& row : rows) {
    for (int modifiers = 0; modifiers < 8; ++modifiers) {
      EXPECT_EQ(editorKeyCode(row.virtualKey, modifiers), row.code)
          << "key " << row.virtualKey << " modifiers " << modifiers;
    }
  }
}

TEST(WindowKeyTable, LettersOnlyWithCtrlAlone) {
  const std::pair<char, int> ctrl[] = {{'A', 13}, {'B', 17}, {'C', 18}, {'V', 37},
                                       {'X', 39}, {'Y', 40}, {'Z', 41}};
  for (auto [letter, code] : ctrl) EXPECT_EQ(editorKeyCode(letter, editor::kCtrlBit), code) << letter;
  EXPECT_EQ(editorKeyCode('Z', editor::kCtrlBit | editor::kShiftBit), 41);
  EXPECT_EQ(editorKeyCode('Z', editor::kCtrlBit | editor::kAltBit), 0);  // AltGr
  EXPECT_EQ(editorKeyCode('Z', 0), 0);
  EXPECT_EQ(editorKeyCode('Z', editor::kShiftBit), 0);
  EXPECT_EQ(editorKeyCode('Z', editor::kAltBit), 0);
  EXPECT_EQ(editorKeyCode('5', editor::kCtrlBit), 0);
  EXPECT_EQ(editorKeyCode('A' + 256, editor::kCtrlBit), 0);
}

TEST(WindowKeyTable, NeverTheCodesTheWindowDoesNotSend) {
  for (unsigned key = 0; key < 256; ++key) {
    for (int modifiers = 0; modifiers < 8; ++modifiers) {
      int code = editorKeyCode(key, modifiers);
      EXPECT_TRUE(code != 3 && (code < 14 || code > 16)) << key << " " << modifiers << " gave " << code;
      EXPECT_TRUE(code >= 0 && code <= 41);
    }
  }
}

TEST(WindowTextInput, Utf8Lengths) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0x41, "41"},          {0x7F, "7F"},          {0x80, "C2 80"},
      {0x7FF, "DF BF"},      {0x800, "E0 A0 80"},   {0xFFFF, "EF BF BF"},
      {0x10000, "F0 90 80 80"}, {0x1F600, "F0 9F 98 80"}};
  for (auto [codePoint, bytes] : cases) {
    EXPECT_EQ(RecordingInput::hex(editor::encodeUtf8(codePoint)), bytes) << std::hex << codePoint;
  }
}

// Feeds character units one by one; returns which of them went to the host.
std::vector<bool> typeUnits(RecordingInput& input, std::uint32_t& pending,
                            const std::vector<std::uint32_t>& units, int modifiers = 0,
                            const editor::SwallowedKeys& swallowed = {}) {
  std::vector<bool> forwarded;
  for (std::uint32_t unit : units) {
    forwarded.push_back(editor::handleCharacter(input, swallowed, pending, unit, modifiers, 0x41));
  }
  return forwarded;
}

TEST(WindowTextInput, SurrogatePairs) {
  struct Case {
    const char* name;
    std::vector<std::uint32_t> units;
    Calls calls;
    std::vector<bool> forwarded;
  };
  const Case cases[] = {
      // 0xD83D x 1024 + 0xDE00 - 0x35FDC00 = 0x1F600
      {"pair", {0xD83D, 0xDE00}, {"text(F0 9F 98 80)"}, {false, false}},
      {"lone low: a control character, to the host", {0xDE00}, {}, {true}},
      {"high then a plain character", {0xD83D, 'a'}, {"text(61)"}, {false, false}},
      {"second high replaces the first", {0xD83C, 0xD83D, 0xDE00}, {"text(F0 9F 98 80)"}, {false, false, false}},
      {"high then a control character", {0xD83D, 0x03, 0xDE00}, {}, {false, true, true}},
  };
  for (const Case& c : cases) {
    RecordingInput input;
    std::uint32_t pending = 0;
    EXPECT_EQ(typeUnits(input, pending, c.units), c.forwarded) << c.name;
    EXPECT_EQ(input.calls, c.calls) << c.name;
    EXPECT_EQ(pending, 0u) << c.name;
  }
}

TEST(WindowTextInput, ControlAndCtrlCharacters) {
  RecordingInput input;
  std::uint32_t pending = 0;
  // Printable with Ctrl alone goes the control way; AltGr (Ctrl + Alt) types it.
  EXPECT_EQ(typeUnits(input, pending, {'z'}, editor::kCtrlBit), std::vector<bool>{true});
  EXPECT_EQ(typeUnits(input, pending, {'z'}, editor::kCtrlBit | editor::kAltBit), std::vector<bool>{false});
  EXPECT_EQ(typeUnits(input, pending, {127, 0x03}), (std::vector<bool>{true, true}));
  EXPECT_EQ(input.calls, Calls{"text(7A)"});

  // A refused character goes to the host.
  input.takesText = false;
  EXPECT_EQ(typeUnits(input, pending, {'q'}), std::vector<bool>{true});

  // While a field is open, control characters are dropped.
  input.editing = true;
  EXPECT_EQ(typeUnits(input, pending, {0x03, 0x0D}), (std::vector<bool>{false, false}));

  // Not editing, a control character whose key went to the editor stays away from the host.
  input.editing = false;
  editor::SwallowedKeys swallowed;
  swallowed.set(0x41, true);
  EXPECT_EQ(typeUnits(input, pending, {0x01}, editor::kCtrlBit, swallowed), std::vector<bool>{false});
}

TEST(WindowPointerInput, SignedHalvesAndWheel) {
  editor::WindowPoint point = editor::signedHalves(static_cast<std::intptr_t>(0x8000FFFFu));
  EXPECT_EQ(point.x, -1);
  EXPECT_EQ(point.y, -32768);
  point = editor::signedHalves(static_cast<std::intptr_t>(0x00320064));
  EXPECT_EQ(point.x, 100);
  EXPECT_EQ(point.y, 50);

  // The point is divided by the scale before it is fitted into the logical size.
  dorv::ui::Point at = editor::editorPoint({200, 100}, 2.0, 847.0, 996.0);
  dorv::ui::Point expected = editor::windowToEditor(847.0f, 996.0f, 100.0f, 50.0f);
  EXPECT_FLOAT_EQ(at.x, expected.x);
  EXPECT_FLOAT_EQ(at.y, expected.y);
  at = editor::editorPoint({-1, -32768}, 2.0, 847.0, 996.0);
  expected = editor::windowToEditor(847.0f, 996.0f, -0.5f, -16384.0f);
  EXPECT_FLOAT_EQ(at.x, expected.x);
  EXPECT_FLOAT_EQ(at.y, expected.y);

  const std::pair<std::uint32_t, float> wheel[] = {
      {120, 10.0f}, {static_cast<std::uint16_t>(-120), -10.0f}, {240, 20.0f}, {60, 5.0f}};
  for (auto [word, delta] : wheel) {
    EXPECT_FLOAT_EQ(editor::wheelDelta(std::uintptr_t{word} << 16 | 0x0008), delta) << word;
  }
}

// Sends a key-down or key-up; returns whether it went to the host.
bool keyToHost(RecordingInput& input, editor::SwallowedKeys& swallowed, unsigned key, bool down,
               int modifiers = 0, std::uint32_t character = 0) {
  return !editor::handleKey(input, swallowed, key, down, modifiers, character);
}

TEST(WindowKeyInput, TakenKeysAndTheirKeyUps) {
  RecordingInput input;
  editor::SwallowedKeys swallowed;

  // Ctrl+Z, taken both ways: code 41 each time, nothing to the host.
  input.takesKeys = true;
  EXPECT_FALSE(keyToHost(input, swallowed, 'Z', true, editor::kCtrlBit, 'z'));
  EXPECT_FALSE(keyToHost(input, swallowed, 'Z', false, editor::kCtrlBit));
  EXPECT_EQ(input.calls, (Calls{"key(41, down, 2)", "key(41, up, 2)"}));

  // A taken key-down swallows its key-up even when the editor refuses the up.
  input.calls.clear();
  input.takesKeys = true;
  EXPECT_FALSE(keyToHost(input, swallowed, 13, true));
  input.takesKeys = false;
  EXPECT_FALSE(keyToHost(input, swallowed, 13, false));
  EXPECT_TRUE(keyToHost(input, swallowed, 13, false)) << "the entry is cleared by the first up";

  // F5: no code, no text; down and up go to the host and the editor hears nothing.
  input.calls.clear();
  EXPECT_TRUE(keyToHost(input, swallowed, 0x74, true));
  EXPECT_TRUE(keyToHost(input, swallowed, 0x74, false));
  EXPECT_TRUE(input.calls.empty());

  // A letter the editor wants as text stays away, and so does its up after the field closed.
  input.wantsCharacters = true;
  EXPECT_FALSE(keyToHost(input, swallowed, 'A', true, 0, 'a'));
  input.wantsCharacters = false;
  EXPECT_FALSE(keyToHost(input, swallowed, 'A', false));
  EXPECT_EQ(input.calls, Calls{"wantsText(61)"});

  // With Ctrl alone a letter is never offered as text; a dead key's mark is dropped.
  input.calls.clear();
  EXPECT_TRUE(keyToHost(input, swallowed, '5', true, editor::kCtrlBit, '5'));
  EXPECT_TRUE(keyToHost(input, swallowed, 0xDE, true, 0, 0x80000000u | '^'));
  EXPECT_EQ(input.calls, Calls{"wantsText(5E)"});

  // An open field takes every key-down without asking.
  input.calls.clear();
  input.editing = true;
  EXPECT_FALSE(keyToHost(input, swallowed, 0x74, true));
  input.editing = false;
  EXPECT_FALSE(keyToHost(input, swallowed, 0x74, false));
  EXPECT_TRUE(input.calls.empty());
}

TEST(WindowKeyInput, FocusLossAndKeysBeyondTheTable) {
  RecordingInput input;
  editor::SwallowedKeys swallowed;
  input.editing = true;
  for (unsigned key : {0x41u, 0x74u, 0xFFu}) EXPECT_FALSE(keyToHost(input, swallowed, key, true));
  EXPECT_TRUE(swallowed.contains(0xFF));
  swallowed.clear();  // the window lost the focus
  input.editing = false;
  for (unsigned key : {0x41u, 0x74u, 0xFFu}) EXPECT_TRUE(keyToHost(input, swallowed, key, false)) << key;

  // Key codes of 256 and more have no entry: taken or not, nothing is remembered.
  input.editing = true;
  EXPECT_FALSE(keyToHost(input, swallowed, 256 + 0x41, true));
  input.editing = false;
  EXPECT_TRUE(keyToHost(input, swallowed, 256 + 0x41, false));
  EXPECT_FALSE(swallowed.contains(0x41));
  EXPECT_FALSE(swallowed.take(256 + 0x41));
}

}  // namespace
