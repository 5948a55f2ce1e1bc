#include "plugin/RecordingCore.h"

#include <gtest/gtest.h>

using core::ParamEvent;
using core::ParamEventKind;
using namespace plimbtest;

namespace {

TEST(CoreValues, ANewCoreHoldsTheDefaultsAsTheInitPresetWithoutHistory) {
  RecordingCore core;
  for (std::size_t r = 0; r < formant::kParamCount; ++r) {
    EXPECT_EQ(core.getParameter(static_cast<int>(r)), formant::kParams[r].defaultValue) << r;
    EXPECT_FALSE(core.isTouched(static_cast<int>(r)));
  }
  EXPECT_EQ(core.factoryPresetIndex(), 0);
  EXPECT_EQ(core.loadedPreset(), nullptr);
  EXPECT_FALSE(core.canUndo());
  EXPECT_FALSE(core.canRedo());
}

TEST(CoreGesture, ADragSendsBeginValuesEndAndLeavesOneRecordFromFirstToLast) {
  RecordingCore core;
  core.beginEdit(kCutoffRow);
  EXPECT_TRUE(core.isTouched(kCutoffRow));
  core.performEdit(kCutoffRow, 0.5);
  core.performEdit(kCutoffRow, 0.7);
  EXPECT_FALSE(core.canUndo()) << "no undo while the gesture is open";
  core.endEdit(kCutoffRow);

  EXPECT_FALSE(core.isTouched(kCutoffRow));
  EXPECT_EQ(core.getParameter(kCutoffRow), 0.7);
  const std::vector<ParamEvent> expected{{kCutoffRow, 1.0, ParamEventKind::kGestureBegin},
                                         {kCutoffRow, 0.5, ParamEventKind::kValue},
                                         {kCutoffRow, 0.7, ParamEventKind::kValue},
                                         {kCutoffRow, 0.7, ParamEventKind::kGestureEnd}};
  EXPECT_EQ(core.events, expected);
  EXPECT_EQ(core.activityNotes, 3);  // the begin and each value
  EXPECT_EQ(core.stateNotices, 1);

  ASSERT_EQ(core.undoStack().size(), 1u);
  const core::UndoRecord& record = core.undoStack()[0];
  ASSERT_EQ(record.changes.size(), 1u);
  EXPECT_EQ(record.changes[0].row, kCutoffRow);
  EXPECT_EQ(record.changes[0].before, 1.0);
  EXPECT_EQ(record.changes[0].after, 0.7);
  EXPECT_FALSE(record.wholeSound);
  EXPECT_TRUE(core.canUndo());
}

TEST(CoreGesture, AGestureThatEndsWhereItBeganLeavesNoRecord) {
  const std::vector<std::vector<double>> drags{
      {},              // a click without a move
      {1.0},           // the current value performed
      {0.5, 1.0},      // away and back
      {0.3, 0.6, 1.0},
  };
  for (const auto& values : drags) {
    RecordingCore core;
    core.beginEdit(kCutoffRow);
    for (double v : values) core.performEdit(kCutoffRow, v);
    core.endEdit(kCutoffRow);
    EXPECT_TRUE(core.undoStack().empty()) << values.size() << " values";
    EXPECT_EQ(core.getParameter(kCutoffRow), 1.0);
  }
}

TEST(CoreGesture, NestedGesturesBecomeOneRecordWhenTheOutermostEnds) {
  RecordingCore core;
  core.beginEdit(kResonanceRow);
  core.performEdit(kResonanceRow, 0.4);
  core.beginEdit(kCutoffRow);
  core.performEdit(kCutoffRow, 0.2);
  core.endEdit(kCutoffRow);
  EXPECT_TRUE(core.undoStack().empty());
  EXPECT_FALSE(core.canUndo());
  core.endEdit(kResonanceRow);

  ASSERT_EQ(core.undoStack().size(), 1u);
  const auto& changes = core.undoStack()[0].changes;
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].row, kCutoffRow) << "changes are in row order";
  EXPECT_EQ(changes[1].row, kResonanceRow);
  EXPECT_EQ(changes[1].before, 0.15);
  EXPECT_EQ(changes[1].after, 0.4);
}

TEST(CoreGesture, UndoAndRedoAreRefusedWhileAGestureIsOpen) {
  RecordingCore core;
  core.drag(kCutoffRow, {0.5});
  core.drag(kCutoffRow, {0.4});
  ASSERT_TRUE(core.undo());
  core.forgetNotices();

  core.beginEdit(kResonanceRow);
  EXPECT_FALSE(core.canUndo());
  EXPECT_FALSE(core.canRedo());
  EXPECT_FALSE(core.undo());
  EXPECT_FALSE(core.redo());
  EXPECT_EQ(core.getParameter(kCutoffRow), 0.5);
  core.endEdit(kResonanceRow);
  EXPECT_TRUE(core.canUndo());
  EXPECT_TRUE(core.canRedo());
}

TEST(CoreGesture, AnEndWithoutABeginClosesNothing) {
  RecordingCore core;
  core.drag(kCutoffRow, {0.5});
  core.endEdit(kResonanceRow);
  core.beginEdit(kCutoffRow);
  core.performEdit(kCutoffRow, 0.6);
  EXPECT_FALSE(core.canUndo()) << "the stray end must not have closed the new gesture";
  core.endEdit(kCutoffRow);
  EXPECT_EQ(core.undoStack().size(), 2u);
}

// Repeat Triplet switches rate texts between straight and triplet names; the host is told once
// per crossing of 0.5, whoever moves the value.
TEST(CoreTriplet, CrossingHalfwayTellsOfNewValueTextsOnce) {
  enum class Source { kEdit, kHost, kQuietSet };
  struct Case {
    Source source;
    double from, to;
    int notices;
  };
  const Case cases[] = {
      {Source::kEdit, 0, 1, 1},     {Source::kHost, 0, 1, 1},     {Source::kQuietSet, 0, 1, 1},
      {Source::kEdit, 1, 0, 1},     {Source::kHost, 1, 0, 1},     {Source::kEdit, 0.6, 0.9, 0},
      {Source::kHost, 0.6, 0.9, 0}, {Source::kHost, 0.4, 0.5, 1}, {Source::kEdit, 0, 0.49, 0},
  };
  for (const Case& c : cases) {
    RecordingCore core;
    core.storeHostValue(kTripletRow, c.from);
    core.forgetNotices();
    switch (c.source) {
      case Source::kEdit: core.drag(kTripletRow, {c.to}); break;
      case Source::kHost: core.storeHostValue(kTripletRow, c.to); break;
      case Source::kQuietSet: core.changeParameter(kTripletRow, c.to, ParamEventKind::kSetQuietly, false); break;
    }
    EXPECT_EQ(core.valueTextNotices, c.notices) << c.from << " -> " << c.to;
    EXPECT_EQ(core.tripletOn(), c.to >= 0.5);
  }
}

TEST(CoreHostValues, AreStoredWithoutEventUndoOrActivity) {
  RecordingCore core;
  EXPECT_EQ(core.storeHostValue(kCutoffRow, 0.25), 1.0);
  EXPECT_EQ(core.getParameter(kCutoffRow), 0.25);
  EXPECT_TRUE(core.events.empty());
  EXPECT_EQ(core.activityNotes, 0);
  EXPECT_EQ(core.stateNotices, 0);
  EXPECT_FALSE(core.canUndo());
}

}  // namespace
