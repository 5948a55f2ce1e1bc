#include "plugin/RecordingCore.h"

#include <gtest/gtest.h>

using core::ParamEvent;
using core::ParamEventKind;
using core::PresetState;
using namespace plimbtest;

namespace {

// Loads a sound the way a preset load does: one whole-sound change of the preset's rows,
// tied to the given preset state.
void loadSound(RecordingCore& core, const formant::Sound& sound, const PresetState& state) {
  core.beginChange(true);
  core.restorePresetState(state);
  core.applySound(sound, core::presetRows());
  core.endChange();
}

formant::Sound talkLikeSound() {
  formant::Sound sound = formant::initSound();
  sound[kCutoffRow] = 0.8;
  sound[kResonanceRow] = 0.6;
  sound[kRepeatCountRow] = 5;
  sound[kBypassRow] = 1;        // a preset never sets these two
  sound[kOversamplingRow] = 2;
  return sound;
}

PresetState factoryState(int index) {
  PresetState state;
  state.factoryIndex = index;
  return state;
}

TEST(CoreUndo, UndoingAnEditSendsTheHostAWholeGesturePerRowAndRedoReplaysIt) {
  RecordingCore core;
  core.beginEdit(kResonanceRow);
  core.performEdit(kResonanceRow, 0.4);
  core.drag(kCutoffRow, {0.5, 0.2});
  core.endEdit(kResonanceRow);
  core.forgetNotices();

  ASSERT_TRUE(core.undo());
  EXPECT_EQ(core.getParameter(kCutoffRow), 1.0);
  EXPECT_EQ(core.getParameter(kResonanceRow), 0.15);
  const std::vector<ParamEvent> undone{
      {kCutoffRow, 0.2, ParamEventKind::kGestureBegin},    {kCutoffRow, 1.0, ParamEventKind::kValue},
      {kCutoffRow, 1.0, ParamEventKind::kGestureEnd},      {kResonanceRow, 0.4, ParamEventKind::kGestureBegin},
      {kResonanceRow, 0.15, ParamEventKind::kValue},       {kResonanceRow, 0.15, ParamEventKind::kGestureEnd}};
  EXPECT_EQ(core.events, undone);
  EXPECT_EQ(core.allValuesNotices, 0);
  EXPECT_EQ(core.stateNotices, 1);
  EXPECT_EQ(core.activityNotes, 1);
  EXPECT_FALSE(core.isTouched(kCutoffRow));
  EXPECT_TRUE(core.undoStack().empty());
  core.forgetNotices();

  ASSERT_TRUE(core.redo());
  EXPECT_EQ(core.getParameter(kCutoffRow), 0.2);
  EXPECT_EQ(core.getParameter(kResonanceRow), 0.4);
  const std::vector<ParamEvent> redone{
      {kCutoffRow, 1.0, ParamEventKind::kGestureBegin},    {kCutoffRow, 0.2, ParamEventKind::kValue},
      {kCutoffRow, 0.2, ParamEventKind::kGestureEnd},      {kResonanceRow, 0.15, ParamEventKind::kGestureBegin},
      {kResonanceRow, 0.4, ParamEventKind::kValue},        {kResonanceRow, 0.4, ParamEventKind::kGestureEnd}};
  EXPECT_EQ(core.events, redone);
  EXPECT_EQ(core.undoStack().size(), 1u);
  EXPECT_FALSE(core.canRedo());
}

TEST(CoreUndo, UndoingAPresetLoadSetsQuietlyAndAsksForOneRescanRestoringThePresetState) {
  RecordingCore core;
  core.storeHostValue(kOversamplingRow, 1);  // the user's choice, kept by the load
  core.forgetNotices();

  loadSound(core, talkLikeSound(), factoryState(1));
  EXPECT_EQ(core.allValuesNotices, 1);
  EXPECT_EQ(core.factoryPresetIndex(), 1);
  EXPECT_EQ(core.getParameter(kBypassRow), 0);
  EXPECT_EQ(core.getParameter(kOversamplingRow), 1);
  ASSERT_EQ(core.undoStack().size(), 1u);
  EXPECT_TRUE(core.undoStack()[0].wholeSound);
  EXPECT_EQ(core.undoStack()[0].changes.size(), 3u) << "only the rows that changed";
  for (const ParamEvent& e : core.events) EXPECT_EQ(e.kind, ParamEventKind::kSetQuietly);
  core.forgetNotices();

  ASSERT_TRUE(core.undo());
  const std::vector<ParamEvent> undone{{kCutoffRow, 1.0, ParamEventKind::kSetQuietly},
                                       {kResonanceRow, 0.15, ParamEventKind::kSetQuietly},
                                       {kRepeatCountRow, 8, ParamEventKind::kSetQuietly}};
  EXPECT_EQ(core.events, undone);
  EXPECT_EQ(core.allValuesNotices, 1);
  EXPECT_EQ(core.stateNotices, 1);
  EXPECT_EQ(core.factoryPresetIndex(), 0);
  EXPECT_EQ(core.currentSound()[kOversamplingRow], 1);

  ASSERT_TRUE(core.redo());
  EXPECT_EQ(core.factoryPresetIndex(), 1);
  EXPECT_EQ(core.getParameter(kRepeatCountRow), 5);
}

TEST(CoreUndo, AChangeOfOnlyThePresetStateIsRecordedAndUndone) {
  RecordingCore core;
  PresetState tied;
  tied.factoryIndex = -1;
  tied.loadedPreset = formant::state::PresetFile{"Mine", formant::initSound()};
  tied.presetFilePath = "Mine.ffpreset";
  loadSound(core, formant::initSound(), tied);  // the same values, another origin

  ASSERT_EQ(core.undoStack().size(), 1u);
  EXPECT_TRUE(core.undoStack()[0].changes.empty());
  ASSERT_NE(core.loadedPreset(), nullptr);
  EXPECT_EQ(core.loadedPreset()->name, "Mine");
  core.forgetNotices();

  ASSERT_TRUE(core.undo());
  EXPECT_EQ(core.loadedPreset(), nullptr);
  EXPECT_EQ(core.factoryPresetIndex(), 0);
  EXPECT_TRUE(core.presetState() == PresetState{factoryState(0)});
  EXPECT_TRUE(core.events.empty());
  EXPECT_EQ(core.allValuesNotices, 0) << "no value changed";
  EXPECT_EQ(core.stateNotices, 1);
}

TEST(CoreUndo, HistoryKeepsTheNewest200Records) {
  RecordingCore core;
  for (int i = 1; i <= 201; ++i) core.drag(kCutoffRow, {i * 0.001});
  EXPECT_EQ(core.undoStack().size(), core::kMaxUndoRecords);

  int undone = 0;
  while (core.undo()) ++undone;
  EXPECT_EQ(undone, 200);
  EXPECT_EQ(core.getParameter(kCutoffRow), 0.001) << "the first change can no longer be undone";
  EXPECT_EQ(core.redoStack().size(), 200u);
  while (core.redo()) {
  }
  EXPECT_EQ(core.getParameter(kCutoffRow), 0.201);
}

TEST(CoreUndo, ANewChangeAfterUndoClearsRedoButANoOpDoesNot) {
  RecordingCore core;
  core.drag(kCutoffRow, {0.5});
  core.drag(kCutoffRow, {0.4});
  ASSERT_TRUE(core.undo());

  core.drag(kResonanceRow, {0.15});  // nothing changed: no record
  EXPECT_TRUE(core.canRedo());

  core.drag(kResonanceRow, {0.9});
  EXPECT_FALSE(core.canRedo());
  EXPECT_TRUE(core.redoStack().empty());
  EXPECT_EQ(core.undoStack().size(), 2u);
}

TEST(CoreUndo, EmptyHistoryUndoesAndRedoesNothing) {
  RecordingCore core;
  EXPECT_FALSE(core.undo());
  EXPECT_FALSE(core.redo());
  EXPECT_TRUE(core.events.empty());
  EXPECT_EQ(core.stateNotices, 0);
  EXPECT_EQ(core.activityNotes, 0);
}

TEST(CoreUndo, ClearingHistoryInsideAGestureRestartsItsRecordFromThere) {
  RecordingCore core;
  core.drag(kResonanceRow, {0.3});
  core.beginEdit(kCutoffRow);
  core.performEdit(kCutoffRow, 0.5);
  core.clearHistory();  // a state load arrived mid-gesture
  EXPECT_FALSE(core.canUndo());
  core.performEdit(kCutoffRow, 0.6);
  core.endEdit(kCutoffRow);

  ASSERT_EQ(core.undoStack().size(), 1u);
  ASSERT_EQ(core.undoStack()[0].changes.size(), 1u);
  EXPECT_EQ(core.undoStack()[0].changes[0].before, 0.5);
  EXPECT_EQ(core.undoStack()[0].changes[0].after, 0.6);
}

TEST(CorePresetRows, AreEveryRowButBypassAndOversampling) {
  const core::RowSelection rows = core::presetRows();
  EXPECT_EQ(rows.count(), formant::kParamCount - 2);
  EXPECT_FALSE(rows.test(kBypassRow));
  EXPECT_FALSE(rows.test(kOversamplingRow));
}

}  // namespace
