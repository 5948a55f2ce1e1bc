// Loading factory presets into the core.
#include <gtest/gtest.h>

#include "plugin/state/FactoryPresets.h"
#include "plugin/PresetWindowCore.h"
#include "plugin/TempFolder.h"

using core::ParamEventKind;
using namespace plimbtest;

namespace {

TEST(CoreFactoryPreset, ALoadKeepsBypassAndOversamplingAndIsOneUndoableChange) {
  PresetWindowCore core;
  core.drag(kOversamplingRow, {2});  // 4x
  core.drag(kBypassRow, {1});
  core.drag(kCutoffRow, {0.3});
  const formant::Sound before = core.currentSound();
  const core::PresetState stateBefore = core.presetState();
  const std::size_t records = core.undoStack().size();
  core.forgetNotices();

  core.loadFactoryPreset(kTalk);
  formant::Sound expected = formant::state::kFactoryPresets[kTalk].values;
  expected[kOversamplingRow] = 2;
  expected[kBypassRow] = 1;
  EXPECT_EQ(core.currentSound(), expected);
  EXPECT_EQ(core.factoryPresetIndex(), kTalk);
  EXPECT_EQ(core.loadedPreset(), nullptr);
  EXPECT_EQ(core.factoryLoads, std::vector<int>{kTalk});
  EXPECT_EQ(core.undoStack().size(), records + 1);
  EXPECT_EQ(core.allValuesNotices, 1);
  for (const core::ParamEvent& event : core.events) {
    EXPECT_EQ(event.kind, ParamEventKind::kSetQuietly);
    EXPECT_NE(event.row, kOversamplingRow);
    EXPECT_NE(event.row, kBypassRow);
  }

  ASSERT_TRUE(core.undo());
  EXPECT_EQ(core.currentSound(), before);
  EXPECT_TRUE(core.presetState() == stateBefore);
  EXPECT_EQ(core.undoStack().size(), records);
  ASSERT_TRUE(core.redo());
  EXPECT_EQ(core.currentSound(), expected);
  EXPECT_EQ(core.factoryPresetIndex(), kTalk);
}

TEST(CoreFactoryPreset, AnIndexOutsideTheTableDoesNothing) {
  PresetWindowCore core;
  for (int index : {-1, 34, 1000}) core.loadFactoryPreset(index);
  EXPECT_TRUE(core.events.empty());
  EXPECT_TRUE(core.factoryLoads.empty());
  EXPECT_FALSE(core.canUndo());
  EXPECT_EQ(core.factoryPresetIndex(), 0);
}

TEST(CoreFactoryPreset, ALoadUntiesTheSoundFromItsPresetFileAndUndoTiesItAgain) {
  TempFolder folder;
  PresetWindowCore core(folder.path());
  core.drag(kCutoffRow, {0.3});
  ASSERT_EQ(core.saveNewPreset("Mine"), "Mine");

  core.loadFactoryPreset(kTalk);
  EXPECT_EQ(core.currentUserPreset(), "");
  EXPECT_EQ(core.loadedPreset(), nullptr);
  ASSERT_TRUE(core.undo());
  EXPECT_EQ(core.currentUserPreset(), "Mine");
  EXPECT_EQ(core.factoryPresetIndex(), -1);
}

TEST(CoreFactoryPreset, ReloadingTheSamePresetOverItsOwnSoundLeavesNoRecord) {
  PresetWindowCore core;
  core.loadFactoryPreset(0);  // a new core already holds Init
  EXPECT_FALSE(core.canUndo());
  EXPECT_EQ(core.factoryLoads, std::vector<int>{0});
}

}  // namespace
