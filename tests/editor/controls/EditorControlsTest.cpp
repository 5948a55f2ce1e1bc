// The cards' controls: what their actions and pointer handlers send to the plug-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/EditorFixture.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"

namespace {

using dorv::ui::Control;
using editor::Editor;
using editor::EditorProbe;
using Lines = std::vector<std::string>;

// The tests fire each control's action or pointer handler directly, without real pointer input,
// and then compare the controller's log, which holds the calls in the order they arrived. Member
// order matters: the editor is created first, the probe is built on it, and the controls are a
// reference taken from the probe. The constructor empties the log, so whatever was logged while
// the editor was being created never counts in a test.
struct EditorControlsTest : plimbtest::EditorFixture {
  std::unique_ptr<Editor> e{makeEditor()};
  EditorProbe probe{*e};
  editor::EditorCardControls& controls = probe.cardControls();
  EditorControlsTest() { controller.log.clear(); }

  // Puts a value in the plug-in and reads it back into the editor, with a clean log.
  void have(int row, double value) {
    // The value goes straight into the controller's store, so no edit is logged for it. The log is
    // cleared last, because the sync before it may log calls of its own.
    controller.values[static_cast<std::size_t>(row)] = value;
    e->syncFromController();
    controller.log.clear();
  }
};

TEST_F(EditorControlsTest, SwitchesToggleAndStepsStayInRange) {
  struct Case {
    const char* name;
    Control* control;
    int row;
    double before;
    Lines sent;
  };
  // A switch sends the opposite of its state, and values between 0 and 1 count as on or off: 0.7
  // sends 0, 0.3 sends 1. A step at the end of the range (5 going up, 0 going down) must send
  // nothing, not even an empty beginEdit and endEdit pair. Mode and rate pills send their own
  // index, whatever the row held before.
  const Case cases[] = {
      {"Bypass on", &controls.bypass, 41, 0.7, {"beginEdit 41", "performEdit 41 0", "endEdit 41"}},
      {"Bypass off", &controls.bypass, 41, 0.3, {"beginEdit 41", "performEdit 41 1", "endEdit 41"}},
      {"Sub", &controls.sub, 69, 0, {"beginEdit 69", "performEdit 69 1", "endEdit 69"}},
      {"Faster at 5", &controls.fasterLfo, 17, 5, {}},
      {"Slower at 0", &controls.slowerLfo, 17, 0, {}},
      {"Faster at 2",
       &controls.fasterLfo,
       17,
       2,
       {"beginEdit 17", "performEdit 17 3", "endEdit 17"}},
      {"Filter mode BP",
       &controls.filterModes[2],
       40,
       0,
       {"beginEdit 40", "performEdit 40 2", "endEdit 40"}},
      {"Rate 1/1",
       &controls.ratePills[4],
       10,
       2,
       {"beginEdit 10", "performEdit 10 4", "endEdit 10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one editor, so each needs its own starting value and an empty log before the
    // action runs.
    have(c.row, c.before);
    c.control->action();
    EXPECT_EQ(controller.log, c.sent);
  }
}

// A stepped knob moves a whole step per 1 / steps of its value: with the 200 px drag range the
// LFO Rate knob (0..5) moves one step per 40 px; Cutoff moves in 0.0005 of its range.
TEST_F(EditorControlsTest, KnobsEditTheirRowInsideOneGesture) {
  EXPECT_FLOAT_EQ(controls.lfoRate.step * probe.verticalDragRange(), 40.0f);
  EXPECT_FLOAT_EQ(controls.dials[0].step, 0.0005f);
  EXPECT_EQ(controls.dials[0].kind, Control::kVerticalDrag);
  EXPECT_EQ(controls.dials[3].kind, Control::kButton);  // the arcs and sliders are dragged by hand

  // This is the order of a drag: press, value change, action, release, end of gesture. The release
  // and endGesture() both run, yet the log must hold exactly one endEdit, after the value.
  controls.lfoRate.pointerHandler({0, 0}, true);
  controls.lfoRate.value = 0.42f;  // 2.1 steps from the default 3: rounds to 2
  controls.lfoRate.action();
  controls.lfoRate.pointerHandler({0, 40}, false);
  e->endGesture();
  EXPECT_EQ(controller.log, (Lines{"beginEdit 17", "performEdit 17 2", "endEdit 17"}));
}

TEST_F(EditorControlsTest, ADepthPillSendsNothingUntilItsPressMoved) {
  // Pills are indexed by dial, not by parameter row: pill 4 edits row 28, the row that
  // lfoDepthRow(4) gives.
  Control& pill = controls.lfoDepthPills[4];  // Vowel's
  pill.pointerHandler({10, 10}, true);
  EXPECT_EQ(probe.depthPressRow(), 28);
  pill.value = 0.5f;
  pill.action();
  // The press has opened the gesture, but the action holds back the 0.5 while the press counts as
  // unmoved. A plain click on a pill therefore cannot change the depth.
  EXPECT_EQ(controller.log, (Lines{"beginEdit 28"}));
  // The flag is set by hand in place of a real pointer move; from here the same action sends the
  // value.
  probe.depthPressMoved() = true;
  pill.action();
  e->endGesture();
  EXPECT_EQ(controller.log, (Lines{"beginEdit 28", "performEdit 28 0.5", "endEdit 28"}));
}

// Every dial's pills are labelled and edit its own row's depths, whatever the targets' order.
TEST_F(EditorControlsTest, DepthPillsOfAllDialsEditTheirDialsDepths) {
  // The expected labels are built from the name of the dial's own parameter row, so a pill wired
  // to another dial's depth fails even if its row is a valid one.
  for (int dial = 0; dial < editor::kModulatedDialCount; ++dial) {
    const std::string name = formant::kParams[editor::kDialRows[dial]].name;
    SCOPED_TRACE(name);
    const std::size_t i = static_cast<std::size_t>(dial);
    EXPECT_EQ(controls.lfoDepthPills[i].label, name + " LFO");
    EXPECT_EQ(controls.envDepthPills[i].label, name + " Env");
    controller.log.clear();
    // A press that ends without a move leaves only beginEdit and endEdit in the log, which is
    // enough to show the row the pill edits without changing its value.
    controls.envDepthPills[i].pointerHandler({0, 0}, true);
    e->endGesture();
    EXPECT_EQ(controller.log, (Lines{"beginEdit " + std::to_string(editor::envDepthRow(dial)),
                                     "endEdit " + std::to_string(editor::envDepthRow(dial))}));
  }
}

TEST_F(EditorControlsTest, HeaderControlsSwitchThemesHintsCameraAndUndo) {
  editor::EditorHeaderControls& header = probe.headerControls();
  // The menu is marked open first, so that finding it closed afterwards proves that choosing a
  // theme closes it.
  probe.headerMenuOpen() = true;
  header.themeRows[2].action();
  EXPECT_EQ(controller.log, (Lines{"storeThemeName Comet"}));
  EXPECT_FALSE(probe.headerMenuOpen());

  controller.log.clear();
  // The toggle starts from a known state here; the action must both change the editor's own
  // setting and have the plug-in store it.
  editor::setHintsShown(true);
  header.showHints.action();
  EXPECT_FALSE(editor::hintsShown());
  EXPECT_EQ(controller.log, (Lines{"storeHintsShown false"}));

  controller.log.clear();
  probe.cameraStatus().state = 1;  // off: the button turns it on
  header.camera.action();
  EXPECT_EQ(controller.log, (Lines{"requestCamera true"}));

  // Nothing to undo: the plug-in is not read again.
  controller.log.clear();
  // The log shows which calls were made, while the read counters show whether the parameters were
  // fetched again. Both are cleared, so that the zero below speaks for this undo alone.
  controller.reads.clear();
  header.undo.action();
  EXPECT_EQ(controller.log, (Lines{"undo"}));
  EXPECT_EQ(controller.reads["getParameter"], 0);
  // With this answer the redo reports that something changed, so the editor has to read the
  // parameters again to show the restored values.
  controller.redoAnswer = true;
  header.redo.action();
  EXPECT_GT(controller.reads["getParameter"], 0);

  probe.headerMenuOpen() = true;
  header.about.action();
  EXPECT_FALSE(probe.headerMenuOpen());
  EXPECT_TRUE(probe.panelOpen());
  // An open panel alone does not tell which one it is, so the test also checks that this is not
  // the ask panel.
  EXPECT_FALSE(probe.panelIsAsk());
  EXPECT_TRUE(probe.relayout());
}

TEST_F(EditorControlsTest, TheRingFindsItsDialUnderThePoint) {
  using namespace editor;
  struct Case {
    const char* name;
    dorv::ui::Point point;
    int dial;
  };
  // The points come from the same geometry functions that place the thumbs, so the cases follow a
  // change of layout. The arcs' band reaches 12 px beyond kArcRadius, so a point 13 px beyond it
  // is just outside and gives -1, meaning no dial.
  const Case cases[] = {
      {"the ring's centre", kRingCenter, 4},
      {"Shift's middle", thumbPosition(10, 0.5f), 10},
      {"Mix's start", thumbPosition(3, 0), 3},
      {"Q's end", thumbPosition(8, 1), 8},
      {"Gain's middle", thumbPosition(9, 0.5f), 9},
      {"past the arcs' band", {kRingCenter.x, kRingCenter.y - kArcRadius - 13}, -1},
      {"far outside", {0, 0}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ringDialAt(c.point), c.dial) << c.name;
}

}  // namespace
