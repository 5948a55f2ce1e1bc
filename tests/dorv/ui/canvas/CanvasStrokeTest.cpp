// Arcs, lines, polylines, triangles and the preview quad, field by field.
#include <gtest/gtest.h>

#include <vector>

#include "CanvasExpect.h"
#include "dorv/ui/canvas/Canvas.h"

namespace {

using canvastest::near4;
using namespace dorv::ui;

// Stroke and fill calls are made one at a time and the record each leaves is compared field by
// field with values worked out by hand. In these records quad is the area to cover, box and box2
// hold the geometry as it was passed in, and params holds derived numbers such as half widths,
// angles in radians and cap flags. Input that would show nothing must leave no record at all.
// Tests that loop over cases begin a new frame for each, so record 0 belongs to the current case.
const Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
// Alpha 0 makes the paint invisible, the case in which the drawing calls append nothing.
const Color kClearGreen{0.0f, 1.0f, 0.0f, 0.0f};
using canvastest::kDegree;

class CanvasStroke : public ::testing::Test {
protected:
  // Opens a frame big enough that none of the shapes in these tests is culled, so a missing record
  // means that the call refused its input.
  void SetUp() override { canvas.begin(400.0f, 300.0f); }
  Canvas canvas;
};

TEST_F(CanvasStroke, ArcRecord) {
  canvas.drawArc({100.0f, 100.0f}, 40.0f, 10.0f, -90.0f, 180.0f, Paint(kGreen), true);
  ASSERT_EQ(canvas.shapes().size(), 1u);
  const Shape& s = canvas.shapes()[0];
  // Outer box: centre -/+ (radius + half width) = 45, grown by the margin 2.
  EXPECT_TRUE(near4(s.quad, {53.0f, 53.0f, 94.0f, 94.0f}));
  EXPECT_TRUE(near4(s.placement, {0.0f, 0.0f, 6.0f, 0.0f}));
  // Centre, radius and half the stroke width: 10 becomes 5. The quad above surrounds the full
  // circle although the sweep is just 180 degrees.
  EXPECT_TRUE(near4(s.box, {100.0f, 100.0f, 40.0f, 5.0f}));
  // Start and sweep are converted from degrees to radians, and the third value is 1 for round
  // caps.
  EXPECT_TRUE(near4(s.params, {-90.0f * kDegree, 180.0f * kDegree, 1.0f, 0.0f}));
  EXPECT_TRUE(near4(s.fill, kGreen));
}

TEST_F(CanvasStroke, ArcSweepsAndRefusals) {
  const struct {
    const char* name;
    float radius, width, sweep;
    Paint paint;
    bool drawn;
    float sweepRadians;
  } cases[] = {
      {"400 degrees is a full ring", 40.0f, 10.0f, 400.0f, Paint(kGreen), true, 6.2831855f},
      {"butt-capped quarter", 40.0f, 10.0f, 90.0f, Paint(kGreen), true, 90.0f * kDegree},
      {"radius 0", 0.0f, 10.0f, 90.0f, Paint(kGreen), false, 0.0f},
      {"width 0", 40.0f, 0.0f, 90.0f, Paint(kGreen), false, 0.0f},
      {"sweep 0", 40.0f, 10.0f, 0.0f, Paint(kGreen), false, 0.0f},
      {"negative sweep", 40.0f, 10.0f, -30.0f, Paint(kGreen), false, 0.0f},
      {"invisible paint", 40.0f, 10.0f, 90.0f, Paint(kClearGreen), false, 0.0f},
  };
  for (const auto& c : cases) {
    canvas.begin(400.0f, 300.0f);
    canvas.drawArc({100.0f, 100.0f}, c.radius, c.width, 30.0f, c.sweep, c.paint, false);
    ASSERT_EQ(canvas.shapes().size(), c.drawn ? 1u : 0u) << c.name;
    if (c.drawn) {
      // A sweep beyond a full turn is limited to two pi, so 400 degrees gives 6.2831855.
      EXPECT_NEAR(canvas.shapes()[0].params.y, c.sweepRadians, 1e-6f) << c.name;
      EXPECT_EQ(canvas.shapes()[0].params.z, 0.0f) << c.name;
    }
  }
}

TEST_F(CanvasStroke, LineRecordsAndDots) {
  // The quad comes from the sorted bounds of both points. For the backwards diagonal these are
  // (10, 20, 40, 40), grown by 2 + 1 = 3 to (7, 17, 46, 46). For the dot they are empty at (30,
  // 30) and grow by 2 + 3 = 5 to (25, 25, 10, 10).
  const struct {
    const char* name;
    Point p0, p1;
    float width;
    bool caps;
    Paint paint;
    bool drawn;
    Float4 quad;
  } cases[] = {
      // Bounds (10, 20, 40, 0) grown by margin 2 + half width 2.
      {"horizontal, butt caps", {10.0f, 20.0f}, {50.0f, 20.0f}, 4.0f, false, Paint(kGreen), true, {6.0f, 16.0f, 48.0f, 8.0f}},
      {"diagonal backwards, round caps", {50.0f, 60.0f}, {10.0f, 20.0f}, 2.0f, true, Paint(kGreen), true, {7.0f, 17.0f, 46.0f, 46.0f}},
      {"equal points, round caps: a dot", {30.0f, 30.0f}, {30.0f, 30.0f}, 6.0f, true, Paint(kGreen), true, {25.0f, 25.0f, 10.0f, 10.0f}},
      {"equal points, butt caps: nothing", {30.0f, 30.0f}, {30.0f, 30.0f}, 6.0f, false, Paint(kGreen), false, {}},
      {"width 0", {10.0f, 20.0f}, {50.0f, 20.0f}, 0.0f, true, Paint(kGreen), false, {}},
      {"invisible paint", {10.0f, 20.0f}, {50.0f, 20.0f}, 4.0f, true, Paint(kClearGreen), false, {}},
  };
  for (const auto& c : cases) {
    canvas.begin(400.0f, 300.0f);
    canvas.drawLine(c.p0, c.p1, c.width, c.paint, c.caps);
    ASSERT_EQ(canvas.shapes().size(), c.drawn ? 1u : 0u) << c.name;
    if (!c.drawn) continue;
    const Shape& s = canvas.shapes()[0];
    EXPECT_TRUE(near4(s.quad, c.quad)) << c.name;
    EXPECT_TRUE(near4(s.placement, {0.0f, 0.0f, 5.0f, 0.0f})) << c.name;
    // The end points keep the order of the call, even where the line runs backwards and the quad
    // had to sort them.
    EXPECT_TRUE(near4(s.box, {c.p0.x, c.p0.y, c.p1.x, c.p1.y})) << c.name;
    EXPECT_TRUE(near4(s.params, {c.width / 2.0f, c.caps ? 1.0f : 0.0f, 0.0f, 0.0f})) << c.name;
    EXPECT_TRUE(near4(s.fill, kGreen)) << c.name;
  }
}

TEST_F(CanvasStroke, PolylineSegmentsAreRoundCapped) {
  const std::vector<Point> square = {{10.0f, 10.0f}, {50.0f, 10.0f}, {50.0f, 50.0f}, {10.0f, 50.0f}};
  const std::vector<Point> repeated = {{10.0f, 10.0f}, {10.0f, 10.0f}, {20.0f, 10.0f}};
  // Closing this line would draw the same segment a second time, so the closed flag has no effect
  // on two points.
  const std::vector<Point> two = {{10.0f, 10.0f}, {20.0f, 10.0f}};
  const struct {
    const char* name;
    const std::vector<Point>* points;
    bool closed;
    // The expected end points, one entry per segment in drawing order; the length is also the
    // expected number of records. A closed line adds the segment from the last point back to the
    // first.
    std::vector<Float4> boxes;
  } cases[] = {
      {"open", &square, false, {{10, 10, 50, 10}, {50, 10, 50, 50}, {50, 50, 10, 50}}},
      {"closed", &square, true, {{10, 10, 50, 10}, {50, 10, 50, 50}, {50, 50, 10, 50}, {10, 50, 10, 10}}},
      {"a repeated point is a dot", &repeated, false, {{10, 10, 10, 10}, {10, 10, 20, 10}}},
      {"two points never close", &two, true, {{10, 10, 20, 10}}},
  };
  for (const auto& c : cases) {
    canvas.begin(400.0f, 300.0f);
    canvas.drawPolyline(*c.points, 3.0f, Paint(kGreen), c.closed);
    ASSERT_EQ(canvas.shapes().size(), c.boxes.size()) << c.name;
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
      const Shape& s = canvas.shapes()[i];
      EXPECT_TRUE(near4(s.box, c.boxes[i])) << c.name << " " << i;
      // Half of the width 3, with the cap flag set: polyline segments are round-capped without the
      // caller asking for it.
      EXPECT_TRUE(near4(s.params, {1.5f, 1.0f, 0.0f, 0.0f})) << c.name << " " << i;
      EXPECT_EQ(s.placement.z, 5.0f);
    }
  }
  canvas.begin(400.0f, 300.0f);
  // Zero width, an invisible paint and a single point, which has no segment, each leave the list
  // empty.
  canvas.drawPolyline(square, 0.0f, Paint(kGreen), true);
  canvas.drawPolyline(square, 2.0f, Paint(kClearGreen), true);
  canvas.drawPolyline(std::vector<Point>{{5.0f, 5.0f}}, 2.0f, Paint(kGreen), true);
  EXPECT_TRUE(canvas.shapes().empty());
}

TEST_F(CanvasStroke, TriangleRecord) {
  canvas.fillTriangle({10.0f, 50.0f}, {30.0f, 10.0f}, {60.0f, 40.0f}, Paint(kGreen));
  ASSERT_EQ(canvas.shapes().size(), 1u);
  const Shape& s = canvas.shapes()[0];
  EXPECT_TRUE(near4(s.quad, {8.0f, 8.0f, 54.0f, 44.0f}));  // bounds (10, 10, 50, 40) grown by 2
  EXPECT_TRUE(near4(s.placement, {0.0f, 0.0f, 7.0f, 0.0f}));
  EXPECT_TRUE(near4(s.box, {10.0f, 50.0f, 30.0f, 10.0f}));
  // Three points do not fit into one field: the first two fill box and the third goes to the first
  // half of box2.
  EXPECT_TRUE(near4(s.box2, {60.0f, 40.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(near4(s.fill, kGreen));
  canvas.fillTriangle({10.0f, 50.0f}, {30.0f, 10.0f}, {60.0f, 40.0f}, Paint(kClearGreen));
  EXPECT_EQ(canvas.shapes().size(), 1u);
}

TEST_F(CanvasStroke, PreviewRecord) {
  const Color tint{0.5f, 0.5f, 0.5f, 0.8f};
  canvas.drawPreview({10.0f, 20.0f, 100.0f, 80.0f}, {0.25f, 0.5f, 0.5f, 0.25f}, tint, true);
  canvas.drawPreview({10.0f, 20.0f, 100.0f, 80.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, tint, false);
  // An empty rectangle draws nothing, so three calls leave two records.
  canvas.drawPreview({10.0f, 20.0f, 0.0f, 80.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, tint, false);
  ASSERT_EQ(canvas.shapes().size(), 2u);
  const Shape& s = canvas.shapes()[0];
  EXPECT_TRUE(near4(s.quad, {10.0f, 20.0f, 100.0f, 80.0f}));  // no margin
  EXPECT_TRUE(near4(s.placement, {0.0f, 0.0f, 3.0f, 0.0f}));
  // The source rectangle is passed as position and size but stored as edges: 0.25 + 0.5 = 0.75 and
  // 0.5 + 0.25 = 0.75.
  EXPECT_TRUE(near4(s.uv, {0.25f, 0.5f, 0.75f, 0.75f}));
  EXPECT_TRUE(near4(s.fill, tint));
  EXPECT_TRUE(near4(s.box2, {0.0f, 0.0f, -1.0f, -1.0f}));
  // The flag passed as the last argument arrives as 1 in params.x; the second record, drawn with
  // false, has 0 there.
  EXPECT_TRUE(near4(s.params, {1.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(near4(canvas.shapes()[1].params, {}));
}

}  // namespace
