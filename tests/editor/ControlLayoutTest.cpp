// Where the controls are placed: which ones each mode of the editor places, in order, and their
// rectangles with the base theme and no fonts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/CanvasGeometry.h"
#include "editor/DialGeometry.h"
#include "editor/DisplayFlags.h"
#include "editor/EditorFixture.h"
#include "editor/Theme.h"
#include "editor/ThemeLayout.h"
#include "plugin/state/FactoryPresets.h"

namespace {

using dorv::ui::Control;
using dorv::ui::Rect;
using editor::Editor;
using editor::EditorProbe;
using Lines = std::vector<std::string>;

// Puts an editor into one mode at a time through its probe, runs layoutControls and compares the
// labels of the placed controls, in order, with an expected list. The lists are joined from shared
// pieces, so each case shows what its mode adds or leaves out. Each case gets a new editor, but
// the controller belongs to the fixture and the robot display flag to the process, so the loop
// resets the first and the cases that depend on the flag set it themselves.
Lines joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Taken from the preset table itself, so the expected lists follow when a factory preset is added
// or renamed.
Lines factoryRowLabels() {
  Lines labels;
  for (const auto& preset : formant::state::kFactoryPresets) labels.push_back(preset.name);
  return labels;
}

// The user presets "User 00", "User 01", ...
std::vector<std::string> userNames(int count) {
  std::vector<std::string> names;
  // Pads to two digits: 9 gives "User 09" and 10 gives "User 10".
  for (int i = 0; i < count; ++i) names.push_back((i < 10 ? "User 0" : "User ") + std::to_string(i));
  return names;
}

// Each shown user row with its rename and delete buttons.
Lines userRowLabels(int first, int count) {
  Lines labels;
  // Makes the names from 0 up so that i is the row in the full list: first 2 and count 16 give
  // "User 02" to "User 17".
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
    if ((dial >= 5 && dial <= 7) || (!formantShown && dial >= 3 && dial <= 10)) continue;
    // A dial's index isn't its parameter row; kDialRows maps one to the other, while the skipped
    // ranges above are dial indices.
    labels.push_back(formant::kParams[editor::kDialRows[dial]].name);
  }
  return labels;
}

// Keeps repeated labels, since a panel can place two controls that are both called "Close".
Lines placedLabels(EditorProbe& probe) {
  Lines labels;
  for (const auto& entry : probe.context().placed()) labels.push_back(entry.control->label);
  return labels;
}

// Where a control was placed; (-1, -1, 0, 0) when it was not.
Rect placedRect(EditorProbe& probe, const Control& control) {
  for (const auto& entry : probe.context().placed()) {
    if (entry.control == &control) return entry.rect;
  }
  return {-1, -1, 0, 0};
}

struct ControlLayoutTest : plimbtest::EditorFixture {
  // Members are initialized in this order: the base theme is read before the editor is built, and
  // the probe comes last because it refers to the editor. An empty result from readTheme counts as
  // success, which the test asserts before its cases.
  bool baseTheme = editor::readTheme(editor::baseThemeText()).empty();
  std::unique_ptr<Editor> e{makeEditor()};
  EditorProbe probe{*e};

  // Takes the editor as a parameter because each case has its own. The controller's list is set
  // first, since readUserPresets is what brings it into the editor.
  void haveUserPresets(Editor& editor, int count) {
    controller.userPresets = userNames(count);
    editor.readUserPresets();
  }
};

// What a layout case sets up: the editor made for it, its probe, the fixture and the plug-in.
struct Scene {
  Editor& e;
  EditorProbe& probe;
  ControlLayoutTest& test;
  plimbtest::FakeController& controller;
};

const Lines kHeaderMenu{"Close theme menu", "Choose theme", "Nebula",     "Aurora",
                        "Comet",            "Nova",         "Eclipse",    "Umbra",
                        "Show hints",       "Off",          "2x",         "4x",
                        "About plimb"};
const Lines kPresetBar{"Choose preset", "Previous preset", "Next preset", "Load preset",
                       "Save preset"};
// The card labels are split in two around "Formant Bypass", because a fading panel removes that
// one from the middle and leaves both halves as they are.
const Lines kCardsBeforeFormantBypass{
    "Choose theme",     "1/16",           "1/8",          "1/4",
    "1/2",              "1/1",            "LP",           "HP",
    "BP",               "Filter Bite",    "Sub",          "Repeat",
    "Repeat Triplet",   "Repeat Reverse", "Tape",         "Stretch",
    "Randomize Repeat", "Repeat sections", "Vowel steps", "Vowel step octaves",
    "Vowel Glide",      "Vowel Steps Bypass", "Filter Bypass"};
const Lines kCardsAfterFormantBypass{"Bypass",     "Limiter",     "Gain reduction", "Output Level",
                                     "Slower LFO", "Faster LFO",  "LFO Rate",       "Env Release",
                                     "LFO",        "Env"};

TEST_F(ControlLayoutTest, EachModePlacesItsControlsInOrder) {
  ASSERT_TRUE(baseTheme);
  // Fills four examples, although the ready panel is expected to place only the first three.
  const auto examples = [](EditorProbe& p) {
    p.exampleRows() = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
      p.panelControls().examples[static_cast<std::size_t>(i)].label = "Example " + std::to_string(i);
    }
  };
  // Opens the panel in its ask form with a given status. The cases use 1 for no key, 2 for ready,
  // 4 for the key view and 0 for no ask feature.
  const auto askPanel = [](EditorProbe& p, int status) {
    p.panelOpen() = true;
    p.panelIsAsk() = true;
    p.askStatus().code = status;
  };
  const auto depths = [](Scene& t) {
    // Cutoff's LFO, Vowel's envelope and Gain's LFO depth, and the Res envelope depth under an
    // open gesture at 0.
    for (const int row : {editor::lfoDepthRow(0), editor::envDepthRow(4), editor::lfoDepthRow(9)}) {
      t.controller.values[static_cast<std::size_t>(row)] = 0.5;
    }
    // The editor read its values when it was built, before the case changed them, so it has to
    // sync again. The three rows at 0.5 get a control because of their depth, the fourth only
    // because its gesture is open.
    t.e.syncFromController();
    t.e.beginGesture(editor::envDepthRow(1));
  };
  const auto pill = [](int row) { return std::string(formant::kParams[row].name); };

  struct Case {
    const char* name;
    // A std::function and not a plain pointer, since some cases capture the helper lambdas above.
    std::function<void(Scene&)> set;
    Lines placed;
  };
  const Case cases[] = {
      {"header menu", [](Scene& t) { t.probe.headerMenuOpen() = true; }, kHeaderMenu},
      {"header menu with update and camera",
       [](Scene& t) {
         t.probe.headerMenuOpen() = true;
         t.probe.availableUpdate() = "2.0";
         // This case uses camera state 1 and the next one state 3; both are expected to add the
         // "Camera" row.
         t.probe.cameraStatus().state = 1;
       },
       joined({kHeaderMenu, {"Update available", "Camera"}})},
      {"header menu with camera",
       [](Scene& t) {
         t.probe.headerMenuOpen() = true;
         t.probe.cameraStatus().state = 3;
       },
       joined({kHeaderMenu, {"Camera"}})},
      {"header menu over an open preset menu and panel",
       [](Scene& t) {
         // With all three open at once, only the header menu's controls are expected, so it takes
         // precedence over the preset menu and the panel.
         t.probe.headerMenuOpen() = true;
         t.probe.presetMenuOpen() = true;
         t.probe.panelOpen() = true;
       },
       kHeaderMenu},
      {"dial menu",
       [](Scene& t) {
         using Row = editor::DialMenuRow;
         t.probe.dialMenuRow() = 0;
         // The menu spans y 100 to 220. "Checked" ends at 177 + 22 = 199 and fits, while "Below"
         // starts inside at 216 but would end at 238, so it isn't placed. The separator, the title
         // and the disabled item get no control either.
         t.probe.dialMenuRect() = {100, 100, 168, 120};
         auto& rows = t.probe.dialMenuRows();
         rows.resize(6);
         const struct {
           int kind;
           const char* label;
           bool enabled;
           float y;
         } made[] = {{Row::kItem, "Type Value…", true, 104},  {Row::kSeparator, "", true, 126},
                     {Row::kTitle, "Host", true, 135},         {Row::kItem, "Disabled", false, 155},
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
         // The ask feature is ready here but the panel isn't the ask panel, so none of the ask
         // controls may appear.
         t.probe.askStatus().code = 2;
       },
       {"Close", "Close"}},
      {"ask panel without a key",
       [&](Scene& t) {
         askPanel(t.probe, 1);
         // The examples are filled in although none is expected, which shows that the panel holds
         // them back until there is a key.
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
       {"Close", "", "Generate", "API key", "Example 0", "Example 1", "Example 2", "Close",
        "Clear", "Field"}},
      {"ask panel in the key view",
       [&](Scene& t) {
         askPanel(t.probe, 4);
         // Filled again to show that the key view hides the examples even when they exist.
         examples(t.probe);
         t.probe.keyView() = true;
       },
       {"Close", "", "Generate", "Forget key", "API key", "Close"}},
      {"ask panel without the ask feature",
       [&](Scene& t) {
         askPanel(t.probe, 0);
         // A text field mode is set, yet no "Field" is expected: without the ask feature the panel
         // places its two "Close" controls only.
         t.probe.textFieldMode() = 4;
       },
       {"Close", "Close"}},
      {"preset menu, no user presets",
       [](Scene& t) { t.probe.presetMenuOpen() = true; },
       joined({{"Close preset menu"}, kPresetBar, factoryRowLabels(), {"Save As", "Import"}})},
      {"preset menu, 7 user presets",
       [](Scene& t) {
         t.test.haveUserPresets(t.e, 7);
         t.probe.presetMenuOpen() = true;
       },
       joined({{"Close preset menu"}, kPresetBar, factoryRowLabels(), userRowLabels(0, 7),
               {"Save As", "Import"}})},
      {"preset menu, 20 user presets from the third",
       [](Scene& t) {
         t.test.haveUserPresets(t.e, 20);
         t.probe.presetMenuOpen() = true;
         // From row 2 the menu shows 16 of the 20 presets, "User 02" to "User 17", so rows are cut
         // off at both ends.
         t.probe.firstUserPresetRow() = 2;
         t.probe.deleteConfirmRow() = 1;  // above the shown rows: no confirmation
       },
       joined({{"Close preset menu"}, kPresetBar, factoryRowLabels(), userRowLabels(2, 16),
               {"Save As", "Import"}})},
      {"preset menu with a pending confirmation and a rename",
       [](Scene& t) {
         t.test.haveUserPresets(t.e, 7);
         t.probe.presetMenuOpen() = true;
         // Row 2 is among the shown rows, so the confirmation adds "Delete" and "Cancel". They and
         // the rename field come after "Import", and the buttons of rows 2 and 3 stay in the list.
         t.probe.deleteConfirmRow() = 2;
         t.probe.textFieldMode() = 1;
         t.probe.textFieldRect() = editor::presetUserRowRect(3);
       },
       joined({{"Close preset menu"}, kPresetBar, factoryRowLabels(), userRowLabels(0, 7),
               {"Save As", "Import", "Delete", "Cancel", "Field"}})},
      {"normal",
       [](Scene&) { editor::setRobotDisplay(true); },
       joined({kPresetBar, {"Undo", "Redo"}, kCardsBeforeFormantBypass, {"Formant Bypass"},
               kCardsAfterFormantBypass, dialLabels(true), {"Mix"}})},
      {"normal with depths, the ask button and the spectrum",
       [&](Scene& t) {
         // Turning the robot display off shows the spectrum, which brings in "Formant peaks". Ask
         // status 2 adds "Prompt to preset" ahead of "Undo".
         editor::setRobotDisplay(false);
         t.probe.askStatus().code = 2;
         depths(t);
       },
       joined({kPresetBar, {"Prompt to preset", "Undo", "Redo"}, kCardsBeforeFormantBypass,
               {"Formant Bypass"}, kCardsAfterFormantBypass, dialLabels(true),
               {"Mix", "Formant peaks", pill(editor::lfoDepthRow(0)),
                pill(editor::envDepthRow(1)), pill(editor::envDepthRow(4)),
                pill(editor::lfoDepthRow(9))}})},
      {"normal while a panel fades",
       [&](Scene& t) {
         editor::setRobotDisplay(true);
         // A fade that is still running covers the Formant card even though panelOpen isn't set.
         // The card's bypass, its dials and the depth controls for Vowel and Gain drop out, while
         // those for Cutoff and Res stay.
         t.probe.panelFade() = 0.5f;
         depths(t);
       },
       joined({kPresetBar, {"Undo", "Redo"}, kCardsBeforeFormantBypass, kCardsAfterFormantBypass,
               dialLabels(false),
               {"Mix", pill(editor::lfoDepthRow(0)), pill(editor::envDepthRow(1))}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The presets and values are put back before makeEditor, because the constructor already reads
    // the values. Otherwise the depths of one case would add controls to the next.
    controller.userPresets.clear();
    controller.values = plimbtest::FakeController().values;
    const std::unique_ptr<Editor> made{makeEditor()};
    EditorProbe madeProbe{*made};
    Scene scene{*made, madeProbe, *this, controller};
    c.set(scene);
    made->layoutControls();
    EXPECT_EQ(placedLabels(madeProbe), c.placed);
    // Closes the gesture that depths leaves open. Most cases have none, so endGesture has to
    // accept that as well.
    made->endGesture();
  }
}

}  // namespace
