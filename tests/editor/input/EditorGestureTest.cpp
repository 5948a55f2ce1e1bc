// Edit gestures: every value change reaches the plug-in through begin, perform and end, clamped,
// and only as changes inside a gesture; and the sync that reads the plug-in back.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorFixture.h"
#include "engine/ModTargets.h"
#include "engine/ParamIds.h"

namespace {

using editor::Editor;
using editor::EditorProbe;
using Lines = std::vector<std::string>;

// Members are built in declaration order, so `probe` can bind to the finished editor, and the
// constructor body then clears whatever building it logged. Each test therefore starts from an
// empty log and can compare the whole of it.
struct EditorGestureTest : plimbtest::EditorFixture {
  std::unique_ptr<Editor> e{makeEditor()};
  EditorProbe probe{*e};
  EditorGestureTest() { controller.log.clear(); }
};

int gestureRowOf(std::uint32_t id) { return formant::kParamRowById[id]; }

// With no gesture open, setParameter supplies the begin and the end itself and leaves no row
// behind: a gesture row of -1 means none is open.
TEST_F(EditorGestureTest, OutsideAGestureAValueGoesAsAOneShotGesture) {
  e->setParameter(0, 0.5);
  EXPECT_EQ(controller.log, (Lines{"beginEdit 0", "performEdit 0 0.5", "endEdit 0"}));
  EXPECT_EQ(probe.values()[0], 0.5);
  EXPECT_EQ(probe.gestureRow(), -1);
}

// The second 0.5 equals the value already held, so it adds no performEdit, and the second
// endGesture must not produce an endEdit without its begin.
TEST_F(EditorGestureTest, InsideAGestureOnlyChangesAreSent) {
  e->beginGesture(0);
  e->setParameter(0, 0.5);
  e->setParameter(0, 0.5);
  e->setParameter(0, 0.6);
  e->endGesture();
  e->endGesture();  // nothing open any more
  EXPECT_EQ(controller.log, (Lines{"beginEdit 0", "performEdit 0 0.5", "performEdit 0 0.6",
                                   "endEdit 0"}));
}

// Begin and end have to stay paired per row. Setting row 1 while row 0 is open closes row 0 and
// then runs as a one-shot, so beginning row 2 finds nothing to close; beginning row 3 closes row
// 2.
TEST_F(EditorGestureTest, AnotherRowsGestureEndsFirst) {
  e->beginGesture(0);
  e->setParameter(1, 0.5);
  e->beginGesture(2);
  e->beginGesture(3);
  e->endGesture();
  EXPECT_EQ(controller.log, (Lines{"beginEdit 0", "endEdit 0", "beginEdit 1", "performEdit 1 0.5",
                                   "endEdit 1", "beginEdit 2", "endEdit 2", "beginEdit 3",
                                   "endEdit 3"}));
}

TEST_F(EditorGestureTest, ValuesAreClampedAndRoundedAndNaNIsIgnored) {
  const double inf = std::numeric_limits<double>::infinity();
  const int count = gestureRowOf(formant::kIdRepeatCount);
  const auto& countInfo = formant::kParams[static_cast<std::size_t>(count)];
  struct Case {
    int row;
    double value;
    double sent;
  };
  // Row 0 runs from 0 to 1, so infinities land on its ends; the count row is stepped, so 2.4
  // becomes 2. The last case for row 0 leaves it at 1.0, which the NaN part relies on.
  const Case cases[] = {
      {0, 2.0, 1.0}, {0, -inf, 0.0}, {0, inf, 1.0}, {count, 2.4, 2.0},
      {count, 1e9, countInfo.maximum},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " " + std::to_string(c.value));
    controller.log.clear();
    e->setParameter(c.row, c.value);
    // Entry 1 is the performEdit between the begin and the end of a one-shot.
    EXPECT_EQ(controller.log[1], "performEdit " + std::to_string(c.row) + " " +
                                     plimbtest::logNumber(c.sent));
    EXPECT_EQ(probe.values()[static_cast<std::size_t>(c.row)], c.sent);
  }
  controller.log.clear();
  // Lowered here because the cases above changed values; from now on only the NaN calls and the
  // empty gesture could raise it.
  probe.needsRedraw() = false;
  e->setParameter(0, std::numeric_limits<double>::quiet_NaN());
  e->beginGesture(1);
  e->setParameter(1, std::numeric_limits<double>::quiet_NaN());
  e->endGesture();
  EXPECT_EQ(controller.log, (Lines{"beginEdit 1", "endEdit 1"}));  // no value went out
  EXPECT_EQ(probe.values()[0], 1.0);
  EXPECT_FALSE(probe.needsRedraw());
}

TEST_F(EditorGestureTest, PositionsMapOntoTheRowsRange) {
  const int count = gestureRowOf(formant::kIdRepeatCount);
  const auto& info = formant::kParams[static_cast<std::size_t>(count)];
  EXPECT_EQ(editor::positionToValue(0, 0.25), 0.25);
  EXPECT_EQ(editor::positionToValue(count, 0.0), info.minimum);
  EXPECT_EQ(editor::positionToValue(count, 1.0), info.maximum);
  // Rounding leaves only whole numbers unchanged, so this equality fails for any fraction.
  const double third = editor::positionToValue(count, 1.0 / 3.0);
  EXPECT_EQ(third, std::round(third));  // stepped rows give whole numbers
}

// A depth of 0 means the dial is no longer modulated. The test pins the relayout to the end of the
// gesture, so a drag that reaches 0 is settled once it is released.
TEST_F(EditorGestureTest, EndingADepthGestureAtZeroRelayouts) {
  const int lfoDepth = gestureRowOf(formant::kLfoDepthIds[0]);
  e->setParameter(lfoDepth, 0.5);
  EXPECT_EQ(e->modulatedDialsMask(), 1u);
  e->beginGesture(lfoDepth);
  e->setParameter(lfoDepth, 0.0);
  // Cleared after the value change, so that only endGesture can set it again.
  probe.relayout() = false;
  e->endGesture();
  EXPECT_TRUE(probe.relayout());

  e->beginGesture(0);  // another row at 0 changes no layout
  e->setParameter(0, 0.0);
  probe.relayout() = false;
  e->endGesture();
  EXPECT_FALSE(probe.relayout());

  probe.octaveDragStep() = 3;  // an octave drag ends with the gesture
  probe.needsRedraw() = false;
  // The gesture on row 0 has already ended, so this call has no row to close, yet it must still
  // reset the octave step and ask for a redraw.
  e->endGesture();
  EXPECT_EQ(probe.octaveDragStep(), -1);
  EXPECT_TRUE(probe.needsRedraw());
}

TEST_F(EditorGestureTest, SyncReadsChangesAndRelayoutsWhenModulationAppears) {
  probe.needsRedraw() = false;
  probe.relayout() = false;
  // Nothing has changed in the controller since the editor was built, so this sync must leave both
  // flags down.
  e->syncFromController();
  EXPECT_FALSE(probe.needsRedraw());
  EXPECT_FALSE(probe.relayout());

  controller.values[0] = 0.75;
  e->syncFromController();
  EXPECT_EQ(probe.values()[0], 0.75);
  EXPECT_TRUE(probe.needsRedraw());
  EXPECT_FALSE(probe.relayout());

  // A negative depth counts as modulation just as a positive one does.
  controller.values[static_cast<std::size_t>(gestureRowOf(formant::kEnvDepthIds[16]))] = -0.5;
  e->syncFromController();
  EXPECT_TRUE(probe.relayout());
  EXPECT_EQ(probe.modulationMask(), std::uint64_t{1} << 33);

  // Bits go by dial: "Vowel LFO" (target 9) is the Vowel dial's, dial 4.
  controller.values[static_cast<std::size_t>(gestureRowOf(formant::kLfoDepthIds[9]))] = 0.25;
  // The envelope depth is still -0.5 in the controller, so its bit stays and the LFO's is added to
  // it.
  e->syncFromController();
  EXPECT_EQ(probe.modulationMask(), (std::uint64_t{1} << 33) | (std::uint64_t{1} << 4));
  EXPECT_TRUE(controller.log.empty());  // a sync only reads
}

}  // namespace
