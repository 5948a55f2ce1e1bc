// Paint construction and visibility.
#include <gtest/gtest.h>

#include <vector>

#include "dorv/ui/canvas/Paint.h"

namespace {

using dorv::ui::Color;
using dorv::ui::GradientStop;
using dorv::ui::Paint;

// Stop i has both its red and its offset at 0.1 * i, so an offset of 0.7 in the last slot shows
// that the stops were kept in order and the final two dropped.
TEST(Paint, KeepsTheFirstEightStopsAndTakesTheFirstColour) {
  std::vector<GradientStop> ten;
  for (int i = 0; i < 10; ++i) ten.push_back({{0.1f * static_cast<float>(i), 0.0f, 0.0f, 1.0f}, 0.1f * static_cast<float>(i)});
  const Paint p(Paint::kLinear, ten);
  EXPECT_EQ(p.stopCount, 8);
  EXPECT_EQ(p.kind, Paint::kLinear);
  EXPECT_FLOAT_EQ(p.stops[7].offset, 0.7f);
  EXPECT_EQ(p.color, ten[0].color);

  // With no stop to take a colour from, the paint falls back to opaque white and therefore counts
  // as visible.
  const Paint none(Paint::kLinear, {});
  EXPECT_EQ(none.stopCount, 0);
  EXPECT_EQ(none.color, (Color{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_TRUE(none.isVisible());
  EXPECT_FLOAT_EQ(none.stops[0].offset, -1.0f);  // unset stops keep their default
}

// Each factory is checked for the fields its arguments land in. A solid paint shows the defaults
// instead: angle 180 and cell 8.
TEST(Paint, FactoriesSetTheirKindAndGeometry) {
  const Color c{0.2f, 0.4f, 0.6f, 1.0f};
  const Paint solid(c);
  EXPECT_EQ(solid.kind, Paint::kSolid);
  EXPECT_EQ(solid.color, c);
  EXPECT_FLOAT_EQ(solid.angle, 180.0f);
  EXPECT_FLOAT_EQ(solid.cell, 8.0f);

  const Paint linear = Paint::linear(90.0f, {{c, 0.0f}, {c, 1.0f}});
  EXPECT_EQ(linear.kind, Paint::kLinear);
  EXPECT_FLOAT_EQ(linear.angle, 90.0f);
  EXPECT_EQ(linear.stopCount, 2);

  const Paint radial = Paint::radial({{c, 0.0f}}, 0.25f, 0.75f, true);
  EXPECT_EQ(radial.kind, Paint::kRadial);
  EXPECT_FLOAT_EQ(radial.x, 0.25f);
  EXPECT_FLOAT_EQ(radial.y, 0.75f);
  EXPECT_EQ(radial.circle, 1);

  const Paint conic = Paint::conic({{c, 0.0f}}, 45.0f, 0.1f, 0.9f);
  EXPECT_EQ(conic.kind, Paint::kConic);
  EXPECT_FLOAT_EQ(conic.angle, 45.0f);
  EXPECT_FLOAT_EQ(conic.x, 0.1f);
  EXPECT_FLOAT_EQ(conic.y, 0.9f);
  EXPECT_EQ(conic.circle, 0);
}

// A solid paint is judged by its colour, a paint with stops by whether one of them has alpha above
// 0, and a gradient without stops by its colour again.
TEST(Paint, IsVisibleWhenSomeColourItUsesHasAlpha) {
  const Color clear{1.0f, 1.0f, 1.0f, 0.0f};
  const Color faint{1.0f, 1.0f, 1.0f, 0.01f};
  Paint invisibleColour(clear);
  Paint clearStops = Paint::linear(0.0f, {{clear, 0.0f}, {clear, 1.0f}});
  // The constructor copied the clear first stop into color. Overwriting it with a visible one
  // makes the case fail if isVisible() consults color while stops exist.
  clearStops.color = faint;  // the stops decide for a gradient
  Paint checker(Paint::kCheckerboard, {{clear, -1.0f}, {faint, -1.0f}});
  Paint noStops(Paint::kRadial, {});
  // Needed because a paint built without stops starts out opaque white, which would be visible.
  noStops.color = clear;
  const struct {
    const char* name;
    Paint paint;
    bool visible;
  } cases[] = {
      {"solid, alpha 0", invisibleColour, false},
      {"solid, alpha above 0", Paint(faint), true},
      {"gradient of clear stops", clearStops, false},
      {"gradient with one faint stop", Paint::conic({{clear, 0.0f}, {faint, 1.0f}}, 0.0f, 0.5f, 0.5f), true},
      {"checkerboard, second colour faint", checker, true},
      {"gradient without stops, clear colour", noStops, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.paint.isVisible(), c.visible) << c.name;
}

}  // namespace
