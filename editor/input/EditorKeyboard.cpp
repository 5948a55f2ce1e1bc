// The keyboard, the single text field and the clipboard: keys and typed text with the field open
// or closed, opening, committing and closing the field in its four modes, copy, cut and paste
// through the plug-in, and the preset menu's keys and type-to-find.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "editor/controls/CanvasGeometry.h"
#include "editor/Editor.h"
#include "editor/theme/Theme.h"
#include "editor/input/ValueFieldText.h"
#include "engine/NumberText.h"
#include "engine/ParamIds.h"
#include "engine/ParamText.h"
#include "plugin/state/FactoryPresets.h"

namespace editor {

using dorv::ui::Context;
using dorv::ui::Control;
using dorv::ui::Point;
using dorv::ui::Rect;

namespace {

// Bit flags tested with &, so they combine: Ctrl+Shift+Z arrives as 3 and means redo, while Ctrl+Z
// alone, 2, means undo.
constexpr int kKeyModShift = 1;
constexpr int kKeyModCtrl = 2;
// Ctrl letters as the window sends them: 13 for A, 17..41 for B..Z.
constexpr int kKeyCtrlC = 18, kKeyCtrlV = 37, kKeyCtrlX = 39, kKeyCtrlY = 40, kKeyCtrlZ = 41;

constexpr int kKeyFactoryRows = static_cast<int>(formant::state::kFactoryPresetCount);
// Factory presets are numbered down columns of 17 rows, so Left and Right move by 17 and a row
// modulo 17 is its place in its column.
constexpr int kKeyFactoryColumn = 17;
// Type-to-find keeps adding letters to its search for 1 s after the last one.
constexpr std::int64_t kKeyTypeToFindNs = 1'000'000'000;
// A paste keeps at most 1024 bytes, finishing the character it is in; a character has at most 4
// bytes, so even bytes that never start one stop there.
constexpr std::size_t kKeyPasteBytes = 1024;
constexpr std::size_t kKeyPasteBytesMost = kKeyPasteBytes + 3;

constexpr int kKeyboardRowTriplet = formant::kParamRowById[formant::kIdRepeatTriplet];

bool isKeyFieldControlByte(unsigned char c) { return c < 32 || c == 127; }

// UTF-8 continuation bytes have the top bits 10, so 0xA9 gives false while 0xC3 or a plain letter
// gives true. paste() relies on this to stop between characters.
bool startsKeyCharacter(unsigned char c) { return (c & 0xC0) != 0x80; }

// Nothing but spaces and control bytes: no prompt or key to send.
bool isKeyBlankText(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 32 || c == 127; });
}

// The cast to unsigned char is required, because std::tolower is undefined for negative values and
// bytes above 127 may be negative as char. The byte count never changes, which the prefix
// comparison in typeToFind() needs.
std::string keyLowerAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// Rows outside the table are refused before anything else. openValueField() checks only the range,
// so the refusal of these three rows rests on callers asking here first, as openTypeValue() does.
bool canTypeValue(int row) {
  return row >= 0 && row < static_cast<int>(formant::kParamCount) &&
         row != formant::kParamRowById[formant::kIdVowel] &&
         row != formant::kParamRowById[formant::kIdVowelSteps] &&
         row != formant::kParamRowById[formant::kIdVowelStepOctaves];
}

// The order of the tests decides who gets a key: an open text field takes all of them, releases
// included; after that only presses count, offered to the dial menu, undo and redo, the delete
// confirmation, the preset menu and last the general Escape. False means that nothing here used
// the key.
bool Editor::key(int code, bool down, int modifiers) {
  if (textFieldMode_ != kFieldClosed) return fieldKey(code, down, modifiers);
  if (!down) return false;
  if (dialMenuRow_ >= 0 && dialMenuKey(code)) return true;
  const bool ctrl = (modifiers & kKeyModCtrl) != 0;
  if (ctrl && (code == kKeyCtrlZ || code == kKeyCtrlY)) {
    // Any drag still open is ended before canUndo or canRedo is asked, and this happens even when
    // there turns out to be nothing to undo.
    endGesture();
    const bool redo = code == kKeyCtrlY || (modifiers & kKeyModShift) != 0;
    if (!(redo ? controller_.canRedo() : controller_.canUndo())) return false;
    onUndoRedo(redo);
    return true;
  }
  // Escape peels off one layer at a time: this press only withdraws the delete question, and the
  // preset menu stays open until the next one.
  if (code == Context::kKeyEscape && deleteConfirmRow_ >= 0) {
    deleteConfirmRow_ = -1;
    needsRedraw_ = true;
    relayout_ = true;
    return true;
  }
  // presetMenuKey() returns false for Escape, which therefore falls through to the closing branch
  // below.
  if (presetMenuOpen_ && deleteConfirmRow_ < 0 && !ctrl && presetMenuKey(code)) return true;
  if (code == Context::kKeyEscape &&
      (presetMenuOpen_ || headerMenuOpen_ || panelOpen_ || dialMenuRow_ >= 0)) {
    headerMenuOpen_ = false;
    presetMenuOpen_ = false;
    closePanels();
    return true;
  }
  return false;
}

// Every path returns true, so while a field is open no key reaches the undo or menu handling in
// key().
bool Editor::fieldKey(int code, bool down, int modifiers) {
  needsRedraw_ = true;
  if (down) {
    // A clipboard answer still on its way must not land after a later key. For Ctrl+V this cancels
    // the earlier read before paste() starts its own.
    dropClipboardRead();
    restartCaretBlink();
  }
  const bool ctrl = (modifiers & kKeyModCtrl) != 0;
  if (code == Context::kKeyEscape || code == Context::kKeyEnter) {
    if (!down) return true;
    if (code == Context::kKeyEnter) {
      // Enter does not always close the field: a refused name, value or key stays open with
      // fieldError_ set, and a prompt stays open after it is sent.
      closeTextField(true);
    } else if (textFieldMode_ == kFieldRename || textFieldMode_ == kFieldValue) {
      closeTextField(false);
    } else {
      // The prompt and key fields belong to the panel, so Escape closes the panel with them, and
      // closePanels() keeps the unsent prompt.
      closePanels();
    }
    return true;
  }
  if (ctrl && (code == kKeyCtrlC || code == kKeyCtrlX || code == kKeyCtrlV)) {
    if (!down) return true;
    if (code == kKeyCtrlV) {
      paste();
    } else {
      copyText(code == kKeyCtrlX);
    }
    return true;
  }
  if (code == Context::kKeyTab) return true;
  if (context_.focused() != &textField()) context_.focus(&textField());
  // Comparing the text tells edits from mere caret moves. Only an edit clears the error mark and
  // sets fieldEdited_, without which a value field is closed without writing anything.
  const std::string before = textField().text;
  context_.key(code, down, (modifiers & kKeyModShift) != 0, ctrl);
  if (textField().text != before) {
    fieldError_ = false;
    fieldEdited_ = true;
  }
  return true;
}

// Typing, pasting, the example chips and the clear button all come through here. The insertion
// replaces the selection, so a caller that selects everything and passes an empty string clears
// the field.
bool Editor::text(const std::string& utf8) {
  dropClipboardRead();
  if (textFieldMode_ == kFieldClosed) {
    return presetMenuOpen_ && deleteConfirmRow_ < 0 && typeToFind(utf8);
  }
  if (context_.focused() != &textField()) context_.focus(&textField());
  context_.insertText(utf8);
  restartCaretBlink();
  fieldError_ = false;
  fieldEdited_ = true;
  needsRedraw_ = true;
  return true;
}

// typeToFind() asks this too, for a lone space. A space 0.4 s after the last letter extends the
// search; one 1.5 s after it is turned down.
bool Editor::wantsText(const std::string& character) const {
  if (textFieldMode_ != kFieldClosed) return true;
  if (!presetMenuOpen_ || deleteConfirmRow_ >= 0 || character.empty()) return false;
  if (character != " ") return true;
  // A space belongs to a name being typed, never starts one.
  return !typeToFind_.empty() && typeToFindTime_ != kUnsetTime &&
         lastTickTime_ - typeToFindTime_ <= kKeyTypeToFindNs;
}

// The prompt and key fields are left open and uncommitted, so leaving the window sends nothing. A
// refused name or value keeps its field open here as well.
void Editor::focusLost() {
  if (textFieldMode_ == kFieldRename || textFieldMode_ == kFieldValue) closeTextField(true);
}

void Editor::restartCaretBlink() {
  caretReference_ = kUnsetTime;
  caretShown_ = true;
}

// The control is replaced before text is copied into it, so text must not refer to
// textField().text. The old contents are lost at that point, which is why callers that want the
// prompt back store it in keptPrompt_ first. Mode and rectangle are set before layoutControls()
// runs.
void Editor::openTextField(int mode, Rect rect, const std::string& text) {
  dropClipboardRead();
  endGesture();
  textFieldMode_ = mode;
  textFieldRect_ = rect;
  textField() = Control(Control::kTextField, "Field");
  textField().text = text;
  textField().textSize = kHeaderText.size;
  textField().textInset = 8.0f;
  layoutControls();
  context_.focus(&textField());
  // The whole text selected: typing replaces it.
  textField().caret = static_cast<std::uint32_t>(textField().text.size());
  textField().anchor = 0;
  restartCaretBlink();
  fieldError_ = false;
  fieldEdited_ = false;
  needsRedraw_ = true;
}

// A point at (20, 820) gives a field at (4, 800), since 20 - 48 and 820 - 13 both fall outside the
// limits. The control pointer is held until closeField() and must stay valid that long.
void Editor::openValueField(Dial target, Point point) {
  if (!target.control || target.row < 0 || target.row >= static_cast<int>(formant::kParamCount)) {
    return;
  }
  const bool triplet = values_[kKeyboardRowTriplet] >= 0.5;
  // 96 x 26 around the point, kept 4 px inside the canvas.
  const Rect rect{std::clamp(point.x - 48.0f, 4.0f, 606.0f),
                  std::clamp(point.y - 13.0f, 4.0f, 800.0f), 96.0f, 26.0f};
  openTextField(kFieldValue, rect,
                valueFieldText(target.row, values_[static_cast<std::size_t>(target.row)], triplet));
  valueFieldRow_ = target.row;
  valueFieldControl_ = target.control;
}

// The name itself is remembered, not the index, so the commit can compare and rename by name. The
// rectangle counts from the first visible row: preset 7 with the list scrolled to 5 uses row 2.
void Editor::openRenameField(int userPreset) {
  if (userPreset < 0 || userPreset >= static_cast<int>(userPresetNames_.size())) return;
  if (deleteConfirmRow_ >= 0) {
    deleteConfirmRow_ = -1;
    needsRedraw_ = true;
    relayout_ = true;
  }
  renameSource_ = userPresetNames_[static_cast<std::size_t>(userPreset)];
  Rect rect = presetUserRowRect(userPreset - firstUserPresetRow_);
  openTextField(kFieldRename, rect, renameSource_);
}

// The menu entry applies only to the dial that was right-clicked; any other row is refused.
bool Editor::openTypeValue(int row) {
  if (!canTypeValue(row) || !rightClickDial_.control || row != rightClickDial_.row) return false;
  closeDialMenu();
  openValueField(rightClickDial_, rightClickPoint_);
  return true;
}

void Editor::closeTextField(bool commit) {
  dropClipboardRead();
  if (textFieldMode_ == kFieldClosed) return;
  if (!commit) {
    closeField();
    return;
  }
  // A reference into the field, not a copy: once openTextField() replaces the control, it no
  // longer holds what was typed.
  const std::string& typed = textField().text;
  switch (textFieldMode_) {
    case kFieldRename:
      // An unchanged name closes the field without asking the controller, so it cannot be refused.
      if (typed != renameSource_) {
        if (!controller_.renameUserPreset(renameSource_, typed)) {
          fieldError_ = true;
          needsRedraw_ = true;
          return;
        }
        readUserPresets();
        syncFromController();
      }
      closeField();
      return;
    case kFieldValue:
      // An untouched field writes nothing, so opening and confirming it cannot replace the value
      // with whatever its display text parses to.
      if (valueFieldRow_ >= 0 && fieldEdited_) {
        const formant::ParamInfo& info = formant::kParams[static_cast<std::size_t>(valueFieldRow_)];
        // A number too large for a double ("1e999") is refused, not taken as the row's maximum.
        const char* end = nullptr;
        const double number = formant::parseNumber(typed.c_str(), end, true);
        double value = 0.0;
        if (!std::isfinite(number) ||
            !formant::parseParamText(info.id, typed.c_str(), value,
                                     values_[kKeyboardRowTriplet] >= 0.5)) {
          fieldError_ = true;
          needsRedraw_ = true;
          return;
        }
        // A finite number outside the range is pulled to the limit rather than refused.
        value = formant::clampParam(valueFieldRow_, value);
        if (Control* dial = valueFieldControl_) {
          const double position =
              std::clamp((value - info.minimum) / (info.maximum - info.minimum), 0.0, 1.0);
          // The dial holds its own units, so the value is mapped by position: 25 in a row of 0 to
          // 100 puts a dial of 0 to 1 at 0.25. setParameter() below gets the value in the row's
          // units.
          dial->value =
              dial->minimum + static_cast<float>(position) * (dial->maximum - dial->minimum);
        }
        setParameter(valueFieldRow_, value);
      }
      closeField();
      return;
    case kFieldPrompt:
      if (!isKeyBlankText(typed) && askStatus_.code != 3) {  // 3: a line is running
        keptPrompt_ = typed;
        controller_.ask(typed);
        // If the key turns out to be missing, this call swaps in the key field, so the mode has to
        // be tested again before the prompt is selected for overtyping.
        syncAskState(false);
        if (textFieldMode_ == kFieldPrompt) {  // not turned into the key field
          textField().anchor = 0;
          textField().caret = static_cast<std::uint32_t>(textField().text.size());
        }
        needsRedraw_ = true;
      }
      return;
    case kFieldApiKey: {
      // A blank key is ignored without an error mark; only a key the controller turns down sets
      // one.
      if (isKeyBlankText(typed)) return;
      if (!controller_.setApiKey(typed)) {
        fieldError_ = true;
        needsRedraw_ = true;
        return;
      }
      // The mode is still the key field here, so syncAskState() cannot take its branch that swaps
      // a prompt for a key field.
      syncAskState(false);
      openTextField(kFieldPrompt, askKeyRect(), keptPrompt_);
      return;
    }
    default:
      closeField();
  }
}

void Editor::closeField() {
  valueFieldRow_ = -1;
  valueFieldControl_ = nullptr;
  textFieldMode_ = kFieldClosed;
  fieldError_ = false;
  context_.focus(nullptr);
  relayout_ = true;
  needsRedraw_ = true;
}

void Editor::closePanels() {
  // The prompt has to be stored before closeTextField(false), which discards what was typed.
  if (textFieldMode_ == kFieldPrompt) keptPrompt_ = textField().text;
  if (panelOpen_ && panelIsAsk_ && (askStatus_.code == 4 || askStatus_.code == 5)) {
    // The flag lasts until syncAskState() sees the next line start and clears it.
    answerDismissed_ = true;
  }
  if (textFieldMode_ == kFieldPrompt || textFieldMode_ == kFieldApiKey) closeTextField(false);
  panelOpen_ = false;
  needsRedraw_ = true;
  relayout_ = true;
}

void Editor::copyText(bool cut) {
  const std::size_t size = textField().text.size();
  // Anchor and caret may stand in either order and are held to the text's length: anchor 7 and
  // caret 3 in 10 bytes copy the 4 bytes from 3 to 7.
  const std::size_t hi =
      std::min<std::size_t>(std::max(textField().anchor, textField().caret), size);
  const std::size_t lo = std::min<std::size_t>(std::min(textField().anchor, textField().caret), hi);
  if (lo == hi) return;
  controller_.writeClipboard(textField().text.substr(lo, hi - lo));
  if (!cut) return;
  if (context_.focused() != &textField()) context_.focus(&textField());
  context_.insertText({});
  fieldEdited_ = true;
  needsRedraw_ = true;
}

void Editor::paste() {
  // Read now and captured, because the answer may come after this function has returned.
  const bool keyField = textFieldMode_ == kFieldApiKey;
  readClipboard([this, keyField](const std::string& clipboard) {
    std::string kept;
    for (const char c : clipboard) {
      const auto byte = static_cast<unsigned char>(c);
      // With 1023 bytes kept, a three-byte character is still finished, giving 1026, and the next
      // character start ends the loop.
      if (kept.size() >= kKeyPasteBytesMost ||
          (kept.size() >= kKeyPasteBytes && startsKeyCharacter(byte))) {
        break;
      }
      if (isKeyFieldControlByte(byte) || (keyField && c == ' ')) continue;
      kept += c;
    }
    if (!kept.empty()) text(kept);
  });
}

void Editor::readClipboard(EditorController::TextCallback callback) {
  // Pending before the call: the plug-in may answer at once, inside it.
  auto read = std::make_shared<int>(0);
  // Replacing the token also expires any earlier read, so only the latest one can deliver.
  pendingClipboardRead_ = read;
  struct FieldSnapshot {
    std::string text;
    std::uint32_t caret, anchor;
  };
  FieldSnapshot snapshot{textField().text, textField().caret, textField().anchor};
  std::weak_ptr<int> pending = read;
  // The member must be the sole owner: a local reference left alive would hide a drop that happens
  // during the call below.
  read.reset();
  controller_.readClipboard([this, pending, snapshot = std::move(snapshot),
                             callback = std::move(callback)](const std::string& clipboard) {
    // Gone: dropped by a key, text, press or the field, or the editor itself is gone.
    if (pending.expired()) return;
    // Cleared before the callback runs, so a second answer to the same read is ignored.
    pendingClipboardRead_.reset();
    // The answer was meant for the field as it stood, so a changed text, caret or selection
    // discards it.
    if (textFieldMode_ == kFieldClosed || textField().text != snapshot.text ||
        textField().caret != snapshot.caret || textField().anchor != snapshot.anchor) {
      return;
    }
    callback(clipboard);
  });
}

void Editor::dropClipboardRead() { pendingClipboardRead_.reset(); }

// User presets are numbered after the factory ones. A modified state never counts as the user
// preset but can still match a factory one; -1 means no row.
int Editor::currentPresetRow() const {
  if (!modified_ && !currentUserPreset_.empty()) {
    const auto found =
        std::find(userPresetNames_.begin(), userPresetNames_.end(), currentUserPreset_);
    if (found != userPresetNames_.end()) {
      return kKeyFactoryRows + static_cast<int>(found - userPresetNames_.begin());
    }
  }
  return matchedFactoryPreset_ >= 0 ? matchedFactoryPreset_ : -1;
}

bool Editor::presetMenuKey(int code) {
  const int users = static_cast<int>(userPresetNames_.size());
  // With 3 user presets, "Save As" is kKeyFactoryRows + 3 and "Import" the row after it.
  const int saveAs = kKeyFactoryRows + users, last = saveAs + 1;
  // The starting row is the one chosen by keys, else the hovered one, else the current preset.
  int current = presetMenuKeyRow_;
  if (current < 0) {
    for (int row = 0; row <= last; ++row) {
      const Control* control = presetMenuControl(row);
      if (control && context_.hovered() == control) {
        current = row;
        break;
      }
    }
  }
  if (current < 0) current = currentPresetRow();
  int next = current;
  switch (code) {
    case Context::kKeyEnter: {
      // Enter acts only on a row chosen by keys or type-to-find, not on one that is merely hovered
      // or current.
      const int row = presetMenuKeyRow_;
      if (row < 0) return false;
      typeToFind_.clear();
      needsRedraw_ = true;
      if (row < kKeyFactoryRows) {
        onFactoryPresetRow(row);
      } else if (row < saveAs) {
        loadUserRow(userPresetNames_[static_cast<std::size_t>(row - kKeyFactoryRows)]);
      } else if (Control* button = presetMenuControl(row)) {
        context_.activate(*button);  // "Save As" or "Import"
      }
      return true;
    }
    case Context::kKeyLeft:
    case Context::kKeyRight: {
      const bool right = code == Context::kKeyRight;
      if (current < 0) {
        // With no starting row there is nothing to move from: next stays -1, nothing is
        // highlighted, yet the key counts as used.
        next = current;
      } else if (current < kKeyFactoryColumn) {
        // Row 3 goes to row 20; the cap covers a second column that is shorter than the first.
        if (right) next = std::min(current + kKeyFactoryColumn, kKeyFactoryRows - 1);
      } else if (current < kKeyFactoryRows) {
        // The user column starts one row lower than the factory columns.
        if (!right) {
          next = current - kKeyFactoryColumn;
        } else if (users > 0) {
          // From row 20, place 3 in its column, an unscrolled list gives user preset 3 + 0 - 1 =
          // 2; scrolled by 5 it gives 7. Row 17 would give -1 and is held to 0.
          next = kKeyFactoryRows +
                 std::clamp(current % kKeyFactoryColumn + firstUserPresetRow_ - 1, 0, users - 1);
        }
      } else if (current < saveAs) {
        if (!right) {
          // The reverse step: user preset 2 in an unscrolled list gives place 3 and so row 20
          // again.
          next = std::min(
              kKeyFactoryColumn + std::clamp(current - kKeyFactoryRows - firstUserPresetRow_ + 1, 0,
                                             kKeyFactoryColumn - 1),
              kKeyFactoryRows - 1);
        }
      } else {
        next = right ? last : saveAs;
      }
      break;
    }
    // Up and Down follow the row numbers across columns, so Down from the last factory row reaches
    // the first user preset, or "Save As" if there is none. The ends do not wrap.
    case Context::kKeyUp:
      next = current < 0 ? last : std::max(current - 1, 0);
      break;
    case Context::kKeyDown:
      next = current < 0 ? 0 : std::min(current + 1, last);
      break;
    case Context::kKeyHome:
      next = 0;
      break;
    case Context::kKeyEnd:
      next = last;
      break;
    default:
      return false;
  }
  // Moving by keys ends the search, so the next letter starts a new word. Keys not handled above
  // have already returned and leave it alone.
  typeToFind_.clear();
  needsRedraw_ = true;
  if (next >= 0) highlightPresetRow(next);
  return true;
}

void Editor::highlightPresetRow(int row) {
  const int users = static_cast<int>(userPresetNames_.size());
  presetMenuKeyRow_ = std::clamp(row, 0, kKeyFactoryRows + users + 1);
  const int user = presetMenuKeyRow_ - kKeyFactoryRows;
  // The list scrolls only as far as needed to show the row: with 10 visible rows and the top at 0,
  // user preset 12 moves the top to 3. Other rows leave the scroll position unchanged.
  if (user >= 0 && user < users) {
    if (user < firstUserPresetRow_) {
      firstUserPresetRow_ = user;
    } else if (user >= firstUserPresetRow_ + kPresetMenuUserRows) {
      firstUserPresetRow_ = user - kPresetMenuUserRows + 1;
    }
  }
  needsRedraw_ = true;
  relayout_ = true;
}

bool Editor::typeToFind(const std::string& text) {
  if (!presetMenuOpen_ || deleteConfirmRow_ >= 0 || text.empty()) return false;
  if (text == " " && !wantsText(text)) return false;
  // Time comes from the last tick, the same clock wantsText() uses, so both agree on whether a
  // search is still running.
  const std::int64_t now = lastTickTime_;
  if (typeToFindTime_ == kUnsetTime || now - typeToFindTime_ > kKeyTypeToFindNs)
    typeToFind_.clear();
  typeToFind_ += keyLowerAscii(text);
  typeToFindTime_ = now;
  // One letter, pressed once or again and again, moves on to its next match; a longer word is
  // matched from the current row itself.
  const bool oneLetter = std::all_of(typeToFind_.begin(), typeToFind_.end(),
                                     [&](char c) { return c == typeToFind_[0]; });
  const std::string wanted = oneLetter ? typeToFind_.substr(0, 1) : typeToFind_;
  const int rows = kKeyFactoryRows + static_cast<int>(userPresetNames_.size());
  int current = presetMenuKeyRow_ >= 0 ? presetMenuKeyRow_ : std::max(currentPresetRow(), 0);
  if (oneLetter) ++current;
  for (int i = 0; i < rows; ++i) {
    // The modulo makes the search wrap and also brings a start on "Save As" or "Import", which
    // have no names to match, back into range.
    const int row = (current + i) % rows;
    const std::string_view name =
        row < kKeyFactoryRows
            ? std::string_view(formant::state::kFactoryPresets[static_cast<std::size_t>(row)].name)
            : std::string_view(userPresetNames_[static_cast<std::size_t>(row - kKeyFactoryRows)]);
    // A name shorter than the search yields a shorter prefix and so cannot match.
    if (keyLowerAscii(std::string(name.substr(0, wanted.size()))) == wanted) {
      highlightPresetRow(row);
      break;
    }
  }
  // The text counts as used even when no name matches.
  return true;
}

}  // namespace editor
