// The paint record: gradient entries in the canvas data, stop offsets, and the paint geometry of
// each kind.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "CanvasExpect.h"
#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/canvas/Srgb.h"

namespace {

using canvastest::near4;
using namespace dorv::ui;

using canvastest::kDegree;

// Paints shapes with gradients and follows each record into the canvas data. A record's paint
// field holds the kind, the index of its first entry and the number of stops; a stop takes two
// entries, the encoded colour and then the offset. The data of a frame begins with five clip-state
// entries, so the first gradient starts at index 5. The geometry field places the gradient on the
// box of the shape itself. Culled shapes and solid paints must leave the data as it was.
class CanvasPaint : public ::testing::Test {
protected:
  void SetUp() override { canvas.begin(400.0f, 300.0f); }
  // Fills the box (0, 0, 100, 50) with the paint and returns the record.
  const Shape& fill(const Paint& paint) {
    // Starting over puts the paint's entries at index 5 again. It also replaces the earlier
    // record, so finish with one returned reference before calling this again.
    canvas.begin(400.0f, 300.0f);
    canvas.fillRoundedRect({0.0f, 0.0f, 100.0f, 50.0f}, paint);
    EXPECT_EQ(canvas.shapes().size(), 1u);
    return canvas.shapes().back();
  }
  std::vector<float> offsets(const Shape& s) {
    std::vector<float> out;
    for (int i = 0; i < static_cast<int>(s.paint.z); ++i) {
      // Skips to the second entry of stop i: with the first entry at 5, the offset of stop 1 is at
      // 5 + 2 + 1 = 8.
      out.push_back(canvas.data()[static_cast<std::size_t>(s.paint.y) + 2u * static_cast<std::size_t>(i) + 1u].x);
    }
    return out;
  }
  Canvas canvas;
};

TEST_F(CanvasPaint, GradientEntriesArePremultipliedSrgbThenTheOffset) {
  // The hex digits are sRGB: 0x33 = 51 / 255 = 0.2, likewise 0.4 and 0.6. Alpha multiplies the
  // encoded value, not the decoded one, so red is stored as 0.2 x 0.5 = 0.1.
  const Color a = Color::fromHex(0x336699, 0.5f);
  const Color b{1.0f, 0.0f, 0.25f, 1.0f};
  const Shape& s = fill(Paint::linear(90.0f, {{a, 0.2f}, {b, 0.9f}}));
  EXPECT_TRUE(near4(s.fill, a));  // the first stop's colour
  // After the five clip-state entries.
  EXPECT_TRUE(near4(s.paint, {1.0f, 5.0f, 2.0f, 0.0f}));
  // Five clip-state entries and two for each of the two stops.
  ASSERT_EQ(canvas.data().size(), 9u);
  const auto& d = canvas.data();
  // 0x33, 0x66, 0x99 decoded and encoded again, times alpha 0.5.
  EXPECT_TRUE(near4(d[5], {0.2f * 0.5f, 0.4f * 0.5f, 0.6f * 0.5f, 0.5f}, 1e-5f));
  EXPECT_TRUE(near4(d[6], {0.2f, 0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(near4(d[7], {1.0f, 0.0f, encodeSrgb(0.25f), 1.0f}, 1e-6f));
  EXPECT_TRUE(near4(d[8], {0.9f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(CanvasPaint, EveryShapeGetsTheEntriesOfItsOwnColours) {
  const Color red{1.0f, 0.0f, 0.0f, 1.0f}, blue{0.0f, 0.0f, 1.0f, 0.5f}, white{1.0f, 1.0f, 1.0f, 1.0f};
  // Equal paints, a paint that shares only its first stop and one with a single stop, mixed so
  // that a record pointing at a neighbour's entries would show wrong colours or a wrong count.
  const Paint paints[] = {Paint::linear(90.0f, {{red, 0.0f}, {blue, 1.0f}}),
                          Paint::linear(90.0f, {{red, 0.0f}, {blue, 1.0f}}),
                          Paint::radial({{red, 0.0f}, {white, 1.0f}}, 0.5f, 0.5f, false),
                          Paint::linear(90.0f, {{red, 0.0f}}),
                          Paint::linear(90.0f, {{red, 0.0f}, {blue, 1.0f}})};
  for (const Paint& p : paints) canvas.fillRoundedRect({0.0f, 0.0f, 10.0f, 10.0f}, p);
  ASSERT_EQ(canvas.shapes().size(), 5u);
  const Float4 encodedRed{1.0f, 0.0f, 0.0f, 1.0f}, encodedBlue{0.0f, 0.0f, 0.5f, 0.5f}, encodedWhite{1.0f, 1.0f, 1.0f, 1.0f};
  const std::vector<Float4> expected[] = {{encodedRed, encodedBlue}, {encodedRed, encodedBlue},
                                          {encodedRed, encodedWhite}, {encodedRed}, {encodedRed, encodedBlue}};
  for (std::size_t i = 0; i < 5; ++i) {
    const Shape& s = canvas.shapes()[i];
    ASSERT_EQ(static_cast<std::size_t>(s.paint.z), expected[i].size()) << i;
    for (std::size_t k = 0; k < expected[i].size(); ++k) {
      // Steps by two to read the colours and pass over the offsets.
      EXPECT_TRUE(near4(canvas.data()[static_cast<std::size_t>(s.paint.y) + 2 * k], expected[i][k], 1e-6f)) << i << " " << k;
    }
  }
}

TEST_F(CanvasPaint, StopOffsetsAreOrderedAndMissingOnesSpread) {
  // A negative offset counts as missing. A missing first becomes 0 and a missing last 1, or the
  // offset before it if that is larger; gaps are spread evenly, as from 0.3 to 0.9 in steps of 0.6
  // / 3 = 0.2. An offset below an earlier one is raised to it, so 0.6, 0.2 becomes 0.6, 0.6.
  const struct {
    std::vector<float> given;
    std::vector<float> expected;
  } cases[] = {
      {{-1.0f, -1.0f, -1.0f}, {0.0f, 0.5f, 1.0f}},
      {{0.6f, 0.2f}, {0.6f, 0.6f}},
      {{-1.0f, 0.3f, -1.0f, -1.0f, 0.9f}, {0.0f, 0.3f, 0.5f, 0.7f, 0.9f}},
      {{0.5f, -1.0f}, {0.5f, 1.0f}},
      {{1.5f, -1.0f}, {1.5f, 1.5f}},  // a missing last offset never falls below the first
      {{-1.0f}, {0.0f}},
      {{0.8f, -1.0f, 0.5f}, {0.8f, 0.8f, 0.8f}},  // a run towards a lower offset stays put
      {{0.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, 0.7f}, {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}},
  };
  for (const auto& c : cases) {
    std::vector<GradientStop> stops;
    for (float o : c.given) stops.push_back({{1.0f, 1.0f, 1.0f, 1.0f}, o});
    const Shape& s = fill(Paint(Paint::kLinear, stops));
    const std::vector<float> got = offsets(s);
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-6f) << i;
  }
}

TEST_F(CanvasPaint, GeometryPerPaintKind) {
  const std::vector<GradientStop> stops = {{{1.0f, 0.0f, 0.0f, 1.0f}, 0.0f}, {{0.0f, 0.0f, 1.0f, 1.0f}, 1.0f}};
  Paint checker(Paint::kCheckerboard, stops);
  checker.cell = 6.0f;
  // From the centre to a corner, about 55.9: the circle's radius reaches the farthest corner.
  const float diagonal = std::sqrt(50.0f * 50.0f + 25.0f * 25.0f);
  // The four numbers depend on the kind: start and end point for linear, centre and two radii for
  // radial, centre and start angle in radians for conic, the box's corner and the cell size for
  // the checkerboard. An ellipse's side distances are multiplied by the root of 2 so that it
  // passes through the corner: 1/2 + 1/2 = 1.
  const struct {
    const char* name;
    Paint paint;
    Float4 geometry;
  } cases[] = {
      // Box (0, 0, 100, 50): 180 degrees runs from the top to the bottom through the centre.
      {"linear 180", Paint::linear(180.0f, stops), {50.0f, 0.0f, 50.0f, 50.0f}},
      {"linear 0", Paint::linear(0.0f, stops), {50.0f, 50.0f, 50.0f, 0.0f}},
      {"linear 90", Paint::linear(90.0f, stops), {0.0f, 25.0f, 100.0f, 25.0f}},
      // 45 degrees: half length (100 + 50) / 2 x sin 45.
      {"linear 45", Paint::linear(45.0f, stops),
       {50.0f - 37.5f, 25.0f + 37.5f, 50.0f + 37.5f, 25.0f - 37.5f}},
      {"radial circle", Paint::radial(stops, 0.5f, 0.5f, true), {50.0f, 25.0f, diagonal, diagonal}},
      {"radial ellipse", Paint::radial(stops, 0.5f, 0.5f, false),
       {50.0f, 25.0f, 50.0f * std::sqrt(2.0f), 25.0f * std::sqrt(2.0f)}},
      // Off centre: to the farther sides, 75 and 40.
      {"radial ellipse off centre", Paint::radial(stops, 0.25f, 0.2f, false),
       {25.0f, 10.0f, 75.0f * std::sqrt(2.0f), 40.0f * std::sqrt(2.0f)}},
      {"conic", Paint::conic(stops, 90.0f, 0.25f, 1.0f), {25.0f, 50.0f, 90.0f * kDegree, 0.0f}},
      {"checkerboard", checker, {0.0f, 0.0f, 6.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    const Shape& s = fill(c.paint);
    EXPECT_TRUE(near4(s.geometry, c.geometry, 1e-3f)) << c.name;
    EXPECT_TRUE(near4(s.paint, {static_cast<float>(c.paint.kind), 5.0f, 2.0f, 0.0f})) << c.name;
  }
}

TEST_F(CanvasPaint, PaintsWithoutStopsOrSolidFillWithTheirColour) {
  const Color c{0.1f, 0.2f, 0.3f, 0.4f};
  const Shape& noStops = fill(Paint(Paint::kLinear, {}));
  EXPECT_TRUE(near4(noStops.fill, {1.0f, 1.0f, 1.0f, 1.0f}));  // solid white
  EXPECT_TRUE(near4(noStops.paint, {}));
  EXPECT_TRUE(near4(noStops.geometry, {}));
  // Falling back to a solid colour writes no entries, which leaves just the clip state.
  EXPECT_EQ(canvas.data().size(), 5u);
  // This call begins the canvas again, so the first record has to be checked before it.
  const Shape& solid = fill(Paint(c));
  EXPECT_TRUE(near4(solid.fill, c));
  EXPECT_TRUE(near4(solid.paint, {}));
}

TEST_F(CanvasPaint, EachBuilderPaintsItsOwnBox) {
  const std::vector<GradientStop> stops = {{{1.0f, 0.0f, 0.0f, 1.0f}, 0.0f}, {{0.0f, 0.0f, 1.0f, 1.0f}, 1.0f}};
  const Paint across = Paint::linear(90.0f, stops);  // geometry: left and right middle of the box
  canvas.drawLine({10.0f, 20.0f}, {50.0f, 20.0f}, 4.0f, across, false);  // box: bounds grown by 2
  // The box is that of the full circle, though the arc covers a quarter: radius 40 plus half the
  // width, 5, gives 100 - 45 = 55 to 145.
  canvas.drawArc({100.0f, 100.0f}, 40.0f, 10.0f, 0.0f, 90.0f, across, false);  // box: (55, 55, 90, 90)
  canvas.fillTriangle({10.0f, 50.0f}, {30.0f, 10.0f}, {60.0f, 40.0f}, across);  // box: the bounds
  canvas.fillCircle({200.0f, 100.0f}, 10.0f, across);
  // Three points make two records, and the gradient runs afresh over each segment's box: the
  // second reaches from x = 20 - 1 to 20 + 1 with its middle at y = 220. Five calls thus give six
  // shapes.
  const std::vector<Point> points = {{0.0f, 200.0f}, {20.0f, 200.0f}, {20.0f, 240.0f}};
  canvas.drawPolyline(points, 2.0f, across, false);
  const Float4 expected[] = {{8.0f, 20.0f, 52.0f, 20.0f},   {55.0f, 100.0f, 145.0f, 100.0f},
                             {10.0f, 30.0f, 60.0f, 30.0f},  {190.0f, 100.0f, 210.0f, 100.0f},
                             {-1.0f, 200.0f, 21.0f, 200.0f}, {19.0f, 220.0f, 21.0f, 220.0f}};
  ASSERT_EQ(canvas.shapes().size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(near4(canvas.shapes()[i].geometry, expected[i], 1e-4f)) << i;
  // Every record has its own gradient entries, after the one clip state.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(canvas.shapes()[i].paint.y, 5.0f + 4.0f * static_cast<float>(i));
}

TEST_F(CanvasPaint, CulledShapesWriteNoGradientEntries) {
  const Paint gradient = Paint::linear(90.0f, {{{1.0f, 0.0f, 0.0f, 1.0f}, -1.0f}, {{0.0f, 0.0f, 1.0f, 1.0f}, -1.0f}});
  canvas.fillRoundedRect({10.0f, 10.0f, 50.0f, 50.0f}, gradient);
  // Measured after one visible box, so the clip state and that box's entries are already counted.
  const std::size_t data = canvas.data().size();
  canvas.fillRoundedRect({500.0f, 10.0f, 50.0f, 50.0f}, gradient);
  canvas.drawLine({500.0f, 10.0f}, {600.0f, 10.0f}, 3.0f, gradient, true);
  // Zero opacity hides a box that lies well inside the canvas, so this case is separate from the
  // two beyond the right edge at 400.
  canvas.pushOpacity(0.0f);
  canvas.fillRoundedRect({10.0f, 10.0f, 50.0f, 50.0f}, gradient);
  // Visibility has to be settled before the stops are written; otherwise the data would grow with
  // entries that no record uses.
  EXPECT_EQ(canvas.data().size(), data);
  EXPECT_EQ(canvas.shapes().size(), 1u);
}

}  // namespace
