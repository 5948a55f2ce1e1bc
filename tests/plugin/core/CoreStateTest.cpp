// The host state of the core: saveState and loadState.
#include <gtest/gtest.h>

#include <limits>

#include "engine/ParamIds.h"
#include "plugin/state/FactoryPresets.h"
#include "plugin/PresetWindowCore.h"
#include "plugin/SoundBytes.h"
#include "plugin/state/SoundFormat.h"
#include "plugin/TempFolder.h"

using core::ParamEventKind;
using formant::kParamRowById;
using namespace plimbtest;

namespace {

constexpr int kWah = 13;
constexpr int kFilterModeRow = kParamRowById[formant::kIdFilterMode];

bool load(core::Core& core, const std::vector<std::uint8_t>& bytes) {
  return core.loadState(bytes.data(), bytes.size());
}

TEST(CoreState, AnEditedFactorySoundLoadsBackAsThatPresetWithTheEditedValues) {
  RecordingCore saved;
  saved.loadFactoryPreset(kTalk);
  saved.drag(kResonanceRow, {0.33});
  const std::vector<std::uint8_t> state = saved.saveState();

  RecordingCore loaded;
  ASSERT_TRUE(load(loaded, state));
  EXPECT_EQ(loaded.factoryPresetIndex(), kTalk);
  EXPECT_EQ(loaded.loadedPreset(), nullptr);
  EXPECT_EQ(loaded.currentSound(), saved.currentSound());
}

TEST(CoreState, ALoadSetsEveryRowQuietlyEmptiesTheHistoryAndLeavesTheStateClean) {
  RecordingCore core;
  core.drag(kCutoffRow, {0.5});
  core.drag(kCutoffRow, {0.4});
  ASSERT_TRUE(core.undo());
  ASSERT_TRUE(core.canUndo() && core.canRedo());

  formant::Sound sound = formant::initSound();
  sound[kBypassRow] = 1;        // a state load sets the user's switches too
  sound[kOversamplingRow] = 2;
  sound[kResonanceRow] = 0.9;
  core.forgetNotices();
  ASSERT_TRUE(load(core, formant::state::writeSound(sound)));

  EXPECT_EQ(core.currentSound(), sound);
  EXPECT_FALSE(core.canUndo());
  EXPECT_FALSE(core.canRedo());
  EXPECT_EQ(core.stateNotices, 0);
  EXPECT_EQ(core.allValuesNotices, 1);
  ASSERT_EQ(core.events.size(), formant::kParamCount);
  for (const core::ParamEvent& event : core.events) EXPECT_EQ(event.kind, ParamEventKind::kSetQuietly);
  // A later edit still makes a record, starting from the loaded state.
  core.drag(kCutoffRow, {0.2});
  EXPECT_EQ(core.undoStack().size(), 1u);
}

TEST(CoreState, UnknownIdsAndNaNsAreSkippedAndOtherValuesClampedOnTheCorePath) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const SoundBytes state = SoundBytes::header(1)
                               .u32(5)
                               .pair(18, 0.5)
                               .pair(200, 0.5)
                               .pair(formant::kIdResonance, nan)
                               .pair(formant::kIdRepeatCount, 40)
                               .pair(formant::kIdFilterMode, 1.6);
  RecordingCore core;
  core.drag(kResonanceRow, {0.7});  // a NaN leaves the Init value, not the current one
  ASSERT_TRUE(load(core, state.bytes));
  formant::Sound expected = formant::initSound();
  expected[kRepeatCountRow] = 32;
  expected[kFilterModeRow] = 2;
  EXPECT_EQ(core.currentSound(), expected);
  EXPECT_EQ(core.factoryPresetIndex(), -1);
}

TEST(CoreState, BytesThatAreNotASoundChangeNothing) {
  RecordingCore core;
  core.loadFactoryPreset(kTalk);
  const formant::Sound before = core.currentSound();
  core.forgetNotices();
  std::vector<std::uint8_t> extra = formant::state::writeSound(formant::initSound());
  extra.push_back(0);
  for (const std::vector<std::uint8_t>& bytes :
       {extra, SoundBytes::header(3).u32(0).bytes, std::vector<std::uint8_t>{'F', 'F'}}) {
    EXPECT_FALSE(load(core, bytes));
  }
  EXPECT_EQ(core.currentSound(), before);
  EXPECT_EQ(core.factoryPresetIndex(), kTalk);
  EXPECT_TRUE(core.canUndo());
  EXPECT_TRUE(core.events.empty());
  EXPECT_EQ(core.allValuesNotices, 0);
}

TEST(CoreState, APresetNameOnlyMatchesThatFactoryPresetsValues) {
  const formant::state::PresetFile talkWithWahValues{
      "Talk", formant::state::kFactoryPresets[kWah].values};
  RecordingCore core;
  ASSERT_TRUE(load(core, formant::state::writeSound(talkWithWahValues.values, &talkWithWahValues)));
  EXPECT_EQ(core.factoryPresetIndex(), -1);
  ASSERT_NE(core.loadedPreset(), nullptr);
  EXPECT_EQ(core.loadedPreset()->name, "Talk");
  EXPECT_EQ(core.loadedPreset()->values, talkWithWahValues.values);

  // Saved again it keeps the preset part as it came.
  RecordingCore again;
  ASSERT_TRUE(load(again, core.saveState()));
  ASSERT_NE(again.loadedPreset(), nullptr);
  EXPECT_EQ(again.loadedPreset()->name, "Talk");
}

TEST(CoreState, AStateIsNeverTiedToAUserPresetFile) {
  TempFolder folder;
  PresetWindowCore core(folder.path());
  core.drag(kCutoffRow, {0.3});
  ASSERT_EQ(core.saveNewPreset("Mine"), "Mine");
  ASSERT_EQ(core.currentUserPreset(), "Mine");
  const std::vector<std::uint8_t> state = core.saveState();

  ASSERT_TRUE(load(core, state));
  ASSERT_NE(core.loadedPreset(), nullptr);
  EXPECT_EQ(core.loadedPreset()->name, "Mine");
  EXPECT_EQ(core.currentUserPreset(), "");
  EXPECT_FALSE(core.presetFileIsCurrent());
  EXPECT_FALSE(core.saveOverPreset());
}

TEST(CoreState, ASoundFromNoPresetSavesAsVersionOne) {
  RecordingCore core;
  core.loadFactoryPreset(kTalk);
  core.drag(kCutoffRow, {0.3});
  EXPECT_GT(core.saveState().size(), formant::state::kSoundBytesV1);  // names "Talk"

  ASSERT_TRUE(load(core, core.saveState()));
  const std::vector<std::uint8_t> plain = SoundBytes::header(1).u32(1).pair(formant::kIdDrive, 0.9).bytes;
  ASSERT_TRUE(load(core, plain));
  EXPECT_EQ(core.factoryPresetIndex(), -1);
  EXPECT_EQ(core.saveState().size(), formant::state::kSoundBytesV1);
}

}  // namespace
