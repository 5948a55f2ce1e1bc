// Pointer input through the UI context: clicks, knob drags with and without Shift, wheel edits and
// their idle close, depth pill clicks, resets, dropping a modulation tile, the resize grip and the
// right-click menus. Base theme, no fonts; the fake logs what reaches the plug-in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "editor/controls/DialGeometry.h"
#include "editor/input/DragGeometry.h"
#include "editor/input/ParamRows.h"
#include "editor/PointerFixture.h"
#include "editor/display/Response.h"

namespace {

using dorv::ui::Point;
using Lines = std::vector<std::string>;

// Tick times are in nanoseconds, so this is one millisecond.
constexpr std::int64_t kPtrMs = 1'000'000;

// Base theme: Cutoff's knob centre, its LFO pill, the tiles and the grip.
constexpr Point kAtCutoff{91, 302};
constexpr Point kAtCutoffLfoPill{84.5f, 329};
constexpr Point kAtLfoTile{547, 528};
constexpr Point kAtEnvTile{664, 528};
// The grip is pressed 8 px in from the right and bottom edges of the 706 x 830 canvas.
constexpr Point kAtGrip{698, 822};

// The tests send pointer, wheel and click events at canvas points, then compare the resulting
// values and the order of the logged calls. The helpers come from the pointer fixture; its
// setValues also empties the log, so a test can compare the whole log after it. Where a step does
// not call it, the log is cleared by hand.
struct EditorPointerTest : plimbtest::PointerFixture {};

TEST_F(EditorPointerTest, AClickOnBypassIsOneGesture) {
  // A bypass of 0.3 counts as off, so the click writes 1.
  setValues({{editor::kRowBypass, 0.3}});
  click(640, 30);
  EXPECT_EQ(controller.log, (Lines{"beginEdit 41", "performEdit 41 1", "endEdit 41"}));
}

TEST_F(EditorPointerTest, AKnobDragIsOneGestureEndedOnRelease) {
  struct Case {
    int modifiers;
    double expected;
  };
  // 100 px of a 200 px full range; Shift moves the pointer a tenth as far.
  for (const Case c : {Case{0, 1.0}, Case{kShift, 0.55}}) {
    SCOPED_TRACE(c.modifiers);
    setValues({{editor::kRowCutoff, 0.5}});
    // Upwards raises the value: 0.5 + 100/200 = 1.0. With Shift the same move counts as 10 px, so
    // 0.5 + 10/200 = 0.55.
    drag(kAtCutoff, {kAtCutoff.x, kAtCutoff.y - 100}, 4, c.modifiers);
    EXPECT_NEAR(value(editor::kRowCutoff), c.expected, 1e-6);
    EXPECT_EQ(controller.logged("beginEdit"), (Lines{"beginEdit 0"}));
    EXPECT_EQ(controller.log.back(), "endEdit 0");
    EXPECT_EQ(probe.gestureRow(), -1);
  }
}

TEST_F(EditorPointerTest, WheelNotchesShareAGestureThatTheTickClosesWhenIdle) {
  setValues({{editor::kRowCutoff, 0.5}});
  // Starting 15 ms after the last tick keeps time moving forward at the test's own pace.
  const std::int64_t start = probe.lastTickTime() + 15 * kPtrMs;
  // Ticks every 15 ms; a notch just after the ticks at 0, 90 and 180 ms.
  for (std::int64_t t = 0; t <= 180; t += 15) {
    // The tick comes before the notch, so that the notch counts from this time and not from the
    // tick before it.
    e->tick(start + t * kPtrMs);
    if (t % 90 == 0) {
      EXPECT_TRUE(e->wheel(kAtCutoff.x, kAtCutoff.y, 10, 0));
    }
  }
  EXPECT_EQ(controller.logged("beginEdit"), (Lines{"beginEdit 0"}));
  // Three notches of 0.05 each raise 0.5 to 0.65. They are 90 ms apart, too close for the gesture
  // to close between them.
  EXPECT_NEAR(value(editor::kRowCutoff), 0.65, 1e-12);
  for (std::int64_t t = 195; t <= 420; t += 15) e->tick(start + t * kPtrMs);
  EXPECT_TRUE(probe.wheelGestureOpen()) << "240 ms after the last notch";
  EXPECT_TRUE(controller.logged("endEdit").empty());
  // This tick is 255 ms after the notch at 180 ms, and the one before it was 240 ms after, so the
  // idle limit lies between the two.
  e->tick(start + 435 * kPtrMs);
  EXPECT_EQ(controller.logged("endEdit"), (Lines{"endEdit 0"}));
}

TEST_F(EditorPointerTest, WheelOnASteppedRowMovesOneStepPerWholeNotch) {
  const Point repeats = editor::dialCentre(13);
  struct Case {
    float delta;
    double expected;
  };
  // The count starts at 8 and a delta of 10 makes it 9. The first 5 is half a notch and changes
  // nothing, but it is kept, so the second 5 completes a step to 10.
  for (const Case c : {Case{10, 9}, Case{5, 9}, Case{5, 10}}) {
    e->wheel(repeats.x, repeats.y, c.delta, 0);
    EXPECT_EQ(value(editor::kRowRepeatCount), c.expected) << c.delta;
  }
  // No tick runs here to close the wheel's gesture, so it is ended by hand.
  e->endGesture();
}

TEST_F(EditorPointerTest, WheelDeltasThatAreNotNumbersOrHugeAreSafe) {
  const float inf = std::numeric_limits<float>::infinity();
  const Point repeats = editor::dialCentre(13);
  const Point octave{editor::octaveMarkRect(2, 4).x + 8, editor::octaveMarkRect(2, 4).y + 8};
  struct Case {
    Point at;
    float delta;
    int row;
    double expected;
  };
  // Negative infinity leaves Cutoff at 1.0, so it is ignored and not taken as a very large step.
  // Finite deltas stop at the ends of the range: 0 for Cutoff, 2 and 32 for the repeat count.
  // Octave mark 2 is held in bits 4 and 5, so 16 is the value 1 there and 32 is the value 2.
  const Case cases[] = {
      {kAtCutoff, std::nanf(""), editor::kRowCutoff, 1.0},
      {kAtCutoff, inf, editor::kRowCutoff, 1.0},
      {kAtCutoff, -inf, editor::kRowCutoff, 1.0},
      {kAtCutoff, -1e30f, editor::kRowCutoff, 0.0},
      {repeats, 1e30f, editor::kRowRepeatCount, 32.0},
      {repeats, -1e30f, editor::kRowRepeatCount, 2.0},
      {octave, 1e30f, editor::kRowVowelStepOctaves, 16.0},
      {octave, -1e30f, editor::kRowVowelStepOctaves, 32.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delta);
    // The wheel is reported as used even when the delta is ignored.
    EXPECT_TRUE(e->wheel(c.at.x, c.at.y, c.delta, 0));
    EXPECT_EQ(value(c.row), c.expected);
    // Each case closes its own gesture, so that the next one starts without an open edit.
    e->endGesture();
  }
}

TEST_F(EditorPointerTest, AClickOnADepthPillRemovesItsModulation) {
  const int depth = editor::lfoDepthRow(0);
  setValues({{depth, 0.4}});
  click(kAtCutoffLfoPill.x, kAtCutoffLfoPill.y);
  EXPECT_EQ(controller.log, (Lines{"beginEdit 18", "performEdit 18 0", "endEdit 18"}));
  // The double click that follows sends nothing.
  controller.log.clear();
  // The double click is still reported as used, although it changes nothing.
  EXPECT_TRUE(e->doubleClick(kAtCutoffLfoPill.x, kAtCutoffLfoPill.y));
  EXPECT_TRUE(controller.log.empty());

  // A press that moves more than 3 px drags the depth instead.
  setValues({{depth, 0.4}});
  // The whole 4 px count once the press has become a drag, not just the part beyond 3 px: 0.4 +
  // 4/200 = 0.42.
  drag(kAtCutoffLfoPill, {kAtCutoffLfoPill.x, kAtCutoffLfoPill.y - 4});
  EXPECT_NEAR(value(depth), 0.42, 1e-6);
}

TEST_F(EditorPointerTest, CtrlClickResetsWhatIsUnderThePointer) {
  setValues({{editor::kRowCutoff, 0.3}});
  click(kAtCutoff.x, kAtCutoff.y, kCtrl);
  // The reset is a complete edit that writes Cutoff's default, 1.
  EXPECT_EQ(controller.log, (Lines{"beginEdit 0", "performEdit 0 1", "endEdit 0"}));

  // On a pill the press goes on to the pill: no reset, the pill's own gesture.
  const int depth = editor::lfoDepthRow(0);
  setValues({{depth, 0.4}});
  e->pointer(kDown, kAtCutoffLfoPill.x, kAtCutoffLfoPill.y, kCtrl);
  // There is no performEdit: the press has opened the pill's gesture but has not changed the
  // depth.
  EXPECT_EQ(controller.log, (Lines{"beginEdit 18"}));
  // Cancelling lets go of the pill, so no press is held when the next part begins.
  e->pointer(kCancel, kAtCutoffLfoPill.x, kAtCutoffLfoPill.y, 0);

  showSpectrum();
  setValues({{editor::kRowFormant1, 500.0}});
  // The handle's place follows the response, so it is worked out after the frequency is set to
  // 500.
  const Point peak = editor::peakHandlePoint(e->displayResponse(), 0);
  click(peak.x, peak.y, kCtrl);
  // Formant 1 goes back to its default of 730.
  EXPECT_EQ(value(editor::kRowFormant1), 730.0);

  const dorv::ui::Rect mark = editor::octaveMarkRect(2, 4);
  setValues({{editor::kRowVowelStepOctaves, 0xFFFF}});
  click(mark.x + mark.width / 2, mark.y + mark.height / 2, kCtrl);
  // The click clears bits 4 and 5, which hold mark 2, and leaves the other octaves as they were:
  // 0xFFFF becomes 0xFFCF.
  EXPECT_EQ(value(editor::kRowVowelStepOctaves), 0xFFFF & ~0x30);
}

TEST_F(EditorPointerTest, DroppingATileSetsAnUnsetDepthOfTheTargetDial) {
  struct Case {
    Point tile, drop;
    int depthRow;  // -1: nothing is dropped
    double before, after;
  };
  const int cutoffEnv = editor::envDepthRow(0), cutoffLfo = editor::lfoDepthRow(0);
  const int driveEnv = editor::envDepthRow(2);
  // A dropped envelope tile sets 0.5 and an LFO tile 0.25. A drop 26 px from a dial's centre still
  // hits it and one 31 px away does not. When two dials are equally near, the later one takes it.
  const Case cases[] = {
      {kAtEnvTile, kAtCutoff, cutoffEnv, 0.0, 0.5}, {kAtLfoTile, kAtCutoff, cutoffLfo, 0.0, 0.25},
      {kAtEnvTile, kAtCutoff, cutoffEnv, 0.7, 0.7},  // a depth already set is kept
      {kAtEnvTile, {142, 395}, driveEnv, 0.0, 0.5},  // 25 px from Drive
      {kAtEnvTile, {117, 426}, -1, 0.0, 0.0},        // 31 px from every dial
      {kAtEnvTile, {91, 395}, driveEnv, 0.0, 0.5},   // 26 px from Res and Drive: the later
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.drop.x) + " " + std::to_string(c.drop.y));
    if (c.depthRow >= 0) setValues({{c.depthRow, c.before}});
    drag(c.tile, c.drop, 3);
    // The drag is over after the release, whether or not a dial was hit.
    EXPECT_EQ(probe.tileDragSource(), -1);
    if (c.depthRow >= 0) {
      EXPECT_EQ(value(c.depthRow), c.after);
    }
    // This covers the depth that was already set and the drop that hit no dial: neither may send
    // an edit.
    if (c.after == c.before) {
      EXPECT_TRUE(controller.logged("performEdit").empty());
    }
    // The depths go back to 0 so that the next case finds them unset. The log is emptied too,
    // which the case with row -1 relies on because it sets no values itself.
    setValues({{cutoffEnv, 0.0}, {cutoffLfo, 0.0}, {driveEnv, 0.0}});
  }
}

TEST_F(EditorPointerTest, TheGripAsksForSizesAlongTheCanvasDiagonal) {
  e->setViewSize(847, 996);
  controller.canResize = true;
  // The canvas's diagonal at scale s, from the press on the grip of an 847 x 996 window.
  const float u = 847.0f / 706.0f;
  const auto moveFor = [&](double s) {
    // The scale is the window size projected on the canvas's diagonal: (706 w + 830 h) / 1187336,
    // where 1187336 is 706² + 830². Moving by d on both axes adds d * u to w and to h, so the sum
    // grows by 1536 * u * d, as 706 + 830 = 1536. Solved for d, this gives the move that reaches
    // scale s.
    const double d = (s * 1187336.0 - (706.0 * 847 + 830.0 * 996)) / (1536.0 * u);
    e->pointer(kMove, kAtGrip.x + d, kAtGrip.y + d, 0);
  };
  e->pointer(kDown, kAtGrip.x, kAtGrip.y, 0);
  EXPECT_TRUE(probe.resizing());
  moveFor(1.19);
  moveFor(1.21);
  EXPECT_TRUE(controller.log.empty()) << "within 2 % of 1.2";
  moveFor(1.5);
  // At scale 1.5 the canvas is 1059 x 1245.
  EXPECT_EQ(controller.log, (Lines{"requestResize 1059 1245"}));
  e->pointer(kUp, kAtGrip.x, kAtGrip.y, 0);
  EXPECT_FALSE(probe.resizing());

  controller.log.clear();
  // A request does not change the view here, so the test sets the new size as a host would. The
  // double click then asks for the 847 x 996 size again.
  e->setViewSize(1059, 1245);
  EXPECT_TRUE(e->doubleClick(kAtGrip.x, kAtGrip.y));
  EXPECT_EQ(controller.log, (Lines{"requestResize 847 996"}));

  controller.log.clear();
  // When the host does not allow resizing, the grip takes neither the drag nor the double click,
  // and nothing is requested.
  controller.canResize = false;
  e->pointer(kDown, kAtGrip.x, kAtGrip.y, 0);
  e->pointer(kMove, kAtGrip.x + 100, kAtGrip.y + 100, 0);
  e->pointer(kUp, kAtGrip.x + 100, kAtGrip.y + 100, 0);
  EXPECT_FALSE(probe.resizing());
  EXPECT_FALSE(e->doubleClick(kAtGrip.x, kAtGrip.y));
  EXPECT_TRUE(controller.log.empty());
}

TEST_F(EditorPointerTest, RightClicksOpenTheHostMenuTheDialMenuOrTheValueField) {
  const Point glideArea{550, 717};
  const Point stepsCardHeader{300, 720};
  const Point emptyDisplay{100, 100};
  struct Case {
    const char* what;
    Point at;
    bool hostItems, popup;
    bool used;
    int dialMenuRow, valueFieldRow;
    bool popupAsked;
  };
  // Cutoff shows the dial menu if the host gives items, else the host's own popup, and the value
  // field if that is refused. Vowel and the Sequencer card have menu rows of their own, so they
  // open the dial menu without asking for a popup.
  const Case cases[] = {
      {"host items", kAtCutoff, true, false, true, editor::kRowCutoff, -1, false},
      {"a host popup", kAtCutoff, false, true, true, -1, -1, true},
      {"neither", kAtCutoff, false, false, true, -1, editor::kRowCutoff, true},
      {"Vowel", editor::vowelMarkPoint(1), false, false, true, editor::kRowVowel, -1, false},
      {"the Glide area", glideArea, false, false, true, -1, editor::kRowVowelGlide, true},
      {"the Sequencer card", stepsCardHeader, false, false, true, editor::kRowVowelSteps, -1,
       false},
      {"the display with the robot", emptyDisplay, false, false, true, 74, -1, false},
      {"a depth pill", kAtCutoffLfoPill, false, false, false, -1, -1, false},
  };
  // The LFO depth is set so that Cutoff's pill is there to be clicked in the last case.
  setValues({{editor::lfoDepthRow(0), 0.5}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    controller.hostItems.clear();
    if (c.hostItems) controller.hostItems[c.dialMenuRow] = {{0, "Automate", true, false, 7, 0}};
    controller.popupAnswer = c.popup;
    probe.dialMenuRow() = -1;
    probe.textFieldMode() = 0;
    // The menu and the field of the case before are closed by hand through the probe, so the
    // controls are laid out again before the next click.
    e->layoutControls();
    controller.log.clear();
    EXPECT_EQ(e->rightClick(c.at.x, c.at.y, 120, 140), c.used);
    EXPECT_EQ(probe.dialMenuRow(), c.dialMenuRow);
    // The value field's row counts only while that field is open, which is mode 2; otherwise it is
    // compared as -1.
    EXPECT_EQ(probe.textFieldMode() == 2 ? probe.valueFieldRow() : -1, c.valueFieldRow);
    EXPECT_EQ(!controller.logged("popupHostMenu").empty(), c.popupAsked);
  }

  // A peak handle on the shown spectrum has no menu of its own.
  probe.dialMenuRow() = -1;
  showSpectrum();
  controller.log.clear();
  const Point peak = editor::peakHandlePoint(e->displayResponse(), 1);
  EXPECT_FALSE(e->rightClick(peak.x, peak.y, 120, 140));
  EXPECT_EQ(probe.dialMenuRow(), -1);
  // The click is turned down before the controller is asked for any host items.
  EXPECT_TRUE(controller.logged("hostMenuItems").empty());
}

TEST_F(EditorPointerTest, UndoEndsTheGestureAndRereadsOnlyAfterAChange) {
  e->beginGesture(editor::kRowCutoff);
  const int readsBefore = controller.reads["getParameter"];
  e->undoRedo(false);
  // The open gesture is ended before the undo, so the undo does not fall inside an edit.
  EXPECT_EQ(controller.log, (Lines{"beginEdit 0", "endEdit 0", "undo"}));
  // The fake's undo reports no change here, so the editor reads no parameter again.
  EXPECT_EQ(controller.reads["getParameter"], readsBefore);

  controller.redoAnswer = true;
  // The value is changed in the controller alone, so the editor can show 0.25 only by reading it
  // again after the redo.
  controller.values[static_cast<std::size_t>(editor::kRowCutoff)] = 0.25;
  e->undoRedo(true);
  EXPECT_EQ(probe.values()[static_cast<std::size_t>(editor::kRowCutoff)], 0.25);
}

}  // namespace
