// The dials' rows, depth rows and places on the canvas with the base theme.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/controls/DialGeometry.h"
#include "editor/ThemeSnapshot.h"
#include "engine/ParamTable.h"

namespace {

using dorv::ui::Point;
using dorv::ui::Rect;

struct DialGeometryTest : ::testing::Test {
  plimbtest::ThemeRestore restore;
  void SetUp() override { ASSERT_TRUE(editor::readTheme(editor::baseThemeText()).empty()); }
};

bool contains(const Rect& r, Point p) {
  return p.x >= r.x && p.x <= r.right() && p.y >= r.y && p.y <= r.bottom();
}

std::string describe(const Rect& r) {
  return std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", " +
         std::to_string(r.height);
}

// The depth pills edit the depths of the dial's own row, whatever order the target tables hold:
// "Vowel" (dial 4) has "Vowel LFO" and "Vowel Env", "Formant 1" (dial 5) "Formant 1 LFO".
TEST_F(DialGeometryTest, EveryModulatedDialsPillsEditTheDepthsOfItsOwnRow) {
  using namespace editor;
  for (int dial = 0; dial < kModulatedDialCount; ++dial) {
    SCOPED_TRACE(kDialNames[dial]);
    const std::string name = formant::kParams[kDialRows[dial]].name;
    const int lfo = lfoDepthRow(dial), env = envDepthRow(dial);
    ASSERT_GE(lfo, 0);
    ASSERT_GE(env, 0);
    EXPECT_EQ(formant::kParams[lfo].name, name + " LFO");
    EXPECT_EQ(formant::kParams[env].name, name + " Env");
  }
  EXPECT_EQ(lfoDepthRow(4), 28);
  EXPECT_EQ(envDepthRow(4), 39);
  for (int dial : {17, 18, -1}) {
    EXPECT_EQ(lfoDepthRow(dial), -1);
    EXPECT_EQ(envDepthRow(dial), -1);
    EXPECT_TRUE(depthPillRect(dial, 0).empty());
  }
}

TEST_F(DialGeometryTest, DialsSitWhereTheBaseThemeDesignsThem) {
  using namespace editor;
  struct Case {
    const char* name;
    Rect actual, expected;
  };
  const Case cases[] = {
      {"Cutoff knob", knobRect(0), {61, 273.5f, 60, 77.5f}},  // centre (91, 302), track 24.5
      {"Res knob", knobRect(1), {44, 374.5f, 42, 61.5f}},
      {"Drive knob", knobRect(2), {96, 374.5f, 42, 61.5f}},
      {"Ceiling knob", knobRect(17), {620, 374.5f, 42, 61.5f}},
      {"Mix knob", mixKnobRect(), {568, 374.5f, 42, 61.5f}},
      {"no knob", knobRect(3), {}},
      {"Pitch slider", dialRect(11), {20, 626, 66, 46}},
      {"Mix slider", dialRect(16), {362, 626, 66, 46}},  // 5 x (50 + 18.4) further
      {"Vowel has no slider", dialRect(4), {}},
      {"Cutoff's LFO pill", depthPillRect(0, 0), {79.5f, 324.5f, 10, 12.5f}},  // down to y 337
      {"Cutoff's Env pill", depthPillRect(0, 1), {92.5f, 324.5f, 10, 12.5f}},
      {"Shift's LFO pill", depthPillRect(10, 0), {382, 204, 10, 10}},  // beside the name at y 209
      {"Gain's Env pill", depthPillRect(9, 1), {395, 436, 10, 10}},    // 116 below the centre
      {"Pitch's LFO pill", depthPillRect(11, 0), {41.5f, 626, 10, 10}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.actual, c.expected) << c.name << ": " << describe(c.actual);

  EXPECT_EQ(dialCentre(0), (Point{91, 302}));
  EXPECT_EQ(dialCentre(17), (Point{641, 395}));
  EXPECT_EQ(dialCentre(4), kRingCenter);
  EXPECT_NEAR(dialCentre(5).x, 30 + 646 * std::log(730.0 / 20) / std::log(1000.0), 1e-3);
  EXPECT_EQ(dialCentre(5).y, 116.0f);
  EXPECT_EQ(dialCentre(11), (Point{53, 645}));
  EXPECT_EQ(thumbPosition(11, 0), (Point{28, 645}));
  EXPECT_EQ(thumbPosition(11, 2), (Point{78, 645}));
  const Point shiftTop = thumbPosition(10, 0.5f);  // Shift rests straight above the centre
  EXPECT_NEAR(shiftTop.x, kRingCenter.x, 1e-3);
  EXPECT_NEAR(shiftTop.y, kRingCenter.y - kArcRadius, 1e-3);
  const Point vowelA = thumbPosition(4, 0), vowelI = thumbPosition(4, 0.5f);
  EXPECT_NEAR(vowelI.y, kRingCenter.y + kRingInner + 1, 1e-3);  // I at the bottom
  EXPECT_LT(vowelA.x, kRingCenter.x);                           // A on the left, at 300 degrees
}

// Each slider's hit rectangle holds its whole travel, and each modulated dial's two pills stand
// apart inside the canvas, 13 px apart in a row where they are not on a circle.
TEST_F(DialGeometryTest, HitRectanglesHoldTheTravelAndPillsStandApart) {
  using namespace editor;
  for (int dial = 0; dial < kDialCount; ++dial) {
    SCOPED_TRACE(kDialNames[dial]);
    const bool slider = arcSlider(dial) || (dial >= 11 && dial <= 16);
    EXPECT_EQ(dialRect(dial).empty(), !slider);
    if (slider) {
      for (float x : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        EXPECT_TRUE(contains(dialRect(dial), thumbPosition(dial, x))) << x;
      }
    }
    if (dial >= kModulatedDialCount) continue;
    const Rect lfo = depthPillRect(dial, 0), env = depthPillRect(dial, 1);
    const ArcSlider* arc = arcSlider(dial);
    if (dial >= 5 && dial <= 7) {
      EXPECT_TRUE(lfo.empty() && env.empty());  // the peaks' depths have no pills on the canvas
      continue;
    }
    if (dial != 4 && (!arc || arc->centred)) {  // in a row; the others follow their circle
      EXPECT_EQ(env.x - lfo.x, 13.0f);
      EXPECT_EQ(env.y, lfo.y);
    }
    // The round pills (10 px across) do not touch.
    EXPECT_GE(std::hypot(env.x - lfo.x, env.y - lfo.y), 10.0f)
        << describe(lfo) << " / " << describe(env);
    for (const Rect& pill : {lfo, env}) {
      EXPECT_TRUE(contains(Rect{0, 0, kCanvasWidth, kCanvasHeight}, {pill.x, pill.y}));
      EXPECT_TRUE(contains(Rect{0, 0, kCanvasWidth, kCanvasHeight}, {pill.right(), pill.bottom()}));
    }
  }
}

// The arc sliders' bands reach from before their start to 5 degrees past their end: the band of
// Mix (234 .. 306 degrees, on the left) lies left of the centre, Q's (126 .. 54) right of it.
TEST_F(DialGeometryTest, ArcBandsLieOnTheirSideOfTheRing) {
  using namespace editor;
  EXPECT_LT(dialRect(3).right(), kRingCenter.x);
  EXPECT_GT(dialRect(8).x, kRingCenter.x);
  EXPECT_LT(dialRect(10).bottom(), kRingCenter.y);  // Shift on top
  EXPECT_GT(dialRect(9).y, kRingCenter.y);          // Gain below
  // The band is 24 px deep: Shift's top is the outer radius straight above the centre.
  EXPECT_NEAR(dialRect(10).y, kRingCenter.y - kArcRadius - 12, 1e-3);
}

}  // namespace
