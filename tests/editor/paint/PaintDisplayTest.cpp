// The display's robot face, spectrum bars and sonogram floor, read back from the canvas.
#include <gtest/gtest.h>

#include <cmath>

#include "dorv/ui/CanvasShape.h"
#include "editor/LedFace.h"
#include "editor/Theme.h"
#include "editor/ThemeLayout.h"
#include "editor/paint/PaintFixture.h"

namespace {

using dorv::ui::Color;
using plimbtest::DrawList;
using DisplayPaintFixture = plimbtest::PaintFixture;

// Circles of this colour's red, green and blue, whatever their alpha.
std::size_t displayCirclesOfRgb(const DrawList& drawn, std::uint32_t rgb) {
  const Color c = Color::fromHex(rgb, 1);
  std::size_t n = 0;
  for (const auto& circle : drawn.circles) {
    n += DrawList::sameColour({circle.colour.r, circle.colour.g, circle.colour.b, 1}, c) ? 1 : 0;
  }
  return n;
}

TEST_F(DisplayPaintFixture, TheRobotFaceDrawsEveryDotAndTheOpenEyes) {
  probe.outputBands().fill(-78.0f);  // silence: no columns
  probe.eyeFade() = 1;
  probe.paintRobotFace(freshCanvas());
  const DrawList open = drawn();
  const Color dot = Color::mix(editor::kScreenBack, Color::fromHex(0xFFFFFF, 1), 0.049f);
  EXPECT_EQ(open.circlesOf(dot), 3404u);
  for (const auto& c : open.circles) EXPECT_NEAR(c.radius, 0.372093f * 100 / 23, 1e-4f);
  EXPECT_EQ(open.circlesOf(Color::fromHex(0xF4E0FC, 1)), 342u);

  probe.eyeFade() = 0;
  probe.paintRobotFace(freshCanvas());
  const DrawList closed = drawn();
  EXPECT_EQ(displayCirclesOfRgb(open, 0xF4E0FC) - displayCirclesOfRgb(closed, 0xF4E0FC), 342u);
  EXPECT_EQ(closed.circlesOf(dot), 3404u);
}

TEST_F(DisplayPaintFixture, TheFaceShowsTheEyesOfItsExpression) {
  probe.outputBands().fill(-78.0f);
  probe.sparkleFade() = 0;
  const struct {
    float expression;
    std::size_t eyes;
  } cases[] = {{1.0f, 342}, {2.6f, 132}, {7.0f, 48}, {3.3f, 48}};
  for (const auto& c : cases) {
    probe.expression() = c.expression;  // 3.3 matches none: the closed eyes
    probe.eyeFade() = 0.5f;
    probe.paintRobotFace(freshCanvas());
    EXPECT_EQ(drawn().circlesOf(Color::fromHex(0xF4E0FC, 0.5f)), c.eyes) << c.expression;
  }
}

TEST_F(DisplayPaintFixture, TheColumnsGrowUpAndDownFromTheCentreRow) {
  probe.outputBands().fill(0.0f);  // every column at its full 12 rows
  probe.eyeFade() = 0;
  probe.sparkleFade() = 0;
  probe.paintRobotFace(freshCanvas());
  const DrawList drawn = this->drawn();
  const editor::LedFaceGeometry& face = editor::ledFaceGeometry(editor::kDisplay);
  // 3404 dots, then per column group of 2: 23 rows (the centre once), the two outermost tips.
  EXPECT_EQ(drawn.circles.size(), 3404u + 32u * 2u * 23u);
  const Color tip = editor::spectrumRampColour(editor::kSpectrumOutput, 0.5f / 32, 30, 1);
  const Color body = editor::spectrumRampColour(editor::kSpectrumOutput, 0.5f / 32, 12, 1);
  EXPECT_EQ(drawn.circlesOf(tip), 4u);
  EXPECT_EQ(drawn.circlesOf(body), 2u * 21u);
  float top = 1e9f, bottom = -1e9f;
  for (const auto& c : drawn.circles) {
    if (!DrawList::sameColour(c.colour, tip)) continue;
    top = std::min(top, c.centre.y);
    bottom = std::max(bottom, c.centre.y);
  }
  EXPECT_EQ(bottom, face.rowY[std::size_t(face.centreRow - 11)]);
  EXPECT_EQ(top, face.rowY[std::size_t(face.centreRow + 11)]);
}

TEST_F(DisplayPaintFixture, SparklesBreatheAndBigOnesLightTheirNeighbours) {
  probe.outputBands().fill(-78.0f);
  probe.eyeFade() = 0;
  probe.sparkleFade() = 1;
  probe.paintRobotFace(freshCanvas());
  const DrawList drawn = this->drawn();
  const editor::LedFaceGeometry& face = editor::ledFaceGeometry(editor::kDisplay);
  const std::size_t sparkles = drawn.circles.size() - 3404;
  std::size_t lit = 0;
  for (const auto& s : face.sparkles) {
    const double wave =
        0.5 + 0.5 * std::sin(2 * 3.141592653589793 * (probe.faceTime() / s.period + s.phase));
    const float b = float(0.16 + 0.84 * wave * wave * wave);
    lit += 1 + (s.big && b > 0.55f ? 4 : 0);
  }
  EXPECT_EQ(sparkles, lit);
  EXPECT_GE(sparkles, face.sparkles.size());
}

TEST_F(DisplayPaintFixture, BarsStandOnTheDisplayAndGetCapsOnlyOverTheSonogram) {
  probe.inputBands().fill(0.0f);
  probe.outputBands().fill(-39.0f);
  probe.outputBands()[3] = -78.5f;  // under 1 px: skipped
  probe.paintSpectrumBars(freshCanvas());
  DrawList drawn = this->drawn();
  ASSERT_EQ(drawn.boxes.size(), 32u + 31u);
  EXPECT_FLOAT_EQ(drawn.boxes[0].rect.height, 90.0f);
  EXPECT_FLOAT_EQ(drawn.boxes[0].rect.bottom(), editor::kDisplay.bottom());
  EXPECT_FLOAT_EQ(drawn.boxes[0].rect.width, editor::kDisplay.width / 32);
  EXPECT_FLOAT_EQ(drawn.boxes[32].rect.height, 45.0f);
  EXPECT_NEAR(drawn.boxes[32].colour.a, 0.7f, 1e-6f);

  editor->setEffectsReady(true);
  probe.sonogramRing().on = true;
  probe.paintSpectrumBars(freshCanvas());
  drawn = this->drawn();
  ASSERT_EQ(drawn.boxes.size(), 32u + 31u + 31u);
  const auto& cap = drawn.boxes.back();
  EXPECT_EQ(cap.rect.height, 2.0f);
  EXPECT_FLOAT_EQ(cap.rect.y, editor::kDisplay.bottom() - 45.0f);
  EXPECT_NEAR(cap.colour.a, 0.9f, 1e-6f);
}

TEST_F(DisplayPaintFixture, TheSonogramFloorHasItsPictureAndASecondsGrid) {
  probe.sonogramRing().rowCounter = 3;
  probe.sonogramRing().rowFraction = 0;
  probe.paintSonogramFloor(freshCanvas());
  const DrawList drawn = this->drawn();
  std::size_t pictures = 0;
  for (const auto& s : canvas.shapes())
    pictures += int(s.placement.z) == dorv::ui::Shape::kAtlasQuad;
  EXPECT_EQ(pictures, 1u);
  ASSERT_EQ(drawn.segments.size(), 3u + 5u);  // 100 Hz, 1 kHz, 10 kHz; rows 0, 60, .. 240
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(drawn.segments[std::size_t(i)].roundCaps);
    EXPECT_NEAR(drawn.segments[std::size_t(i)].colour.a, 0.07f, 1e-6f);
    EXPECT_EQ(drawn.segments[std::size_t(i)].to.y, editor::kDisplay.y);
  }
  // 1 kHz on the log axis from 20 Hz to 20 kHz: ln 50 / ln 1000 of the way across.
  EXPECT_NEAR(drawn.segments[1].from.x,
              editor::kDisplay.x + editor::kDisplay.width * std::log(50.0f) / std::log(1000.0f),
              1e-3f);
  EXPECT_EQ(drawn.segments[3].from.y, editor::kDisplay.bottom());
  EXPECT_NEAR(drawn.segments[3].colour.a, 0.14f, 1e-6f);
  EXPECT_LT(drawn.segments[7].colour.a, drawn.segments[4].colour.a);
}

}  // namespace
