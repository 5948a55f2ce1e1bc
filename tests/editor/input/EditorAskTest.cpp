// The ask panel's logic: opening by status, the key from the clipboard, the example chips, the
// ask status as the editor follows it, and the panel's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ask/ApiKey.h"
#include "editor/input/AskExamples.h"
#include "editor/EditorFixture.h"
#include "editor/input/EditorKeys.h"
#include "editor/theme/ThemeLayout.h"

namespace {

using dorv::ui::Rect;
using editor::Editor;
using editor::EditorProbe;
using Lines = std::vector<std::string>;

const std::string kGoodKey = "sk-ant-0123456789abcdefghij";

struct EditorAskTest : plimbtest::EditorFixture {
  std::unique_ptr<Editor> e{makeEditor()};
  EditorProbe probe{*e};
  EditorAskTest() {
    probe.exampleGenerator().seed(7);
    controller.log.clear();
  }

  void status(int code, const std::string& text = {}) { controller.askStatusAnswer = {code, text}; }
  void openAt(int code) {
    status(code);
    probe.openAskPanel();
  }
  const std::string& fieldText() { return probe.textField().text; }
  int mode() { return probe.textFieldMode(); }
};

TEST_F(EditorAskTest, UnavailableOpensNothing) {
  probe.headerMenuOpen() = true;
  openAt(0);
  EXPECT_EQ(controller.log, (Lines{"askStatus true"}));
  EXPECT_FALSE(probe.panelOpen());
  EXPECT_TRUE(probe.headerMenuOpen());  // an open menu stays open
  EXPECT_EQ(mode(), editor::kFieldClosed);
}

TEST_F(EditorAskTest, WithoutAKeyTheKeyFieldOpensAndTheClipboardIsOffered) {
  openAt(1);
  EXPECT_TRUE(probe.panelOpen());
  EXPECT_TRUE(probe.panelIsAsk());
  EXPECT_EQ(mode(), editor::kFieldApiKey);
  EXPECT_EQ(probe.textFieldRect(), (Rect{200, 298, 306, 28}));
  EXPECT_EQ(fieldText(), "");  // an empty clipboard offers nothing
  EXPECT_EQ(controller.logged("readClipboard"), (Lines{"readClipboard"}));

  struct Case {
    const char* name;
    std::string clipboard;
    std::string offered;
  };
  const Case cases[] = {
      {"a blank and a line break inside", "sk-ant-0123456789 abc\r\ndefghij", kGoodKey},
      {"1025 bytes", "sk-ant-" + std::string(1018, 'x'), ""},
      {"1024 bytes", "sk-ant-" + std::string(1017, 'x'), "sk-ant-" + std::string(1017, 'x')},
      {"not a key", "hello there, this is no key", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    probe.closeTextField(false);
    controller.clipboard = c.clipboard;
    openAt(1);
    EXPECT_EQ(fieldText(), c.offered);
  }
}

TEST_F(EditorAskTest, ReadyOpensThePromptWithThreeChipsWithoutFonts) {
  probe.keptPrompt() = "wobbly bass";
  probe.presetMenuOpen() = true;
  openAt(2);
  EXPECT_FALSE(probe.presetMenuOpen());
  EXPECT_EQ(mode(), editor::kFieldPrompt);
  EXPECT_EQ(fieldText(), "wobbly bass");
  // 80 px chips: three take 252 px of 306, a fourth would need 338.
  const std::array<int, 4> chips = probe.exampleRows();
  EXPECT_EQ(chips[3], -1);
  std::set<int> distinct(chips.begin(), chips.begin() + 3);
  EXPECT_EQ(distinct.size(), 3u);
  for (int chip = 0; chip < 3; ++chip) {
    ASSERT_GE(chips[chip], 0);
    EXPECT_EQ(probe.panelControls().examples[chip].label,
              editor::kAskExamples[static_cast<std::size_t>(chips[chip])]);
  }
  EXPECT_EQ(probe.panelControls().examples[3].label, "");

  probe.closeTextField(false);
  editor::kFormantCard.width = 127.0f;  // no chip fits in 79 px
  openAt(2);
  EXPECT_EQ(probe.exampleRows(), (std::array<int, 4>{-1, -1, -1, -1}));
}

TEST_F(EditorAskTest, TheStatusIsFollowedOnlyWhenItChanges) {
  status(2, "a");
  probe.syncAskState(false);
  probe.needsRedraw() = false;
  probe.relayout() = false;
  status(2, "b");
  probe.syncAskState(false);
  EXPECT_TRUE(probe.needsRedraw());  // a new text counts
  EXPECT_FALSE(probe.relayout());
  probe.needsRedraw() = false;
  probe.syncAskState(false);
  EXPECT_FALSE(probe.needsRedraw());  // a repeat does nothing

  // Entering 3 shuffles the waiting texts once, not while it lasts.
  status(3);
  probe.syncAskState(false);
  const std::array<int, 10> order = probe.waitingOrder();
  std::array<int, 10> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::array<int, 10>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_FALSE(probe.answerDismissed());
  status(3, "still");
  probe.syncAskState(false);
  EXPECT_EQ(probe.waitingOrder(), order);

  // The ask feature appearing or vanishing changes the layout.
  status(0);
  probe.syncAskState(false);
  EXPECT_TRUE(probe.relayout());
  probe.relayout() = false;
  status(2);
  probe.syncAskState(false);
  EXPECT_TRUE(probe.relayout());

  // The key gone under an open prompt: the prompt is kept and the key field opens.
  openAt(2);
  e->text("my sound");
  status(1);
  probe.syncAskState(false);
  EXPECT_EQ(mode(), editor::kFieldApiKey);
  EXPECT_EQ(fieldText(), "");
  EXPECT_EQ(probe.keptPrompt(), "my sound");
}

TEST_F(EditorAskTest, TheKeyButtonsAndTheExamples) {
  // "API key" does nothing without a key or while asking.
  for (const int code : {1, 3}) {
    SCOPED_TRACE(code);
    openAt(code);
    const int before = mode();
    probe.onApiKey();
    EXPECT_EQ(mode(), before);
    EXPECT_FALSE(probe.keyView());
    probe.closeTextField(false);
  }
  // "Get a key" without a key opens the vendor's page.
  openAt(1);
  controller.log.clear();
  probe.onGetKey();
  EXPECT_EQ(controller.log, (Lines{std::string("openUrl ") + plugin::kApiKeyPageUrl}));

  // Ready: to the key view and back with the prompt.
  openAt(2);
  e->text("dark pad");
  probe.onApiKey();
  EXPECT_TRUE(probe.keyView());
  EXPECT_EQ(mode(), editor::kFieldApiKey);
  EXPECT_EQ(fieldText(), "");
  probe.onApiKey();
  EXPECT_FALSE(probe.keyView());
  EXPECT_EQ(mode(), editor::kFieldPrompt);
  EXPECT_EQ(fieldText(), "dark pad");

  // "Forget key" in the key view: refused, the view stays; done, the key field opens empty.
  probe.onApiKey();
  controller.setApiKeyAnswer = false;
  probe.onGetKey();
  EXPECT_TRUE(probe.keyView());
  controller.setApiKeyAnswer = true;
  status(1);
  probe.onGetKey();
  EXPECT_FALSE(probe.keyView());
  EXPECT_EQ(controller.logged("setApiKey"), (Lines{"setApiKey ", "setApiKey "}));
  EXPECT_EQ(mode(), editor::kFieldApiKey);
  status(2);
  probe.syncAskState(false);
  probe.onApiKey();  // back to the prompt through the key view
  probe.onApiKey();
  EXPECT_EQ(fieldText(), "dark pad");

  // An example replaces the prompt; Clear empties it.
  probe.exampleRows() = {4, -1, -1, -1};
  probe.onExamplePrompt(0);
  EXPECT_EQ(fieldText(), editor::kAskExamples[4]);
  probe.onClearPrompt();
  EXPECT_EQ(fieldText(), "");

  // Generate asks and keeps the field; while asking it stops.
  e->text("squelchy");
  controller.log.clear();
  probe.panelControls().generate.action();
  EXPECT_EQ(controller.logged("ask "), (Lines{"ask squelchy"}));
  EXPECT_EQ(mode(), editor::kFieldPrompt);
  EXPECT_EQ(probe.keptPrompt(), "squelchy");
  EXPECT_EQ(probe.textField().anchor, 0u);  // selected again
  status(3);
  probe.syncAskState(false);
  controller.log.clear();
  probe.panelControls().generate.action();
  EXPECT_EQ(controller.log, (Lines{"cancelAsk", "askStatus false"}));
}

TEST_F(EditorAskTest, AKeyIsStoredOrRefusedOnCommit) {
  openAt(1);
  e->text("   ");
  probe.panelControls().generate.action();
  EXPECT_TRUE(controller.logged("setApiKey").empty());  // a blank key changes nothing

  controller.setApiKeyAnswer = false;
  e->key(plimbtest::keys::kCtrlA, true, plimbtest::keys::kCtrl);  // all: typing replaces the blanks
  e->text(kGoodKey);
  e->key(plimbtest::keys::kEnter, true, 0);
  EXPECT_TRUE(probe.fieldError());
  EXPECT_EQ(mode(), editor::kFieldApiKey);

  controller.setApiKeyAnswer = true;
  probe.keptPrompt() = "kept";
  status(2);
  e->key(plimbtest::keys::kEnter, true, 0);
  EXPECT_EQ(controller.logged("setApiKey"),
            (Lines{"setApiKey " + kGoodKey, "setApiKey " + kGoodKey}));
  EXPECT_EQ(mode(), editor::kFieldPrompt);
  EXPECT_EQ(fieldText(), "kept");

  // Escape closes the panel and keeps the prompt; an answer shown is then dismissed.
  status(4, "Done.");
  probe.syncAskState(false);
  probe.answerDismissed() = false;
  e->text("next one");
  EXPECT_TRUE(e->key(plimbtest::keys::kEscape, true, 0));
  EXPECT_FALSE(probe.panelOpen());
  EXPECT_EQ(mode(), editor::kFieldClosed);
  EXPECT_EQ(probe.keptPrompt(), "next one");
  EXPECT_TRUE(probe.answerDismissed());
}

}  // namespace
