// The preset bar's and the preset menu's controls: what they send to the plug-in, the names they
// suggest, and the user preset rows read from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorFixture.h"
#include "engine/ParamTable.h"
#include "plugin/state/FactoryPresets.h"

namespace {

using editor::Editor;
using editor::EditorProbe;
using Lines = std::vector<std::string>;

// Each test sets up what the fake controller answers, presses a preset control, and compares the
// logged calls and the number of parameter reads. The helpers only prepare the controller, apart
// from haveUserPresets(), which also makes the editor read the names. The editor must exist before
// the probe, and the probe before the reference to its controls.
struct PresetControlsTest : plimbtest::EditorFixture {
  std::unique_ptr<Editor> e{makeEditor()};
  EditorProbe probe{*e};
  editor::EditorPresetControls& presets = probe.presetControls();
  PresetControlsTest() { controller.log.clear(); }

  void haveUserPresets(std::vector<std::string> names) {
    controller.userPresets = std::move(names);
    // The editor builds its rows from the names it reads here. The log and counters are cleared
    // afterwards, so this read is not mistaken for one made by the tested action.
    e->readUserPresets();
    controller.log.clear();
    controller.reads.clear();
  }
  // One sync reads every parameter once, so the reads divided by the parameter count give the
  // number of syncs. The counters must be cleared before the action under test.
  int syncs() { return controller.reads["getParameter"] / static_cast<int>(formant::kParamCount); }
  // The plug-in's sound and preset as the sync reads them: the loaded preset's name (none when
  // empty), the factory preset the sound equals (-1: none), the current user preset.
  void haveSound(const std::string& presetName, int matched, const std::string& userPreset = "") {
    // Nothing is synced here: the new sound reaches the editor only when the action under test
    // reads it.
    controller.values.clear();
    if (matched >= 0) {
      const auto& preset = formant::state::kFactoryPresets[static_cast<std::size_t>(matched)];
      const auto& values = preset.values;
      controller.values.assign(values.begin(), values.end());
    } else {
      for (const auto& info : formant::kParams) controller.values.push_back(info.defaultValue);
      // Starting from the defaults and moving one value keeps the sound from equalling a factory
      // preset, which is what -1 asks for.
      controller.values[0] = 0.123;  // Cutoff: no factory sound
    }
    controller.hasLoadedPreset = !presetName.empty();
    controller.loadedPresetFile.name = presetName;
    // The loaded file gets the same values as the current sound, so the sound counts as unmodified
    // since loading. This has to come after the values are filled in above.
    std::copy(controller.values.begin(), controller.values.end(),
              controller.loadedPresetFile.values.begin());
    controller.currentUserPresetName = userPreset;
  }
};

TEST_F(PresetControlsTest, SaveOverwritesOnlyAnUnchangedPresetFile) {
  const std::string factory3 = formant::state::kFactoryPresets[3].name;
  struct Case {
    const char* name;
    bool current, saved;
    std::string presetName;
    int matched;
    Lines sent;
    int syncs;
  };
  // The file is overwritten only if it is still current on disk; otherwise, or if overwriting
  // fails, the save falls back to savePresetFile. The suggested name is the loaded preset's, then
  // the matching factory preset's, then "New Preset". Each save syncs once, and a successful
  // overwrite syncs a second time, hence the 2 in the first case.
  const Case cases[] = {
      {"current and saved", true, true, "Warm", -1, {"saveOverPreset"}, 2},
      {"changed on disk", false, true, "Warm", -1, {"savePresetFile Warm"}, 1},
      {"saving over failed", true, false, "Warm", -1, {"saveOverPreset", "savePresetFile Warm"}, 1},
      {"a factory sound", false, false, "", 3, {"savePresetFile " + factory3}, 1},
      {"nothing known", false, false, "", -1, {"savePresetFile New Preset"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller.presetFileIsCurrentAnswer = c.current;
    controller.saveOverPresetAnswer = c.saved;
    haveSound(c.presetName, c.matched);
    probe.presetMenuOpen() = true;
    controller.log.clear();
    controller.reads.clear();
    presets.savePreset.action();
    EXPECT_EQ(controller.log, c.sent);
    EXPECT_EQ(syncs(), c.syncs);
    EXPECT_FALSE(probe.presetMenuOpen());
  }
}

TEST_F(PresetControlsTest, FileButtonsCloseTheMenuAndCallTheController) {
  const std::string factory5 = formant::state::kFactoryPresets[5].name;
  struct Case {
    const char* name;
    dorv::ui::Control* control;
    std::string userPreset;
    int matched;
    Lines sent;
  };
  // For an export the current user preset's name wins over a matching factory sound: "Mine" is
  // suggested although the sound equals factory preset 5. Without either, the name is "New
  // Preset".
  const Case cases[] = {
      {"Load", &presets.loadPreset, "", -1, {"loadPresetFile"}},
      {"Import", &presets.importPreset, "", -1, {"importPresetFile"}},
      {"Save As", &presets.saveAs, "", 5, {"savePresetFile " + factory5}},
      {"Export a user preset", &presets.exportPreset, "Mine", 5, {"exportPresetFile Mine"}},
      {"Export a factory sound", &presets.exportPreset, "", 5, {"exportPresetFile " + factory5}},
      {"Export anything else", &presets.exportPreset, "", -1, {"exportPresetFile New Preset"}},
      {"Factory row 3", &presets.factoryRows[3], "", -1, {"loadFactoryPreset 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    haveSound("", c.matched, c.userPreset);
    probe.presetMenuOpen() = true;
    controller.log.clear();
    c.control->action();
    EXPECT_EQ(controller.log, c.sent);
    EXPECT_FALSE(probe.presetMenuOpen());
  }
  // This relies on the factory row being the last case of the loop above.
  EXPECT_EQ(probe.chosenFactoryPreset(), 3);
  EXPECT_EQ(presets.factoryRows[3].label, formant::state::kFactoryPresets[3].name);
}

TEST_F(PresetControlsTest, ChoosePresetReadsTheUserPresetsAsItOpens) {
  // The names are given to the controller only, so the rows checked below can have come only from
  // the read that opening the menu makes.
  controller.userPresets = {"Alpha", "Beta"};
  presets.choosePreset.action();
  EXPECT_TRUE(probe.presetMenuOpen());
  EXPECT_EQ(controller.log, (Lines{"userPresetNames"}));
  ASSERT_EQ(presets.userRows.size(), 2u);
  EXPECT_EQ(presets.userRows[1].label, "Beta");
  EXPECT_EQ(presets.renameButtons[1].label, "Rename Beta");
  EXPECT_EQ(presets.deleteButtons[0].label, "Delete Alpha");

  controller.log.clear();
  presets.choosePreset.action();  // closing reads nothing
  EXPECT_FALSE(probe.presetMenuOpen());
  EXPECT_EQ(controller.log, Lines{});

  // A user row loads its preset by name and closes the menu.
  probe.presetMenuOpen() = true;
  presets.userRows[1].action();
  EXPECT_EQ(controller.log, (Lines{"loadUserPreset Beta"}));
  EXPECT_FALSE(probe.presetMenuOpen());
  EXPECT_TRUE(probe.relayout());
}

TEST_F(PresetControlsTest, DeleteAsksFirstAndDeletesOnlyAKnownRow) {
  haveUserPresets({"Alpha", "Beta", "Gamma"});
  probe.presetMenuOpen() = true;
  // The first press only remembers the row to confirm; the empty log shows that nothing has been
  // sent to the plug-in yet.
  presets.deleteButtons[1].action();
  EXPECT_EQ(probe.deleteConfirmRow(), 1);
  EXPECT_EQ(controller.log, Lines{});
  presets.cancelDelete.action();
  EXPECT_EQ(probe.deleteConfirmRow(), -1);

  presets.deleteButtons[2].action();
  // The controller's list shrinks before the confirmation, as it would after a real deletion. The
  // editor still holds its three names, so it can send "Gamma" for row 2 and then finds two rows
  // when it reads the list again.
  controller.userPresets = {"Alpha", "Beta"};
  presets.confirmDelete.action();
  EXPECT_EQ(controller.log, (Lines{"deleteUserPreset Gamma", "userPresetNames"}));
  EXPECT_EQ(probe.deleteConfirmRow(), -1);
  EXPECT_EQ(presets.userRows.size(), 2u);
  EXPECT_EQ(syncs(), 1);

  // A row that is no longer there: nothing is deleted, the names are read again.
  for (const int row : {2, -1, 99}) {
    SCOPED_TRACE(row);
    probe.deleteConfirmRow() = row;
    controller.log.clear();
    presets.confirmDelete.action();
    EXPECT_EQ(controller.log, (Lines{"userPresetNames"}));
    EXPECT_EQ(probe.deleteConfirmRow(), -1);
  }
}

// The current preset is scrolled into the 16 shown rows: 8 rows above it, within the list.
TEST_F(PresetControlsTest, ReadingTheUserPresetsShowsTheCurrentOne) {
  std::vector<std::string> names;
  // Numbering from 100 gives every name three digits, so alphabetical order and index order agree.
  for (int i = 0; i < 30; ++i) names.push_back("Preset " + std::to_string(100 + i));
  struct Case {
    const char* name;
    int count, first, current, shown;
  };
  // The first shown row moves only when the current preset is out of view: from row 10 the list
  // shows 10 to 25, so preset 20 leaves it alone. From row 20, preset 3 gives 3 - 8 = -5, raised
  // to 0. Without a current preset the old position is only clamped: 20 becomes 30 - 16 = 14, and
  // with 10 names 5 becomes 0.
  const Case cases[] = {
      {"near the end", 30, 0, 25, 14},  // 25 - 8 = 17, clamped to 30 - 16
      {"in the middle", 30, 0, 20, 12},       {"already shown", 30, 10, 20, 10},
      {"above the shown rows", 30, 20, 3, 0}, {"not among them", 30, 20, -1, 14},
      {"fewer than 16", 10, 5, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scroll position and the current name must be in place before the names are read, because
    // that read works out the new position.
    probe.firstUserPresetRow() = c.first;
    probe.currentUserPreset() = c.current >= 0 ? names[static_cast<std::size_t>(c.current)] : "";
    haveUserPresets({names.begin(), names.begin() + c.count});
    EXPECT_EQ(probe.firstUserPresetRow(), c.shown);
  }
}

TEST_F(PresetControlsTest, KeyboardRowsRunThroughFactoryUserAndFileRows) {
  haveUserPresets({"Alpha", "Beta"});
  struct Case {
    int row;
    const dorv::ui::Control* control;
  };
  // One index runs through all the groups: rows 0 to 33 are factory presets, the user presets
  // start at 34, and the file rows follow the last of them, here at 34 + 2 = 36. The file rows
  // therefore shift with the number of user presets. An index past the end gives the last control,
  // while a negative one gives none.
  const Case cases[] = {
      {-1, nullptr},
      {0, &presets.factoryRows[0]},
      {33, &presets.factoryRows[33]},
      {34, &presets.userRows[0]},
      {35, &presets.userRows[1]},
      {36, &presets.saveAs},
      {37, &presets.importPreset},
      {1000, &presets.importPreset},
  };
  for (const Case& c : cases) EXPECT_EQ(e->presetMenuControl(c.row), c.control) << c.row;
}

}  // namespace
