// The Repeat, Output, sequencer and undo/redo painters allocate nothing in a steady frame, with
// the built-in fonts loaded and everything they can show on.
#include <gtest/gtest.h>

#include "editor/input/ParamRows.h"
#include "editor/paint/CardPaintFixture.h"
#include "engine/ParamIds.h"
#include "support/AudioThreadWatch.h"

namespace {

// The base fixture turns the layout inspector on, and the inspector keeps a record with the text
// of each label drawn. It is turned off again here so that this bookkeeping does not count against
// the painters.
struct CardPaintAllocationTest : plimbtest::CardPaintFixture {
  CardPaintAllocationTest() : CardPaintFixture(true) { editor->setLayoutInspector(false); }
};

TEST_F(CardPaintAllocationTest, SteadyFramesAllocateNothing) {
  ASSERT_TRUE(probe.editorFont().has_value());
  using formant::kParamRowById;
  probe.rowValue(kParamRowById[formant::kIdRepeat]) = 1;
  probe.rowValue(kParamRowById[formant::kIdRepeatDecayLfo]) = 0.5;
  probe.rowValue(kParamRowById[formant::kIdRepeatSizeLfo]) = 0.5;
  probe.rowValue(editor::kRowVowelSteps) = 0x1234567;
  probe.rowValue(editor::kRowVowelStepOctaves) = 0x99;
  probe.transportValid() = true;
  probe.transport() = {13.7, 4, 128, 0, 0.25};
  probe.peakCounter() = 133;
  probe.waveformScroll() = 133;
  probe.meters() = {-3, -2, -0.05f, -1};
  probe.peakHolds() = {-1.5f, 0.2f};
  probe.gainReductionDb() = 4;
  probe.cardHoverFades()[4] = 0.5f;
  probe.canUndo() = true;
  hover(probe.cardControls().outputLevel);
  editor->setKnobModelReady(true);
  const auto frame = [&] {
    freshCanvas();
    paintCards();
  };
  frame();
  const std::size_t shapes = canvas.shapes().size();
  // The frame before the watch warms up whatever grows on first use, so only the ten repeats are
  // counted. The shape count afterwards shows that they drew as much as the first frame did and
  // did not avoid allocating by drawing less.
  plimbtest::AudioThreadWatch watch;
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(watch.counts().allocations, 0u);
  EXPECT_EQ(canvas.shapes().size(), shapes);
}

}  // namespace
