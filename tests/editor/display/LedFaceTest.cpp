// The display's dot-matrix face: its grid, eyes, columns and sparkles, the spectrum ramp, and the
// face's fades and blinks as the tick steps them.
#include "editor/display/LedFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "editor/theme/BuiltinThemes.h"
#include "editor/display/DisplayFlags.h"
#include "editor/EditorFixture.h"
#include "editor/theme/ThemeLayout.h"

namespace {

using dorv::ui::Rect;
using editor::LedFaceGeometry;
using plimbtest::EditorFixture;

// Checks the dot-matrix face in two layers. The plain tests call the geometry, level, expression
// and easing functions directly, with inputs whose results can be worked out by hand. The fixture
// tests change editor-wide state, such as the theme, the display rectangle or the robot display
// switch, and three of them step an editor's face through a probe, passing the time in nanoseconds
// and the step in seconds. Those steps rely on the same easing and blink cycle that the direct
// tests pin down.
constexpr float kLedNaN = std::numeric_limits<float>::quiet_NaN();
const Rect kLedBaseDisplay{30, 66, 646, 100};

// The grid column of an x position.
int ledColumnOf(const LedFaceGeometry& g, float x) {
  // Columns count from the middle of the rectangle, and column c has its centre at (c + 0.5) cells
  // from there. On the base display the middle is x = 353, so a dot at x = 37.78 gives -72.5 - 0.5
  // = -73. Rounding absorbs the float error in the dot positions.
  return int(std::lround((x - g.rect.x - g.rect.width / 2) / g.cell - 0.5f));
}

TEST(LedFace, TheBaseDisplaysGrid) {
  // Computed: cell = min(646 / 44.372093, 100 / 23) = 4.3478; columns -74..73, rows -12..10.
  const LedFaceGeometry& g = editor::ledFaceGeometry(kLedBaseDisplay);
  // The height is the limit here: 646 / 44.372093 is about 14.56, far more than 100 / 23.
  EXPECT_NEAR(g.cell, 100.0f / 23.0f, 1e-5f);
  EXPECT_NEAR(g.dotRadius, 0.372093f * 100.0f / 23.0f, 1e-5f);
  EXPECT_EQ(g.firstColumn, -74);
  EXPECT_EQ(g.lastColumn, 73);
  // Columns -74..73 make 148, and 23 rows of them make 3404 dots.
  EXPECT_EQ(g.dots.size(), 148u * 23u);
  EXPECT_EQ(g.eyes[0].size(), 342u);
  EXPECT_EQ(g.eyes[1].size(), 132u);
  EXPECT_EQ(g.eyes[2].size(), 48u);
  ASSERT_EQ(g.rowY.size(), 23u);
  EXPECT_GT(g.rowY.front(), g.rowY.back());  // from the bottom row upwards
  EXPECT_EQ(g.centreRow, 11);
  EXPECT_EQ(g.halfRows, 11);
  EXPECT_TRUE(g.wide);
  ASSERT_EQ(g.columns.size(), 32u);
  for (const auto& group : g.columns) EXPECT_EQ(group.size(), 2u);
  // The groups on each side start three columns apart: two lit columns, then a gap. The left
  // side's sixteenth group therefore starts at -73 + 15 * 3 = -28 and ends at -27, and the right
  // side's last starts at 24 + 45 = 69.
  EXPECT_EQ(ledColumnOf(g, g.columns.front()[0]), -73);
  EXPECT_EQ(ledColumnOf(g, g.columns.front()[1]), -72);
  EXPECT_EQ(ledColumnOf(g, g.columns.back()[0]), 69);
  EXPECT_EQ(ledColumnOf(g, g.columns.back()[1]), 70);
  EXPECT_EQ(ledColumnOf(g, g.columns[15][1]), -27);  // the left side ends short of the face
  EXPECT_EQ(ledColumnOf(g, g.columns[16][0]), 24);
}

// The numbers in the grid test hold for one rectangle only. If the base theme moves or resizes its
// display, this fails and shows that they must be worked out again.
TEST_F(EditorFixture, TheBaseThemesDisplayIsTheRectangleTheFaceIsCheckedOn) {
  EXPECT_EQ(editor::kDisplay.x, kLedBaseDisplay.x);
  EXPECT_EQ(editor::kDisplay.y, kLedBaseDisplay.y);
  EXPECT_EQ(editor::kDisplay.width, kLedBaseDisplay.width);
  EXPECT_EQ(editor::kDisplay.height, kLedBaseDisplay.height);
}

TEST(LedFace, SixteenColumnsRightOfTheFaceMakeItWide) {
  // Width 330: last column 37, 15 columns from 23 on; 340: last 38, 16.
  EXPECT_FALSE(editor::ledFaceGeometry({0, 0, 330, 100}).wide);
  const LedFaceGeometry& narrow = editor::ledFaceGeometry({0, 0, 330, 100});
  ASSERT_EQ(narrow.columns.size(), 32u);
  // 76 columns in 32 groups of 2 (no gap), centred: the first starts 6 columns in.
  EXPECT_EQ(narrow.columns.front().size(), 2u);
  EXPECT_EQ(ledColumnOf(narrow, narrow.columns.front()[0]), narrow.firstColumn + 6);
  EXPECT_EQ(ledColumnOf(narrow, narrow.columns.front()[1]), narrow.firstColumn + 7);
  EXPECT_EQ(ledColumnOf(narrow, narrow.columns[1][0]), narrow.firstColumn + 8);
  EXPECT_TRUE(editor::ledFaceGeometry({0, 0, 340, 100}).wide);
}

TEST(LedFace, ARectangleTooSmallOrNotFiniteHasNoDotsAndNoLitColumns) {
  // Zero is full level, not silence: on a usable grid it lights 12 rows. The zeros expected below
  // can therefore only come from the missing columns.
  const float levels[32] = {0};
  // The width of 1e30 is finite, but the height still limits the cell to about 4.35, which would
  // ask for some 2e29 columns, more than an int can count.
  for (const Rect r :
       {Rect{0, 0, 0, 100}, Rect{0, 0, 646, 0}, Rect{0, 0, -5, 100}, Rect{0, 0, 1e30f, 100},
        Rect{kLedNaN, 0, 646, 100}, Rect{0, 0, kLedNaN, 100}}) {
    const LedFaceGeometry& g = editor::ledFaceGeometry(r);
    EXPECT_TRUE(g.dots.empty());
    EXPECT_TRUE(g.columns.empty());
    EXPECT_TRUE(g.sparkles.empty());
    for (const int lit : editor::ledColumns(g, levels)) EXPECT_EQ(lit, 0);
  }
}

TEST(LedFace, SparklesKeepApartAndComeBackTheSameOnARebuild) {
  // Copied rather than held by reference, so that the comparison keeps its own values whatever the
  // later calls do to the geometry.
  const std::vector<editor::LedSparkle> first = editor::ledFaceGeometry(kLedBaseDisplay).sparkles;
  ASSERT_EQ(first.size(), 18u);  // 49 columns a side: 9 each
  editor::ledFaceGeometry({0, 0, 100, 100});
  const LedFaceGeometry& g = editor::ledFaceGeometry(kLedBaseDisplay);
  ASSERT_EQ(g.sparkles.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(g.sparkles[i].centre, first[i].centre);
    EXPECT_EQ(g.sparkles[i].period, first[i].period);
    EXPECT_EQ(g.sparkles[i].phase, first[i].phase);
    EXPECT_EQ(g.sparkles[i].pink, first[i].pink);
  }
  // The list holds the left side's nine sparkles first, then the right side's, and within each
  // side the three big ones lead.
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < 9; ++i) {
      const editor::LedSparkle& s = g.sparkles[std::size_t(side * 9 + i)];
      EXPECT_EQ(s.big, i < 3);
      EXPECT_GE(s.period, 2.2);
      EXPECT_LT(s.period, 5.6);
      const int column = ledColumnOf(g, s.centre.x);
      EXPECT_TRUE(side == 0 ? column >= -73 && column <= -25 : column >= 24 && column <= 72);
      // Comparing with the earlier sparkles of the same side covers each pair once. Sparkles on
      // opposite sides need no check, as columns -25 and 24 are already 49 apart.
      for (int j = 0; j < i; ++j) {
        const editor::LedSparkle& o = g.sparkles[std::size_t(side * 9 + j)];
        const bool nearColumns = std::abs(column - ledColumnOf(g, o.centre.x)) <= 3;
        const bool nearRows = std::abs(s.centre.y - o.centre.y) <= 3 * g.cell + 0.01f;
        // Two sparkles may share a column or a row; they clash only when they are within three
        // cells both ways.
        EXPECT_FALSE(nearColumns && nearRows) << side << " " << i << " " << j;
      }
    }
  }
}

TEST(LedFace, ColumnsLightInProportionToTheirLevel) {
  const LedFaceGeometry& g = editor::ledFaceGeometry(kLedBaseDisplay);
  float levels[32];
  // The rows lit are linear from -78 dB to 0 dB: 12 * (78 - 39) / 78 = 6 for -39. Levels outside
  // that range are held to 0 or 12, and one that is not a number lights nothing.
  const float cases[][2] = {{0, 12}, {-39, 6}, {-78, 0}, {kLedNaN, 0}, {12, 12}, {-200, 0}};
  for (const auto& c : cases) {
    std::fill(std::begin(levels), std::end(levels), c[0]);
    const auto lit = editor::ledColumns(g, levels);
    EXPECT_EQ(lit[0], int(c[1])) << c[0];
    EXPECT_EQ(lit[31], int(c[1])) << c[0];
  }
}

TEST(LedFace, TheEyesBlinkInFourWindowsOfTheCycle) {
  const double cases[][2] = {{0.0, 1.0},   {0.219, 1.0}, {0.221, 2.6}, {0.23, 7.0},
                             {0.235, 2.6}, {0.24, 1.0},  {0.62, 7.0},  {0.869, 2.6},
                             {0.88, 2.6},  {0.884, 1.0}, {0.999, 1.0}};
  // The cast matters: 2.6 as a float differs from 2.6 as a double, so an exact comparison without
  // it would fail.
  for (const auto& c : cases) EXPECT_EQ(editor::ledExpressionAt(c[0]), float(c[1])) << c[0];
}

TEST_F(EditorFixture, TheOutputSpectrumsHueGoesTheShortWayRound) {
  editor::applyTheme(editor::findTheme("Nova"));
  // Nova's colours 5 and 6 have hues 2 and 354: half way is 358, not 178.
  const dorv::ui::Color got = editor::spectrumRampColour(editor::kSpectrumOutput, 0.6875f, 0, 1);
  // From 2 to 354 is +352 degrees, or -8 the short way, and half of that leads to -2, which is
  // 358. Saturation and lightness are plain averages.
  const dorv::ui::Color want =
      dorv::ui::Color::fromHsl(358, (78.1f + 90.9f) / 2, (43.7f + 42.9f) / 2, 1);
  EXPECT_NEAR(got.r, want.r, 1e-4f);
  EXPECT_NEAR(got.g, want.g, 1e-4f);
  EXPECT_NEAR(got.b, want.b, 1e-4f);
  // A boost lifts the lightness, at most to 100; t is clamped.
  const dorv::ui::Color white = editor::spectrumRampColour(editor::kSpectrumOutput, 0.5f, 90, 0.5f);
  EXPECT_NEAR(white.r, 1, 1e-5f);
  EXPECT_EQ(white.a, 0.5f);
  const dorv::ui::Color end = editor::spectrumRampColour(editor::kSpectrumOutput, 5, 0, 1);
  const dorv::ui::Color last = editor::spectrumRampColour(editor::kSpectrumOutput, 1, 0, 1);
  EXPECT_EQ(end, last);
}

TEST(LedFace, ApproachingAValueSnapsWithinAHundredth) {
  float v = 0;
  editor::ApproachStep step = editor::approachValue(v, 1, 0.2f, 0.2);
  // One step as long as the time constant covers 1 - 1/e of the distance, about 0.632.
  EXPECT_NEAR(v, 1 - std::exp(-1.0), 1e-6);
  EXPECT_TRUE(step.changed);
  EXPECT_TRUE(step.moving);
  // Only 0.005 is left, so the value lands on the target even though no time passes. Without the
  // snap an exponential approach would keep creeping and the face would go on animating.
  v = 0.995f;
  step = editor::approachValue(v, 1, 0.2f, 0.0);
  EXPECT_EQ(v, 1.0f);
  EXPECT_TRUE(step.changed);
  EXPECT_FALSE(step.moving);
  step = editor::approachValue(v, 1, 0.2f, 0.015);
  EXPECT_FALSE(step.changed);
  v = 0.5f;
  // A step that cannot be used leaves the value alone but still reports it as moving, since the
  // target has not been reached.
  for (const double dt : {-1.0, double(kLedNaN), double(INFINITY)}) {
    step = editor::approachValue(v, 1, 0.2f, dt);
    EXPECT_EQ(v, 0.5f);
    EXPECT_FALSE(step.changed);
    EXPECT_TRUE(step.moving);
  }
}

TEST_F(EditorFixture, TheFaceFadesItsEyesAndSparklesWithTheSound) {
  std::unique_ptr<editor::Editor> e(makeEditor());
  editor::EditorProbe probe(*e);
  editor::setRobotDisplay(true);
  const std::int64_t second = 1'000'000'000;

  // Sound on the wide base display: the sparkles fade out, the eyes stay.
  probe.outputBands().fill(-20.0f);
  probe.eyeFade() = 1;
  probe.sparkleFade() = 1;
  probe.updateLedFace(5 * second, 0.1);
  EXPECT_EQ(probe.eyeFade(), 1.0f);
  // A step of 0.1 s giving exp(-0.2) means a time constant of 0.5 s.
  EXPECT_NEAR(probe.sparkleFade(), std::exp(-0.2), 1e-6);
  EXPECT_TRUE(probe.faceAnimating());
  // The fade falls below a hundredth after about 24 steps in all and snaps to 0, which is why the
  // exact comparison below can hold.
  for (int i = 0; i < 100; ++i) probe.updateLedFace(5 * second, 0.1);
  EXPECT_EQ(probe.sparkleFade(), 0.0f);
  EXPECT_FALSE(probe.faceAnimating());

  // Silence: the sparkles come back over about 0.5 s, and repaint 12.5 times a second.
  probe.outputBands().fill(-78.0f);
  probe.updateLedFace(5 * second, 0.5);
  EXPECT_NEAR(probe.sparkleFade(), 1 - std::exp(-1.0), 1e-6);
  // Integer division: 62.5 frames of 80 ms count as frame 62.
  EXPECT_EQ(probe.sparkleFrame(), 5 * second / 80'000'000);
  EXPECT_EQ(probe.faceTime(), 5.0);

  // Off: everything shown at once.
  editor::setRobotDisplay(false);
  probe.updateLedFace(6 * second, 0.015);
  EXPECT_EQ(probe.eyeFade(), 1.0f);
  EXPECT_EQ(probe.sparkleFade(), 1.0f);
  EXPECT_EQ(probe.sparkleFrame(), -1);
}

TEST_F(EditorFixture, TheEyesFadeOutUnderColumnsAcrossANarrowFace) {
  std::unique_ptr<editor::Editor> e(makeEditor());
  editor::EditorProbe probe(*e);
  editor::setRobotDisplay(true);
  editor::kDisplay = {30, 66, 330, 100};  // the fixture puts the theme back
  probe.outputBands().fill(-20.0f);
  // Two seconds of steps have to bring the eyes within a hundredth of 0 for the snap to give the
  // exact value.
  for (int i = 0; i < 20; ++i) probe.updateLedFace(0, 0.1);
  EXPECT_EQ(probe.eyeFade(), 0.0f);
}

TEST_F(EditorFixture, TheFaceBlinksOnTheElevenSecondCycle) {
  std::unique_ptr<editor::Editor> e(makeEditor());
  editor::EditorProbe probe(*e);
  editor::setRobotDisplay(true);
  const double cases[][2] = {{0.221, 2.6}, {0.23, 7.0}, {0.235, 2.6}, {0.24, 1.0}};
  for (const auto& c : cases) {
    // Cleared before each case, so every change of expression has to ask for its own redraw.
    probe.needsRedraw() = false;
    // The extra 11 s puts the times in the second cycle, so the wrap is tested too: 0.23 becomes
    // 13.53 s.
    const auto now = std::int64_t(std::llround((11 + c[0] * 11) * 1e9));
    probe.updateLedFace(now, 0.015);
    EXPECT_EQ(probe.expression(), float(c[1])) << c[0];
    EXPECT_TRUE(probe.needsRedraw()) << c[0];
  }
}

}  // namespace
