// The control-specific drags through the pointer: formant peaks, Repeat's pattern, an arc slider,
// the ring of vowels, the vowel steps and their octaves, Output Level, and how far beats per bar
// the host gives can stretch the strip and the lane. Base theme, no fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "editor/controls/DialGeometry.h"
#include "editor/input/DragGeometry.h"
#include "editor/input/ParamRows.h"
#include "editor/PointerFixture.h"
#include "editor/display/Response.h"
#include "editor/theme/ThemeLayout.h"

namespace {

using dorv::ui::Point;
using Lines = std::vector<std::string>;

constexpr double kDrgAllSections = 281474976710655.0;  // 2^48 - 1

struct EditorDragsTest : plimbtest::PointerFixture {
  // The middle of step i's screen in 4/4, and of its octave mark.
  static Point stepAt(int i) {
    const dorv::ui::Rect r = editor::stepRect(i, 4);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  static Point octaveAt(int i) {
    const dorv::ui::Rect r = editor::octaveMarkRect(i, 4);
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
};

TEST_F(EditorDragsTest, APeakDragPicksItsAxisAfterThreePixelsAndKeepsIt) {
  showSpectrum();
  const Point peak = editor::peakHandlePoint(e->displayResponse(), 0);
  e->pointer(kDown, peak.x, peak.y, 0);
  e->pointer(kMove, peak.x + 3, peak.y, 0);
  EXPECT_TRUE(controller.logged("beginEdit").empty());
  e->pointer(kMove, peak.x + 4, peak.y, 0);
  e->pointer(kMove, peak.x + 4, peak.y - 30, 0);  // turning up keeps the frequency axis
  e->pointer(kUp, peak.x + 4, peak.y - 30, 0);
  EXPECT_EQ(controller.logged("beginEdit"), (Lines{"beginEdit 4"}));
  EXPECT_TRUE(controller.logged("performEdit 8").empty());

  controller.log.clear();
  drag(peak, {peak.x, peak.y - 4});
  EXPECT_EQ(controller.logged("beginEdit"), (Lines{"beginEdit 8"}));

  struct Case {
    Point by;
    int row;
    double expected;
  };
  const Case cases[] = {
      {{646, 0}, editor::kRowFormant1, 1200.0},  // 1000 times 730 Hz, held at the peak's top
      {{0, -7}, editor::kRowFormantGain, 6.0},   // 60 dB over the curve's 70 px
      {{0, -80}, editor::kRowFormantGain, 12.0},
  };
  for (const Case& c : cases) {
    setValues({{editor::kRowFormant1, 730.0}, {editor::kRowFormantGain, 0.0}});
    const Point from = editor::peakHandlePoint(e->displayResponse(), 0);
    drag(from, {from.x + c.by.x, from.y + c.by.y});
    EXPECT_NEAR(value(c.row), c.expected, 1e-9) << c.by.x << " " << c.by.y;
  }
}

TEST_F(EditorDragsTest, APeakFollowsThePointerUnderShiftAndModulation) {
  showSpectrum();
  // Formant Shift up 12 semitones doubles the drawn peak; an LFO moves it further.
  setValues({{editor::kRowFormantShift, 12.0}, {editor::lfoDepthRow(5), 0.1}});
  probe.smoothedLfo() = 0.5f;
  const Point from = editor::peakHandlePoint(e->displayResponse(), 0);
  const Point to{from.x + 20, from.y};  // 904 Hz before the shift: within range
  drag(from, to, 3);
  EXPECT_NEAR(editor::peakHandlePoint(e->displayResponse(), 0).x, to.x, 0.01);
}

TEST_F(EditorDragsTest, ThePatternFollowsTheStrokeFromItsFirstSection) {
  setValues(
      {{editor::kRowRepeatRate, 0.0}, {editor::kRowRepeatPattern, 0.0}});  // 1/16, no transport
  const float y = editor::kRepeatStrip.y + 30;
  click(editor::kRepeatStrip.x + 10, y);
  EXPECT_EQ(value(editor::kRowRepeatPattern), 7.0);  // the first sixteenth: bits 0 to 2
  // The first section was set, so the stroke clears.
  drag({editor::kRepeatStrip.x + 10, y}, {editor::kRepeatStrip.right() - 1, y}, 5);
  EXPECT_EQ(value(editor::kRowRepeatPattern), 0.0);
  drag({editor::kRepeatStrip.x + 1, y}, {editor::kRepeatStrip.right() - 1, y}, 5);
  EXPECT_EQ(value(editor::kRowRepeatPattern), kDrgAllSections);
}

TEST_F(EditorDragsTest, AnArcSliderKeepsOrJumpsAndClampsAfterTurningPastItsEnd) {
  setValues({{editor::kRowFormantMix, 0.5}});
  const Point thumb = editor::thumbPosition(3, 0.5f);
  click(thumb.x, thumb.y);
  EXPECT_TRUE(controller.logged("performEdit").empty());

  const Point track = editor::thumbPosition(3, 0.9f);
  click(track.x, track.y);
  EXPECT_NEAR(value(editor::kRowFormantMix), 0.9, 1e-4);

  // 400 degrees clockwise from the thumb, in steps of 20.
  setValues({{editor::kRowFormantMix, 0.5}});
  e->pointer(kDown, thumb.x, thumb.y, 0);
  const Point c = editor::kRingCenter;
  for (int a = 20; a <= 400; a += 20) {
    const double r = (270.0 + a) * 3.14159265358979 / 180.0;
    e->pointer(kMove, c.x + 98 * std::sin(r), c.y - 98 * std::cos(r), 0);
  }
  e->pointer(kUp, thumb.x, thumb.y, 0);
  EXPECT_EQ(value(editor::kRowFormantMix), 1.0);
}

TEST_F(EditorDragsTest, ShiftTurnsAnArcATenthAsFarAsThePointer) {
  // Mix sweeps 72 degrees; turning the pointer 36 degrees round the ring moves it 0.05, not 0.5.
  setValues({{editor::kRowFormantMix, 0.25}});
  const Point thumb = editor::thumbPosition(3, 0.25f);
  const Point c = editor::kRingCenter;
  e->pointer(kDown, thumb.x, thumb.y, kShift);
  for (int a = 6; a <= 36; a += 6) {
    const double r = (252.0 + a) * 3.14159265358979 / 180.0;
    e->pointer(kMove, c.x + 98 * std::sin(r), c.y - 98 * std::cos(r), kShift);
  }
  EXPECT_NEAR(value(editor::kRowFormantMix), 0.30, 1e-4);
  e->pointer(kUp, c.x, c.y, kShift);
}

TEST_F(EditorDragsTest, TheRingSnapsToAMarkOrDragsStraightFromTheMouth) {
  setValues({{editor::kRowVowel, 0.0}});
  const Point e1 = editor::vowelMarkPoint(1);
  e->pointer(kDown, e1.x, e1.y, 0);
  EXPECT_EQ(value(editor::kRowVowel), 0.25);
  e->pointer(kMove, e1.x, e1.y + 3, 0);
  EXPECT_EQ(value(editor::kRowVowel), 0.25);  // held for 3 px
  e->pointer(kMove, e1.x, e1.y + 20, 0);
  EXPECT_NE(value(editor::kRowVowel), 0.25);
  e->pointer(kUp, e1.x, e1.y + 20, 0);

  setValues({{editor::kRowVowel, 0.0}});
  const Point centre = editor::kRingCenter;
  e->pointer(kDown, centre.x, centre.y, 0);
  e->pointer(kMove, centre.x + 60, centre.y, 0);
  EXPECT_NEAR(value(editor::kRowVowel), 0.5, 1e-6);
  e->pointer(kMove, centre.x + 120, centre.y, 0);
  EXPECT_EQ(value(editor::kRowVowel), 1.0);
  e->pointer(kUp, centre.x + 120, centre.y, 0);
}

TEST_F(EditorDragsTest, StepsArePaintedTurnedErasedAndCleared) {
  constexpr int A = 1, I = 3, O = 4, U = 5;
  struct Case {
    const char* what;
    double before;
    int from, to;  // steps
    float up;      // px
    double after;
  };
  const Case cases[] = {
      {"the brush fills empty steps", vowelSteps({A}), 1, 4, 0, vowelSteps({A, I, I, I, I})},
      {"14 px up on A", vowelSteps({A}), 0, 0, 14, vowelSteps({I})},
      {"14 px up on O", vowelSteps({O}), 0, 0, 14, vowelSteps({U})},
      {"sideways from a filled step", vowelSteps({A, A, A, A, A}), 0, 3, 0,
       vowelSteps({0, 0, 0, 0, A})},
      {"a click on a filled step", vowelSteps({A, O}), 1, 1, 0, vowelSteps({A})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setValues({{editor::kRowVowelSteps, c.before}});
    probe.stepsBrush() = I;
    const Point from = stepAt(c.from), to = stepAt(c.to);
    drag(from, {to.x, to.y - c.up}, 4);
    EXPECT_EQ(value(editor::kRowVowelSteps), c.after);
    EXPECT_EQ(probe.gestureRow(), -1);
  }
}

TEST_F(EditorDragsTest, AnOctaveMarkDraggedUpRaisesItsStepByOne) {
  setValues({{editor::kRowVowelStepOctaves, 0.0}});
  const Point mark = octaveAt(2);
  drag(mark, {mark.x, mark.y - 15}, 3);
  EXPECT_EQ(value(editor::kRowVowelStepOctaves), 1.0 * (1 << 4));  // step 2, code 1
  EXPECT_EQ(controller.logged("beginEdit"), (Lines{"beginEdit 73"}));
}

TEST_F(EditorDragsTest, OutputLevelFollowsThePressOnItsFader) {
  click(610, 270.75f);
  EXPECT_EQ(value(editor::kRowOutputLevel), -15.0);  // a quarter of 60 dB below the meters' top
}

TEST_F(EditorDragsTest, BeatsPerBarOutsideWhatHostsGiveAreHeldToTheirLimits) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double given, as;
  };
  const Case cases[] = {{1e6, 1024}, {1e9, 1024}, {inf, 4}, {std::nan(""), 4}, {0, 4}, {-4, 4}};
  // A press and a stroke over the whole strip and lane; the results at `given` and at `as`.
  const auto stroke = [&](double beatsPerBar) {
    probe.transport().beatsPerBar = beatsPerBar;
    setValues({{editor::kRowRepeatPattern, 0.0}, {editor::kRowVowelSteps, 0.0}});
    const float strip = editor::kRepeatStrip.y + 30, lane = stepAt(0).y;
    drag({editor::kRepeatStrip.x + 100, strip}, {editor::kRepeatStrip.right() - 1, strip}, 3);
    drag({editor::kStepsLane.x + 100, lane}, {editor::kStepsLane.right() - 1, lane}, 3);
    return std::pair{value(editor::kRowRepeatPattern), value(editor::kRowVowelSteps)};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_EQ(stroke(c.given), stroke(c.as));
    EXPECT_EQ(e->barBeats(), c.as);
  }
}

}  // namespace
