// Where the controls are placed: which ones each mode of the editor places, in order, and their
// rectangles with the base theme and no fonts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/controls/CanvasGeometry.h"
#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/EditorFixture.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "plugin/state/FactoryPresets.h"

namespace {

using dorv::ui::Control;
using dorv::ui::Rect;
using editor::Editor;
using editor::EditorProbe;
using Lines = std::vector<std::string>;

Lines joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Taken from the preset table itself, so the expected lists follow a renamed or added factory
// preset.
Lines factoryRowLabels() {
  Lines labels;
  for (const auto& preset : formant::state::kFactoryPresets) labels.push_back(preset.name);
  return labels;
}

// The user presets "User 00", "User 01", ...
std::vector<std::string> userNames(int count) {
  // Two digits keep the names in the same order by text as by number, up to 99: "User 02" comes
  // before "User 10".
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i)
    names.push_back((i < 10 ? "User 0" : "User ") + std::to_string(i));
  return names;
}

// Each shown user row with its rename and delete buttons.
Lines userRowLabels(int first, int count) {
  Lines labels;
  // The names are made from 0 up to the last shown row and the loop then skips the first ones, so
  // userRowLabels(2, 16) runs from "User 02" to "User 17".
  const std::vector<std::string> names = userNames(first + count);
  for (int i = first; i < first + count; ++i) {
    const std::string& name = names[static_cast<std::size_t>(i)];
    labels.insert(labels.end(), {name, "Rename " + name, "Delete " + name});
  }
  return labels;
}

// The dials' labels in placement order: the peaks (5..7) never, the Formant card's (3..10) only
// while no panel covers it.
Lines dialLabels(bool formantShown) {
  Lines labels;
  for (int dial = 0; dial < editor::kDialCount; ++dial) {
    // The three peaks share the one "Formant peaks" control, which is placed when the display
    // shows the spectrum. With formantShown false, dials 0 to 2 and those from 11 on are left.
    if ((dial >= 5 && dial <= 7) || (!formantShown && dial >= 3 && dial <= 10)) continue;
    labels.push_back(formant::kParams[editor::kDialRows[dial]].name);
  }
  return labels;
}

// The order is part of what is tested: where two controls overlap, the one placed later is hit.
// That is why the catchers that close a menu or panel come first in the lists below.
Lines placedLabels(EditorProbe& probe) {
  Lines labels;
  for (const auto& entry : probe.context().placed()) labels.push_back(entry.control->label);
  return labels;
}

// Where a control was placed; (-1, -1, 0, 0) when it was not.
Rect placedRect(EditorProbe& probe, const Control& control) {
  for (const auto& entry : probe.context().placed()) {
    // Controls are matched by address, because labels repeat: an open panel places two controls
    // labelled "Close". The zero width of the fallback also serves as the test for "not placed".
    if (entry.control == &control) return entry.rect;
  }
  return {-1, -1, 0, 0};
}

// A rectangle a control should be placed at; a negative width or height is not checked.
struct Placement {
  const char* name;
  // This must point into the editor of the fixture that lays out, since it is looked up by
  // address.
  const Control* control;
  Rect expected;
};

struct ControlLayoutTest : plimbtest::EditorFixture {
  // The order of these members matters. The theme is read before the editor is made, and the probe
  // and the references into it need the editor. A member initializer cannot use ASSERT, so the
  // result is kept here for the tests to check.
  bool baseTheme = editor::readTheme(editor::baseThemeText()).empty();
  std::unique_ptr<Editor> e{makeEditor()};
  EditorProbe probe{*e};
  editor::EditorHeaderControls& header = probe.headerControls();
  editor::EditorCardControls& cards = probe.cardControls();
  editor::EditorPresetControls& presets = probe.presetControls();
  editor::EditorPanelControls& panel = probe.panelControls();

  // The editor is a parameter because the mode test makes one per case, while the preset list lies
  // in the shared controller. The editor sees the new names only after readUserPresets.
  void haveUserPresets(Editor& editor, int count) {
    controller.userPresets = userNames(count);
    editor.readUserPresets();
  }
  // Lays the controls out and checks each placement.
  void expectPlaced(std::initializer_list<Placement> placements) {
    // A fatal failure here leaves only this helper, not the test that called it.
    ASSERT_TRUE(baseTheme);
    // Each call lays out again, so a test can change the state through the probe and call this
    // once more for the new positions.
    e->layoutControls();
    for (const Placement& p : placements) {
      const Rect r = placedRect(probe, *p.control);
      SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(r.x) + ", " + std::to_string(r.y) +
                   ", " + std::to_string(r.width) + ", " + std::to_string(r.height));
      EXPECT_NEAR(r.x, p.expected.x, 1e-3);
      EXPECT_NEAR(r.y, p.expected.y, 1e-3);
      // An expected width of 0 is still checked, which lets a row such as {-1, -1, 0, 0} state
      // that a control is not placed.
      if (p.expected.width >= 0) {
        EXPECT_NEAR(r.width, p.expected.width, 1e-3);
      }
      if (p.expected.height >= 0) {
        EXPECT_NEAR(r.height, p.expected.height, 1e-3);
      }
    }
  }
};

// What a layout case sets up: the editor made for it, its probe, the fixture and the plug-in.
struct Scene {
  // The references reach into objects of one pass of the case loop, so a scene must not outlive
  // it.
  Editor& e;
  EditorProbe& probe;
  ControlLayoutTest& test;
  plimbtest::FakeController& controller;
};

// The themes are placed in index order, which is not the order on screen: Umbra has index 5 but
// hangs in the first slot.
const Lines kHeaderMenu{"Close theme menu", "Choose theme", "Nebula",     "Aurora", "Comet", "Nova",
                        "Eclipse",          "Umbra",        "Show hints", "Off",    "2x",    "4x",
                        "About plimb"};
// The bar belongs to the normal mode and to the open preset menu; there it follows the menu's
// catcher, so its buttons can still be hit.
const Lines kPresetBar{"Choose preset", "Previous preset", "Next preset", "Load preset",
                       "Save preset"};
// clang-format off
const Lines kCardsBeforeFormantBypass{
    "Choose theme", "1/16", "1/8", "1/4", "1/2", "1/1", "LP", "HP", "BP", "Filter Bite", "Sub",
    "Repeat", "Repeat Triplet", "Repeat Reverse", "Tape", "Stretch", "Randomize Repeat",
    "Repeat sections", "Vowel steps", "Vowel step octaves", "Vowel Glide", "Vowel Steps Bypass",
    "Filter Bypass"};
// clang-format on
const Lines kCardsAfterFormantBypass{"Bypass",     "Limiter",    "Gain reduction", "Output Level",
                                     "Slower LFO", "Faster LFO", "LFO Rate",       "Env Release",
                                     "LFO",        "Env"};

TEST_F(ControlLayoutTest, EachModePlacesItsControlsInOrder) {
  ASSERT_TRUE(baseTheme);
  const auto examples = [](EditorProbe& p) {
    // All four chips get a row and a label, but the expected list for the ready panel ends at
    // "Example 2", as the fourth does not fit in the line.
    p.exampleRows() = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
      p.panelControls().examples[static_cast<std::size_t>(i)].label =
          "Example " + std::to_string(i);
    }
  };
  // The status code decides what the ask panel places: 0 leaves just the two ways to close it, 1
  // offers the key field and "Get a key", and 2 brings the chips and the "API key" button.
  const auto askPanel = [](EditorProbe& p, int status) {
    p.panelOpen() = true;
    p.panelIsAsk() = true;
    p.askStatus().code = status;
  };
  const auto depths = [](Scene& t) {
    // Cutoff's LFO, Vowel's envelope and Gain's LFO depth, and the Res envelope depth under an
    // open gesture at 0.
    for (const int row : {editor::lfoDepthRow(0), editor::envDepthRow(4), editor::lfoDepthRow(9)}) {
      // The depths are written to the controller and only reach the editor through
      // syncFromController, so this has to come before the call.
      t.controller.values[static_cast<std::size_t>(row)] = 0.5;
    }
    t.e.syncFromController();
    // This depth is still 0, and a pill at 0 is otherwise not placed; the open gesture alone keeps
    // it there. The gesture has to be ended before the controller is destroyed, which the end of
    // the case loop does.
    t.e.beginGesture(editor::envDepthRow(1));
  };
  const auto pill = [](int row) { return std::string(formant::kParams[row].name); };

  struct Case {
    const char* name;
    std::function<void(Scene&)> set;
    Lines placed;
  };
  const Case cases[] = {
      {"header menu", [](Scene& t) { t.probe.headerMenuOpen() = true; }, kHeaderMenu},
      {"header menu with update and camera",
       [](Scene& t) {
         t.probe.headerMenuOpen() = true;
         t.probe.availableUpdate() = "2.0";
         t.probe.cameraStatus().state = 1;
       },
       joined({kHeaderMenu, {"Update available", "Camera"}})},
      {"header menu with camera",
       [](Scene& t) {
         t.probe.headerMenuOpen() = true;
         // Camera state 3 places the row just as state 1 does, and with no update text the "Update
         // available" row is left out.
         t.probe.cameraStatus().state = 3;
       },
       joined({kHeaderMenu, {"Camera"}})},
      {"header menu over an open preset menu and panel",
       [](Scene& t) {
         // The header menu wins over the other two: with all three flags set, nothing of the
         // preset menu or the panel is placed.
         t.probe.headerMenuOpen() = true;
         t.probe.presetMenuOpen() = true;
         t.probe.panelOpen() = true;
       },
       kHeaderMenu},
      {"dial menu",
       [](Scene& t) {
         using Row = editor::DialMenuRow;
         t.probe.dialMenuRow() = 0;
         // The menu covers y from 100 to 220. "Checked" ends at 177 + 22 = 199 and is placed,
         // while "Below" would end at 216 + 22 = 238 and is dropped. Separators, titles and
         // disabled items are not placed either, which leaves two of the six rows besides the
         // catcher.
         t.probe.dialMenuRect() = {100, 100, 168, 120};
         auto& rows = t.probe.dialMenuRows();
         rows.resize(6);
         const struct {
           int kind;
           const char* label;
           bool enabled;
           float y;
         } made[] = {{Row::kItem, "Type Value…", true, 104},  {Row::kSeparator, "", true, 126},
                     {Row::kTitle, "Host", true, 135},        {Row::kItem, "Disabled", false, 155},
                     {Row::kCheckItem, "Checked", true, 177}, {Row::kItem, "Below", true, 216}};
         for (std::size_t i = 0; i < rows.size(); ++i) {
           rows[i].kind = made[i].kind;
           rows[i].enabled = made[i].enabled;
           rows[i].control.label = made[i].label;
           rows[i].rect = {104, made[i].y, 160, 22};
         }
       },
       {"Close menu", "Type Value…", "Checked"}},
      {"About panel",
       [](Scene& t) {
         t.probe.panelOpen() = true;
         // A ready ask feature adds nothing here, because panelIsAsk is not set: the About panel
         // has only its catcher and its close cross.
         t.probe.askStatus().code = 2;
       },
       {"Close", "Close"}},
      {"ask panel without a key",
       [&](Scene& t) {
         // Without a key the examples set up on the next line must not show, though their rows and
         // labels are there.
         askPanel(t.probe, 1);
         examples(t.probe);
         t.probe.textFieldMode() = 5;
         t.probe.textFieldRect() = editor::askKeyRect();
       },
       {"Close", "", "Generate", "Get a key", "Close", "Field"}},
      {"ask panel ready",
       [&](Scene& t) {
         askPanel(t.probe, 2);
         examples(t.probe);
         t.probe.textFieldMode() = 4;
         t.probe.textFieldRect() = editor::askKeyRect();
       },
       {"Close", "", "Generate", "API key", "Example 0", "Example 1", "Example 2", "Close", "Clear",
        "Field"}},
      {"ask panel in the key view",
       [&](Scene& t) {
         askPanel(t.probe, 4);
         examples(t.probe);
         // The key view replaces the chips with "Forget key", even though example rows are set. No
         // field is placed, as this case sets no text field mode.
         t.probe.keyView() = true;
       },
       {"Close", "", "Generate", "Forget key", "API key", "Close"}},
      {"ask panel without the ask feature",
       [&](Scene& t) {
         askPanel(t.probe, 0);
         // The prompt field's mode is set on purpose: with status 0 the layout has to drop the
         // field instead of placing it.
         t.probe.textFieldMode() = 4;
       },
       {"Close", "Close"}},
      {"preset menu, no user presets", [](Scene& t) { t.probe.presetMenuOpen() = true; },
       joined({{"Close preset menu"}, kPresetBar, factoryRowLabels(), {"Save As", "Import"}})},
      {"preset menu, 7 user presets",
       [](Scene& t) {
         t.test.haveUserPresets(t.e, 7);
         t.probe.presetMenuOpen() = true;
       },
       joined({{"Close preset menu"},
               kPresetBar,
               factoryRowLabels(),
               userRowLabels(0, 7),
               {"Save As", "Import"}})},
      {"preset menu, 20 user presets from the third",
       [](Scene& t) {
         t.test.haveUserPresets(t.e, 20);
         t.probe.presetMenuOpen() = true;
         // Of the 20 presets, the 16 rows from index 2 to 17 are shown, each with its two buttons.
         t.probe.firstUserPresetRow() = 2;
         t.probe.deleteConfirmRow() = 1;  // above the shown rows: no confirmation
       },
       joined({{"Close preset menu"},
               kPresetBar,
               factoryRowLabels(),
               userRowLabels(2, 16),
               {"Save As", "Import"}})},
      {"preset menu with a pending confirmation and a rename",
       [](Scene& t) {
         t.test.haveUserPresets(t.e, 7);
         t.probe.presetMenuOpen() = true;
         // Row 2 is shown, so "Delete" and "Cancel" are placed. They and the rename field come
         // after all the rows, which puts them on top of those they cover.
         t.probe.deleteConfirmRow() = 2;
         t.probe.textFieldMode() = 1;
         t.probe.textFieldRect() = editor::presetUserRowRect(3);
       },
       joined({{"Close preset menu"},
               kPresetBar,
               factoryRowLabels(),
               userRowLabels(0, 7),
               {"Save As", "Import", "Delete", "Cancel", "Field"}})},
      {"normal", [](Scene&) { editor::setRobotDisplay(true); },
       joined({kPresetBar,
               {"Undo", "Redo"},
               kCardsBeforeFormantBypass,
               {"Formant Bypass"},
               kCardsAfterFormantBypass,
               dialLabels(true),
               {"Mix"}})},
      {"normal with depths, the ask button and the spectrum",
       [&](Scene& t) {
         // The display flag belongs to the process and not to an editor, so each normal case sets
         // it and does not depend on the case before.
         editor::setRobotDisplay(false);
         t.probe.askStatus().code = 2;
         depths(t);
       },
       joined({kPresetBar,
               {"Prompt to preset", "Undo", "Redo"},
               kCardsBeforeFormantBypass,
               {"Formant Bypass"},
               kCardsAfterFormantBypass,
               dialLabels(true),
               {"Mix", "Formant peaks", pill(editor::lfoDepthRow(0)), pill(editor::envDepthRow(1)),
                pill(editor::envDepthRow(4)), pill(editor::lfoDepthRow(9))}})},
      {"normal while a panel fades",
       [&](Scene& t) {
         editor::setRobotDisplay(true);
         // The panel is not open any more but still partly visible, which is enough to keep the
         // Formant card's controls out: its bypass, dials 3 to 10 and their depth pills. Of the
         // four pills from depths, only those of dials 0 and 1 remain.
         t.probe.panelFade() = 0.5f;
         depths(t);
       },
       joined({kPresetBar,
               {"Undo", "Redo"},
               kCardsBeforeFormantBypass,
               kCardsAfterFormantBypass,
               dialLabels(false),
               {"Mix", pill(editor::lfoDepthRow(0)), pill(editor::envDepthRow(1))}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller.userPresets.clear();
    // The controller is shared by all cases, so its presets and values are reset first. A fresh
    // fake supplies the Init values, and the editor is made after that so that it starts from
    // them.
    controller.values = plimbtest::FakeController().values;
    const std::unique_ptr<Editor> made{makeEditor()};
    EditorProbe madeProbe{*made};
    Scene scene{*made, madeProbe, *this, controller};
    c.set(scene);
    made->layoutControls();
    EXPECT_EQ(placedLabels(madeProbe), c.placed);
    // Ends the gesture that depths may have opened; a row left open would fail the test when the
    // fake is destroyed.
    made->endGesture();
  }
}

// A rename field lives only in the open preset menu, the prompt and key fields only in the ask
// panel while the ask feature is there; the preset menu's keyboard row and confirmation go with it.
TEST_F(ControlLayoutTest, FieldsOutsideTheirPlaceAreClosed) {
  // modeAfter is the text field mode that the layout leaves, 0 meaning that the field was closed.
  // The value field, mode 2, is tied to neither the menu nor the panel and stays.
  struct Case {
    const char* name;
    int mode;
    bool presetMenu, panel, ask;
    int status;
    int modeAfter;
  };
  const Case cases[] = {
      {"rename, menu closed", 1, false, false, false, 0, 0},
      {"rename, menu open", 1, true, false, false, 0, 1},
      {"value field, menu closed", 2, false, false, false, 0, 2},
      {"prompt, no panel", 4, false, false, false, 2, 0},
      {"prompt, About panel", 4, false, true, false, 2, 0},
      {"key, ask panel without the feature", 5, false, true, true, 0, 0},
      {"key, ask panel", 5, false, true, true, 1, 5},
      {"prompt, ask panel", 4, false, true, true, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One editor serves all rows, and a layout may change what it finds, so everything a row
    // depends on is set again, including the two menu rows that the last layout may have put to
    // -1.
    probe.textFieldMode() = c.mode;
    probe.textFieldRect() = {200, 298, 306, 28};
    probe.fieldError() = true;
    probe.presetMenuOpen() = c.presetMenu;
    probe.panelOpen() = c.panel;
    probe.panelIsAsk() = c.ask;
    probe.askStatus().code = c.status;
    probe.presetMenuKeyRow() = 3;
    probe.deleteConfirmRow() = 0;
    e->layoutControls();
    EXPECT_EQ(probe.textFieldMode(), c.modeAfter);
    EXPECT_EQ(placedRect(probe, panel.textField).width > 0, c.modeAfter != 0);
    // Closing the prompt or the key field, modes 4 and 5, also clears its error, but closing a
    // rename does not: the first row goes from mode 1 to 0 and fieldError stays true.
    EXPECT_EQ(probe.fieldError(), c.modeAfter != 0 || c.mode < 4);
    EXPECT_EQ(probe.presetMenuKeyRow(), c.presetMenu ? 3 : -1);
    EXPECT_EQ(probe.deleteConfirmRow(), c.presetMenu ? 0 : -1);
    EXPECT_FALSE(probe.relayout());
  }
}

TEST_F(ControlLayoutTest, TheHeaderMenuHangsBelowTheNameButton) {
  probe.headerMenuOpen() = true;
  probe.cameraStatus().state = 1;
  expectPlaced({
      {"name button", &header.chooseTheme, {20, 12, 90.25f, 38}},
      {"Umbra first", &header.themeRows[5], {24, 84, 142, 22}},
      {"Nebula second", &header.themeRows[0], {24, 106, 142, 22}},
      {"Eclipse last", &header.themeRows[4], {24, 194, 142, 22}},
      {"Show hints", &header.showHints, {24, 225, 142, 22}},
      {"Off", &cards.oversampling[0], {34, 280, 38, 22}},
      {"2x", &cards.oversampling[1], {76, 280, 38, 22}},
      {"4x", &cards.oversampling[2], {118, 280, 38, 22}},
      {"About", &header.about, {24, 317, 142, 22}},
      {"Camera under About", &header.camera, {24, 348, 142, 22}},
  });
  // The update row takes the place right under "About", at 317 + 22 = 339, and pushes the camera
  // row down by one row height, from 348 to 370.
  probe.availableUpdate() = "2.0";
  expectPlaced({
      {"Update", &header.updateAvailable, {24, 339, 142, 22}},
      {"Camera under Update", &header.camera, {24, 370, 142, 22}},
  });
}

// round(510.5) = 511 without the ask button: the undo group closes up when the feature is gone.
TEST_F(ControlLayoutTest, TheUndoGroupMakesRoomForTheAskButton) {
  expectPlaced(
      {{"Undo", &header.undo, {511, 17, 26, 26}}, {"Redo", &header.redo, {541, 17, 26, 26}}});
  // The group keeps its middle at x = 539: two buttons reach from 511 to 567, three from 494 to
  // 584. Undo and Redo therefore move 17 px to the right.
  probe.askStatus().code = 2;
  expectPlaced({
      {"ask button", &panel.promptToPreset, {494, 17, 26, 26}},
      {"Undo", &header.undo, {528, 17, 26, 26}},
      {"Redo", &header.redo, {558, 17, 26, 26}},
  });
}

// Three 80 px chips (no font) fit in the 306 px line; the fourth would not.
TEST_F(ControlLayoutTest, TheAskPanelCentresItsButtonsAndChips) {
  probe.panelOpen() = true;
  probe.panelIsAsk() = true;
  probe.askStatus().code = 2;
  // The line runs from x = 200 to 506. Three chips with 6 px gaps take 3 x 80 + 2 x 6 = 252 px,
  // which leaves 27 px on each side and puts the first at 227. A fourth would need 338 px.
  probe.exampleRows() = {0, 1, 2, 3};
  expectPlaced({
      {"backdrop", &panel.askBackdrop, {176, 190, 354, -1}},
      {"Generate", &panel.generate, {293, 402, 120, 30}},
      {"close cross", &panel.closeCross, {496, 196, 26, 26}},
      {"API key", &panel.apiKey, {184, 196, 26, 26}},
      {"chip 0", &panel.examples[0], {227, 336, 80, 22}},
      {"chip 1", &panel.examples[1], {313, 336, 80, 22}},
      {"chip 2", &panel.examples[2], {399, 336, 80, 22}},
      {"chip 3, unplaced", &panel.examples[3], {-1, -1, 0, 0}},
  });
  // A chip that does not fit has an empty rectangle, although its example row is set.
  EXPECT_EQ(e->exampleChipRect(3), Rect{});
  // The width is asked for by example row, here 17, and not by the chip's position in the line.
  EXPECT_EQ(e->exampleChipWidth(17), 80.0f);

  // An empty chip ends the line.
  probe.exampleRows() = {4, -1, 5, 6};
  EXPECT_EQ(e->exampleChipRect(0), (Rect{313, 336, 80, 22}));
  EXPECT_EQ(e->exampleChipRect(2), Rect{});

  // The pair is centred as one block of 120 + 12 + 120 = 252 px, so "Generate" moves left from 293
  // to 227.
  probe.askStatus().code = 1;
  probe.textFieldMode() = 5;
  probe.textFieldRect() = editor::askKeyRect();
  expectPlaced({
      {"key field", &panel.textField, {200, 298, 306, 28}},
      {"Generate of the pair", &panel.generate, {227, 402, 120, 30}},
      {"Get a key, 12 px on", &panel.getKey, {359, 402, 120, 30}},
      {"no API key", &panel.apiKey, {-1, -1, 0, 0}},
      {"no chips", &panel.examples[0], {-1, -1, 0, 0}},
  });
  EXPECT_EQ(panel.getKey.label, "Get a key");

  // The prompt field ends where its clear button starts.
  probe.askStatus().code = 2;
  // textFieldRect still holds the full 306 px of the key field, but the field is placed only 481 -
  // 200 = 281 px wide. It is placed after "Clear", so at full width it would take that button's
  // clicks.
  probe.textFieldMode() = 4;
  expectPlaced({
      {"Clear", &panel.clear, {481, 301, 22, 22}},
      {"prompt field", &panel.textField, {200, 298, 281, 28}},
  });
}

TEST_F(ControlLayoutTest, ClicksOnTheAboutPanelCloseItButNotOnTheAskPanel) {
  ASSERT_TRUE(baseTheme);
  // A point well inside the Formant card, which the open panel covers.
  const float x = editor::kFormantCard.x + 100, y = editor::kFormantCard.y + 100;
  probe.panelOpen() = true;
  e->layoutControls();
  EXPECT_EQ(probe.context().controlAt(x, y), &panel.closePanel);
  // The ask panel puts a backdrop over the catcher, so a click between its controls does not lose
  // what was typed. Outside it, as at (10, 10), the catcher is still hit.
  probe.panelIsAsk() = true;
  probe.askStatus().code = 2;
  e->layoutControls();
  EXPECT_EQ(probe.context().controlAt(x, y), &panel.askBackdrop);
  EXPECT_EQ(probe.context().controlAt(10, 10), &panel.closePanel);
  // The backdrop only has to take the hit; with an action it would do something on a stray click.
  EXPECT_FALSE(panel.askBackdrop.action);
  ASSERT_TRUE(panel.closeCross.action);
  panel.closeCross.action();  // the catcher's action, copied
}

TEST_F(ControlLayoutTest, ThePresetMenuWidensForUserPresets) {
  probe.presetMenuOpen() = true;
  expectPlaced({
      {"factory 0, narrow", &presets.factoryRows[0], {177, 52, 172, 22}},
      {"Save As, narrow", &presets.saveAs, {177, 435, 172, 22}},
  });

  // User presets add a third column, and the two factory columns move 90 px to the left to make
  // room: 177 becomes 87. The columns stand 180 px apart, at 87, 267 and 447.
  haveUserPresets(*e, 7);
  probe.deleteConfirmRow() = 0;
  expectPlaced({
      {"factory 0", &presets.factoryRows[0], {87, 52, 172, 22}},
      {"factory 17", &presets.factoryRows[17], {267, 52, 172, 22}},
      {"user 0", &presets.userRows[0], {447, 74, 172, 22}},
      {"user 6", &presets.userRows[6], {447, 206, 172, 22}},
      {"rename 0", &presets.renameButtons[0], {576, 75, 20, 20}},
      {"delete 6", &presets.deleteButtons[6], {598, 207, 20, 20}},
      {"Save As", &presets.saveAs, {87, 435, 172, 22}},
      {"Import", &presets.importPreset, {267, 435, 172, 22}},
      {"Delete", &presets.confirmDelete, {273, 98, 78, 22}},
      {"Cancel", &presets.cancelDelete, {355, 98, 78, 22}},
  });

  // More than 16: a scroll bar, and the confirmation follows its row among the shown ones.
  haveUserPresets(*e, 20);
  // Rows 4 to 19 are shown, the last at 74 + 15 x 22 = 404. userRows and the button arrays are
  // indexed by preset and not by place on screen, so the first shown row is userRows[4]. Preset 5
  // is the second one shown, at 96, and its confirmation 24 px below that, at 120.
  probe.firstUserPresetRow() = 4;
  probe.deleteConfirmRow() = 5;
  expectPlaced({
      {"first shown", &presets.userRows[4], {447, 74, 172, 22}},
      {"last shown", &presets.userRows[19], {447, 404, 172, 22}},
      {"rename by the bar", &presets.renameButtons[4], {568, 75, 20, 20}},
      {"delete by the bar", &presets.deleteButtons[19], {590, 405, 20, 20}},
      {"above the shown rows", &presets.userRows[3], {-1, -1, 0, 0}},
      {"Delete", &presets.confirmDelete, {273, 120, 78, 22}},
  });
  // The catcher and the five bar controls, 34 factory rows, 16 user rows with two buttons each,
  // "Save As" and "Import", then "Delete" and "Cancel": 92 in all.
  EXPECT_EQ(placedLabels(probe).size(), 6u + 34u + 16u * 3u + 2u + 2u);
}

TEST_F(ControlLayoutTest, TheCardsControlsLandWhereTheBaseThemeDesignsThem) {
  // The "Formant peaks" control is placed only while the display shows the spectrum.
  editor::setRobotDisplay(false);
  // A depth other than 0 is needed for the Cutoff LFO pill to be placed at all.
  controller.values[static_cast<std::size_t>(editor::lfoDepthRow(0))] = 0.25;
  e->syncFromController();
  // The rate pills are 49.4 px wide with 5 px between them, so the fifth starts at 28 + 4 x 54.4 =
  // 245.6. The filter modes follow the same way: 26 + 5 = 31 px from one to the next.
  expectPlaced({
      {"rate 1/16", &cards.ratePills[0], {28, 594, 49.4f, -1}},
      {"rate 1/1", &cards.ratePills[4], {28 + 4 * 54.4f, 594, 49.4f, -1}},
      {"LP", &cards.filterModes[0], {47, 235, 26, -1}},
      {"HP", &cards.filterModes[1], {78, 235, 26, -1}},
      {"BP", &cards.filterModes[2], {109, 235, 26, -1}},
      {"Filter Bite", &cards.filterBite, {84, 360, 14, 14}},
      {"Sub", &cards.sub, {608, 364, 14, 14}},
      {"Triplet", &cards.repeatTriplet, {307, 594, -1, -1}},
      {"Tape", &cards.pitchModes[0], {303, 479, 36, 20}},
      {"Randomize Repeat", &cards.randomizeRepeat, {273, 479, 20, 20}},
      {"Vowel Glide", &cards.vowelGlide, {574, 707, 76, 20}},
      {"Gain reduction", &cards.gainReduction, {641.5f, 231, 25, 130}},
      {"Output Level", &cards.outputLevel, {598, 241, 30, 104}},
      {"LFO Rate", &cards.lfoRate, {482, 642, 51, 22}},
      {"LFO tile", &cards.lfoTile, {537, 518, 20, 20}},
      {"Env tile", &cards.envTile, {654, 518, 20, 20}},
      {"Cutoff", &cards.dials[0], {61, 273.5f, 60, 77.5f}},
      {"Drive", &cards.dials[2], {96, 374.5f, 42, 61.5f}},
      {"Mix knob", &cards.mix, {568, 374.5f, 42, 61.5f}},
      {"Repeat Pitch", &cards.dials[11], {20, 626, 66, 46}},
      {"Cutoff LFO", &cards.lfoDepthPills[0], {79.5f, 324.5f, 10, 12.5f}},
      {"Vowel", &cards.dials[4], {editor::kRingBox.x, editor::kRingBox.y, -1, -1}},
      {"Formant peaks", &cards.formantPeaks, {editor::kDisplay.x, editor::kDisplay.y, -1, -1}},
      {"Bypass", &cards.bypass, {602, 18, 78, 24}},
  });
}

}  // namespace
