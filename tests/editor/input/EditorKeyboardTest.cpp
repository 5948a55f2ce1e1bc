// The keyboard, the text field and the clipboard: value texts, the value field's place, pastes,
// late clipboard answers, commits, undo keys, Escape, and the preset menu's keys and type-to-find.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorFixture.h"
#include "editor/input/EditorKeys.h"
#include "editor/input/ValueFieldText.h"

namespace {

using dorv::ui::Rect;
using editor::Editor;
using editor::EditorProbe;
using Lines = std::vector<std::string>;

using namespace plimbtest::keys;

// The order of the members matters: `probe` is made from the editor and `cards` refers to controls
// reached through the probe. All three stop being usable once a test resets `e`.
struct EditorKeyboardTest : plimbtest::EditorFixture {
  static constexpr std::int64_t kSecond = 1'000'000'000;
  static constexpr int kCutoffRow = 0;

  std::unique_ptr<Editor> e{makeEditor()};
  EditorProbe probe{*e};
  editor::EditorCardControls& cards = probe.cardControls();
  EditorKeyboardTest() {
    // A sound that is no factory preset: "no current preset" whatever the sync matches.
    controller.values[kCutoffRow] = 0.5;
    e->syncFromController();
    controller.log.clear();
  }

  // A dial is a control paired with its parameter row. The value field needs both: the row for the
  // text and the edit, the control to show the accepted value.
  Editor::Dial cutoff() { return {&cards.dials[0], kCutoffRow}; }
  const std::string& fieldText() { return probe.textField().text; }
};

// One process-wide locale for a scope, put back afterwards; false when the system lacks it.
class ScopedNumericLocale {
public:
  // Passing nullptr only asks for the current locale. The answer is copied into a string at once
  // because later setlocale calls may overwrite the buffer it points to. The names are then tried
  // in order, since systems spell the same locale differently, and the first one accepted stays in
  // force.
  explicit ScopedNumericLocale(std::initializer_list<const char*> names)
      : old_(std::setlocale(LC_NUMERIC, nullptr)) {
    for (const char* name : names) {
      if (std::setlocale(LC_NUMERIC, name)) {
        found_ = true;
        break;
      }
    }
  }
  // Runs on an early return too, so a skipped test does not leave its locale to the tests after
  // it.
  ~ScopedNumericLocale() { std::setlocale(LC_NUMERIC, old_.c_str()); }
  bool found() const { return found_; }

private:
  std::string old_;
  bool found_ = false;
};

TEST(ValueFieldText, ShowsEachParameterInTheUnitsTypedBack) {
  struct Case {
    const char* name;
    int row;
    double value;
    const char* text;
  };
  // The texts have to be ones the field can read back, so each row has its own unit and precision.
  // Cutoff 0.5 gives 20 x 31.62 = 632.4 and shows 632; -0.04 rounds to zero at one decimal and
  // must lose its sign; the pattern needs all 15 digits, because a shortened number would change
  // its bits.
  const Case cases[] = {
      {"Cutoff 0.5: 20 x 1000^0.5 Hz", 0, 0.5, "632"},
      {"Env Release 0: 10 ms", 29, 0.0, "10"},
      {"Output Level -0.04: no minus zero", 54, -0.04, "0.0"},
      {"Formant Q", 7, 4.0, "4.0"},
      {"Repeat Size", 11, 0.05, "0.050"},
      {"Repeat Count", 52, 8.0, "8"},
      {"Mix in percent", 16, 1.0, "100"},
      {"Cutoff LFO in percent", 18, 0.25, "25"},
      {"Formant Gain", 8, 1.5, "1.5"},
      {"Repeat Rate by name", 10, 2.0, "1/4"},
      {"a switch by name", 41, 1.0, "On"},
      {"Repeat Pattern, whole", 67, 281474976710655.0, "281474976710655"},
      {"NaN: the default", 52, std::nan(""), "8"},
      {"no row", 74, 1.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(editor::valueFieldText(c.row, c.value, false), c.text);
  }
  // The last argument selects the triplet name of the same rate: 2.0 reads "1/4" without it and
  // "1/4T" with it.
  EXPECT_EQ(editor::valueFieldText(10, 2.0, true), "1/4T");
}

// German writes a decimal comma, so formatting that follows the C locale would give "1,5" here.
// The texts must be the same in whatever locale the host has set.
TEST(ValueFieldText, KeepsTheDotUnderACommaLocale) {
  ScopedNumericLocale german({"de_DE.UTF-8", "de_DE.utf8", "German_Germany.1252", "de-DE"});
  if (!german.found()) GTEST_SKIP() << "no German locale on this system";
  EXPECT_EQ(editor::valueFieldText(8, 1.5, false), "1.5");
  EXPECT_EQ(editor::valueFieldText(11, 0.05, false), "0.050");
}

TEST_F(EditorKeyboardTest, ValueFieldOpensAroundThePointInsideTheCanvas) {
  // Centred on this point, a field of 96 by 26 would start at 652, 807. It is held at 606, 800
  // instead, so that its right and bottom edges stop at 702 and 826. The point 0, 0 is held the
  // same way at 4, 4.
  probe.openValueField(cutoff(), {700, 820});
  EXPECT_EQ(probe.textFieldMode(), editor::kFieldValue);
  EXPECT_EQ(probe.textFieldRect(), (Rect{606, 800, 96, 26}));
  EXPECT_EQ(fieldText(), "632");
  EXPECT_EQ(probe.textField().anchor, 0u);
  EXPECT_EQ(probe.textField().caret, 3u);  // all selected: typing replaces it
  EXPECT_TRUE(e->isEditingText());

  probe.openValueField(cutoff(), {0, 0});
  EXPECT_EQ(probe.textFieldRect(), (Rect{4, 4, 96, 26}));
  probe.closeTextField(false);
  EXPECT_FALSE(e->isEditingText());
  probe.openValueField({nullptr, kCutoffRow}, {10, 10});  // no control: nothing
  EXPECT_FALSE(e->isEditingText());
}

// The limit is 1024 bytes, but a character that starts below it is finished, so a paste never ends
// in the middle of a UTF-8 sequence. At most three continuation bytes can follow, which caps the
// result at 1027.
TEST_F(EditorKeyboardTest, PasteKeepsPrintableBytesUpToAWholeCharacterPastTheLimit) {
  std::string euros;
  for (int i = 0; i < 1700; ++i) euros += "\xE2\x82\xAC";  // 5100 bytes
  std::string tenMegabytes(10'000'000, 'x');
  // The NUL is appended as a char because inside a literal it would end the text there.
  const std::string controls = std::string("a") + '\0' + "b" + '\x01' + "c" + '\x7F' + "d";
  // A 4-byte character starting at byte 1023 is kept whole, 1027 bytes.
  std::string emojiAtEnd = std::string(1023, 'a') + "\xF0\x9F\x98\x80" + "b";
  // Continuation bytes without a lead byte never complete a character, so finishing the last one
  // needs its own bound: 1024 + 3 = 1027.
  std::string continuations(5000, '\x80');
  struct Case {
    const char* name;
    int mode;
    std::string clipboard;
    std::size_t bytes;
    std::string text;  // checked when not empty
  };
  // For the euro signs, 341 characters make 1023 bytes, still below 1024, so one more goes in
  // whole: 342 x 3 = 1026.
  const Case cases[] = {
      {"line break and tab", editor::kFieldValue, "1\n2\t3", 3, "123"},
      {"5000 ASCII bytes", editor::kFieldValue, std::string(5000, '7'), 1024, ""},
      {"1700 euro signs: 342 characters", editor::kFieldValue, euros, 1026, ""},
      {"10 MB", editor::kFieldValue, tenMegabytes, 1024, ""},
      {"NUL and control bytes", editor::kFieldValue, controls, 4, "abcd"},
      {"a 4-byte character at the limit", editor::kFieldValue, emojiAtEnd, 1027, ""},
      {"lone continuation bytes stop too", editor::kFieldValue, continuations, 1027, ""},
      {"the key field drops blanks", editor::kFieldApiKey, "ab cd", 4, "abcd"},
  };
  // The key field lives in the open ask panel.
  probe.panelOpen() = true;
  probe.panelIsAsk() = true;
  probe.askStatus().code = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The paste replaces "old", so the sizes below count clipboard bytes alone.
    probe.openTextField(c.mode, {10, 10, 96, 26}, "old");
    controller.clipboard = c.clipboard;
    EXPECT_TRUE(e->key(kCtrlV, true, kCtrl));
    EXPECT_EQ(fieldText().size(), c.bytes);
    if (!c.text.empty()) {
      EXPECT_EQ(fieldText(), c.text);
    }
  }
}

TEST_F(EditorKeyboardTest, ALateClipboardAnswerCountsOnlyForAnUnchangedField) {
  struct Case {
    const char* name;
    std::function<void()> between;
    std::string text;
  };
  // Every step but the first must make the pending answer void, even the caret move, which leaves
  // the text as it was. "9" stands alone because the letter replaced the selected "632".
  const Case cases[] = {
      {"nothing happened", [] {}, "42"},
      {"a letter", [&] { e->text("9"); }, "9"},
      {"a caret move", [&] { e->key(kLeft, true, 0); }, "632"},
      {"a press", [&] { probe.dropClipboardRead(); }, "632"},
      {"a closed field", [&] { probe.closeTextField(false); }, "632"},
  };
  controller.clipboard = "42";
  // Holds the answer back until answerClipboard, which leaves room for a step between the request
  // and its reply.
  controller.clipboardAtOnce = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probe.openValueField(cutoff(), {100, 100});
    e->key(kCtrlV, true, kCtrl);
    c.between();
    controller.answerClipboard();
    EXPECT_EQ(fieldText(), c.text);
  }
  // An answer after the editor is gone does nothing (the sanitizers would see it).
  probe.openValueField(cutoff(), {100, 100});
  e->key(kCtrlV, true, kCtrl);
  // `probe` and `cards` came from this editor, so only the controller is used from here on.
  e.reset();
  controller.answerClipboard();
}

TEST_F(EditorKeyboardTest, ARefusedValueKeepsTheFieldMarkedAndSendsNothing) {
  // "nan" and "inf" are spellings number parsers commonly accept, and 1e999 is beyond the range of
  // a double, so being parsed is not enough: the value must also be finite. The log is not cleared
  // between rounds, so reopening the field over a refused text must send nothing either.
  for (const char* typed : {"abc", "nan", "inf", "1e999"}) {
    SCOPED_TRACE(typed);
    probe.openValueField(cutoff(), {100, 100});
    e->text(typed);
    EXPECT_TRUE(e->key(kEnter, true, 0));
    EXPECT_TRUE(e->isEditingText());
    EXPECT_TRUE(probe.fieldError());
    EXPECT_TRUE(controller.logged("performEdit").empty());
  }
  e->text("1");  // the next letter clears the mark
  EXPECT_FALSE(probe.fieldError());

  // Accepted: the dial follows and the value goes out in one edit.
  probe.openValueField({&cards.dials[17], 15}, {100, 100});  // Limiter Ceiling, -12..0 dB
  // The refused Cutoff text was dropped when this field opened: the log below holds row 15 alone.
  e->text("-6");
  e->key(kEnter, true, 0);
  EXPECT_FALSE(e->isEditingText());
  EXPECT_EQ(controller.log, (Lines{"beginEdit 15", "performEdit 15 -6", "endEdit 15"}));
  // -6 lies halfway between -12 and 0, so the dial stands at 0.5.
  EXPECT_FLOAT_EQ(cards.dials[17].value, 0.5f);

  // Unedited: closes without a change.
  controller.log.clear();
  probe.openValueField({&cards.dials[17], 15}, {100, 100});
  e->key(kEnter, true, 0);
  EXPECT_FALSE(e->isEditingText());
  EXPECT_TRUE(controller.log.empty());
}

TEST_F(EditorKeyboardTest, RenameCallsOnlyForANewNameAndReReadsTheNames) {
  controller.userPresets = {"Alpha", "Beta"};
  probe.presetMenuOpen() = true;
  probe.readUserPresets();
  // Drops what reading the names may have logged, so that an unchanged name can be checked against
  // an empty log.
  controller.log.clear();

  probe.openRenameField(1);
  EXPECT_EQ(probe.textFieldRect(), (Rect{447, 96, 172, 22}));
  EXPECT_EQ(fieldText(), "Beta");
  e->key(kEnter, true, 0);  // the same name
  EXPECT_FALSE(e->isEditingText());
  EXPECT_TRUE(controller.log.empty());

  // A refused rename keeps the field open with its text, so the second Enter below sends the same
  // pair again. That is why the log ends up with two equal lines.
  controller.renameAnswer = false;
  probe.openRenameField(0);
  e->text("Gamma");
  e->key(kEnter, true, 0);
  EXPECT_TRUE(e->isEditingText());
  EXPECT_TRUE(probe.fieldError());

  controller.renameAnswer = true;
  // The list as it stands after the rename, set before Enter. The editor still holds Alpha and
  // Beta, so seeing Beta and Gamma at the end proves that it read the names again.
  controller.userPresets = {"Beta", "Gamma"};
  e->key(kEnter, true, 0);
  EXPECT_FALSE(e->isEditingText());
  EXPECT_EQ(controller.logged("renameUserPreset"),
            (Lines{"renameUserPreset Alpha Gamma", "renameUserPreset Alpha Gamma"}));
  EXPECT_EQ(probe.userPresetNames(), (std::vector<std::string>{"Beta", "Gamma"}));

  probe.openRenameField(2);  // outside the list
  EXPECT_FALSE(e->isEditingText());
}

// The return value tells the caller whether the key was used. Undo is refused while there is
// nothing to undo; redo answers to both Ctrl+Shift+Z and Ctrl+Y once the controller says it can.
TEST_F(EditorKeyboardTest, UndoKeysAreTakenOnlyWhenTheyCanAct) {
  EXPECT_FALSE(e->key(kCtrlZ, true, kCtrl));  // the host may use it
  EXPECT_TRUE(controller.logged("undo").empty());
  controller.canRedoAnswer = true;
  controller.redoAnswer = true;
  EXPECT_TRUE(e->key(kCtrlZ, true, kCtrl | kShift));
  EXPECT_TRUE(e->key(kCtrlY, true, kCtrl));
  EXPECT_EQ(controller.logged("redo"), (Lines{"redo", "redo"}));
  EXPECT_FALSE(e->key(kCtrlZ, false, kCtrl));  // releases are never taken
}

// Each Escape closes one layer, innermost first: the confirmation (row -1 means none), then the
// menu. The third finds nothing open and is passed on.
TEST_F(EditorKeyboardTest, EscapeDropsTheConfirmationFirstThenTheMenu) {
  probe.presetMenuOpen() = true;
  probe.deleteConfirmRow() = 0;
  EXPECT_TRUE(e->key(kEscape, true, 0));
  EXPECT_EQ(probe.deleteConfirmRow(), -1);
  EXPECT_TRUE(probe.presetMenuOpen());
  EXPECT_TRUE(e->key(kEscape, true, 0));
  EXPECT_FALSE(probe.presetMenuOpen());
  EXPECT_FALSE(e->key(kEscape, true, 0));  // nothing open: the host's
}

TEST_F(EditorKeyboardTest, PresetMenuKeysMoveAcrossTheColumns) {
  controller.userPresets = {"a", "b", "c", "d", "e"};
  probe.presetMenuOpen() = true;
  probe.readUserPresets();
  struct Case {
    const char* name;
    int from;  // -1: no keyboard row
    int key;
    int to;
  };
  // Keyboard rows count through all columns: factory presets 0 to 33, the five user presets 34 to
  // 38, then Save As 39 and Import 40. Left and Right go by height on screen rather than by index,
  // so 20 leads to 36, the third user row, and 36 leads back to 20.
  const Case cases[] = {
      {"Down from nothing", -1, kDown, 0},
      {"Up from nothing: the last", -1, kUp, 40},
      {"Right from the left column", 3, kRight, 20},
      {"Left in the left column stays", 3, kLeft, 3},
      {"Right to the user row at that height", 20, kRight, 36},
      {"Left back from a user row", 36, kLeft, 20},
      {"Right from the bottom of the right column", 33, kRight, 38},
      {"Left from Import", 40, kLeft, 39},
      {"Down at the end stays", 40, kDown, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probe.presetMenuKeyRow() = c.from;
    EXPECT_TRUE(e->key(c.key, true, 0));
    EXPECT_EQ(probe.presetMenuKeyRow(), c.to);
  }
  controller.log.clear();
  probe.presetMenuKeyRow() = 13;
  EXPECT_TRUE(e->key(kEnter, true, 0));
  EXPECT_EQ(controller.logged("loadFactoryPreset"), (Lines{"loadFactoryPreset 13"}));
  EXPECT_FALSE(probe.presetMenuOpen());
}

TEST_F(EditorKeyboardTest, TenThousandOddUserPresetsCanBeBrowsedFoundAndStepped) {
  std::vector<std::string> names;
  // All names start with "n", so the letters z, c and q typed later can each match just the one
  // entry replaced below.
  for (int i = 0; i < 10'000; ++i) names.push_back("n" + std::to_string(100'000 + i));
  names[5] = "ctl\x01\x1b[2J";
  names[9'998] = std::string(1'000'000, 'q');
  names[9'999] = "zz last";
  controller.userPresets = names;
  probe.presetMenuOpen() = true;
  probe.readUserPresets();

  EXPECT_TRUE(e->key(kEnd, true, 0));
  // 34 factory rows and 10,000 user rows put Save As at 10,034 and Import right after it. Two
  // steps up from there reach the last user preset.
  EXPECT_EQ(probe.presetMenuKeyRow(), 34 + 10'000 + 1);  // "Import"
  EXPECT_TRUE(e->key(kUp, true, 0));
  EXPECT_TRUE(e->key(kUp, true, 0));
  EXPECT_EQ(probe.presetMenuKeyRow(), 34 + 9'999);
  // Sixteen user rows fit, so the first one shown is 9,984 when 9,999 is at the bottom.
  EXPECT_EQ(probe.firstUserPresetRow(), 10'000 - 16);  // scrolled to show it last

  e->tick(kSecond);
  e->text("z");
  EXPECT_EQ(probe.presetMenuKeyRow(), 34 + 9'999);
  // Two seconds after "z" the old search has lapsed, so "c" starts a new one instead of making
  // "zc". "t" comes with no tick between and extends it to "ct".
  e->tick(3 * kSecond);
  e->text("c");
  e->text("t");
  EXPECT_EQ(probe.presetMenuKeyRow(), 34 + 5);
  // Coming from further down, the list scrolls just far enough to show the match, which makes it
  // the first row.
  EXPECT_EQ(probe.firstUserPresetRow(), 5);
  e->tick(5 * kSecond);
  e->text("q");
  EXPECT_EQ(probe.presetMenuKeyRow(), 34 + 9'998);

  controller.log.clear();
  probe.presetMenuKeyRow() = 34 + 9'999;
  EXPECT_TRUE(e->key(kEnter, true, 0));
  EXPECT_EQ(controller.logged("loadUserPreset"), (Lines{"loadUserPreset zz last"}));
  controller.log.clear();
  probe.currentUserPreset() = "zz last";
  // Stepping starts from the current preset's name, and the one before it is the name of a million
  // characters, which must reach the controller uncut.
  probe.stepPreset(-1);
  EXPECT_EQ(controller.logged("loadUserPreset"), (Lines{"loadUserPreset " + names[9'998]}));

  // "Save As" runs its button.
  probe.presetMenuOpen() = true;
  probe.readUserPresets();
  controller.log.clear();
  probe.presetMenuKeyRow() = 34 + 10'000;
  EXPECT_TRUE(e->key(kEnter, true, 0));
  EXPECT_EQ(controller.logged("savePresetFile").size(), 1u);
}

// Moving the focus away counts like Enter: the typed value goes out and the field closes.
TEST_F(EditorKeyboardTest, LosingTheKeyboardCommitsAValueField) {
  probe.openValueField({&cards.dials[17], 15}, {100, 100});
  e->text("-3");
  e->focusLost();
  EXPECT_FALSE(e->isEditingText());
  EXPECT_EQ(controller.logged("performEdit"), (Lines{"performEdit 15 -3"}));
}

TEST_F(EditorKeyboardTest, TypeToFindMovesOnWithTheSameLetterAndForgetsAfterASecond) {
  probe.presetMenuOpen() = true;
  e->tick(10 * kSecond);
  EXPECT_TRUE(e->wantsText("w"));
  EXPECT_FALSE(e->wantsText(" "));  // a space never starts a search
  EXPECT_TRUE(e->text("w"));
  EXPECT_EQ(probe.presetMenuKeyRow(), 11);  // Whirl
  // Half a second later the search is still alive, so a space would now belong to it. The repeated
  // "w" moves on from row 11 to the next match instead of looking for "ww".
  e->tick(10 * kSecond + kSecond / 2);
  EXPECT_TRUE(e->wantsText(" "));
  e->text("w");
  EXPECT_EQ(probe.presetMenuKeyRow(), 13);  // Wah
  // This is 12 s, 1.5 s after the last letter at 10.5 s, so the search is forgotten and a space is
  // refused again.
  e->tick(10 * kSecond + kSecond / 2 + kSecond * 3 / 2);
  EXPECT_FALSE(e->wantsText(" "));

  // A word is matched from the current row itself; a new search after the pause.
  e->text("w");
  e->text("h");
  // "Wah" on row 13 does not match "wh", so the search wraps round to "Whirl". The kept text is
  // "wh" alone, without the letters typed before the pause.
  EXPECT_EQ(probe.presetMenuKeyRow(), 11);
  EXPECT_EQ(probe.typeToFind(), "wh");
}

}  // namespace
