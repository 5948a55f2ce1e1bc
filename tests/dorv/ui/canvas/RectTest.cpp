// Rectangles and the corner-radius rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dorv/ui/canvas/Rect.h"

namespace {

using dorv::ui::CornerRadii;
using dorv::ui::Rect;

// The origin moves by d and each dimension loses 2 * d, stopping at 0. Width 15 inset by 10 would
// be -5 and becomes 0, yet x still moves the full 10. A negative d grows the rectangle.
TEST(Rect, InsetMovesEverySideAndNeverGoesNegative) {
  const struct {
    Rect rect;
    float d;
    Rect expected;
  } cases[] = {
      {{0.0f, 0.0f, 15.0f, 40.0f}, 10.0f, {10.0f, 10.0f, 0.0f, 20.0f}},
      {{5.0f, 5.0f, 10.0f, 10.0f}, -2.0f, {3.0f, 3.0f, 14.0f, 14.0f}},
      {{1.0f, 2.0f, 3.0f, 4.0f}, 0.0f, {1.0f, 2.0f, 3.0f, 4.0f}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rect.inset(c.d), c.expected) << c.d;
}

// The result runs from the larger start to the smaller end on each axis, with its size held at 0
// or above. For x = 200 against a right edge of 100 the width is 0, but x stays 200 and the height
// keeps its overlap of 5.
TEST(Rect, IntersectKeepsTheOverlapOrAnEmptyRect) {
  const Rect a{0.0f, 0.0f, 100.0f, 50.0f};
  const struct {
    Rect other;
    Rect expected;
  } cases[] = {
      {{50.0f, 25.0f, 100.0f, 100.0f}, {50.0f, 25.0f, 50.0f, 25.0f}},
      {{10.0f, 10.0f, 5.0f, 5.0f}, {10.0f, 10.0f, 5.0f, 5.0f}},
      {{200.0f, 10.0f, 5.0f, 5.0f}, {200.0f, 10.0f, 0.0f, 5.0f}},  // apart across, overlapping down
      {{-20.0f, -20.0f, 20.0f, 20.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},  // touching corners only
  };
  for (const auto& c : cases) {
    // Both orders are compared, since the result must not depend on which rectangle is the
    // receiver.
    EXPECT_EQ(a.intersect(c.other), c.expected);
    EXPECT_EQ(c.other.intersect(a), c.expected);
  }
  EXPECT_TRUE(a.intersect({200.0f, 10.0f, 5.0f, 5.0f}).empty());
}

// NaN is unequal to itself, so a rectangle holding one differs even from an identical copy.
TEST(Rect, EqualityComparesAllFourFloats) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ((Rect{1.0f, 2.0f, 3.0f, 4.0f}), (Rect{1.0f, 2.0f, 3.0f, 4.0f}));
  EXPECT_NE((Rect{1.0f, 2.0f, 3.0f, 4.0f}), (Rect{1.0f, 2.0f, 3.0f, 5.0f}));
  EXPECT_NE((Rect{nan, 2.0f, 3.0f, 4.0f}), (Rect{nan, 2.0f, 3.0f, 4.0f}));
  EXPECT_TRUE((Rect{0.0f, 0.0f, 0.0f, 5.0f}).empty());
  // A NaN height must count as empty; a test written as height <= 0 would be false for it.
  EXPECT_TRUE((Rect{0.0f, 0.0f, 5.0f, nan}).empty());
}

// Radii run top left, top right, bottom right, bottom left. Negative ones become 0, then a single
// factor, the smallest side length over the sum of its two radii and at most 1, scales all four.
// In the fourth case 40 / (30 + 50) = 0.5 halves even the corners that fitted.
TEST(CornerRadii, ShrinkTogetherUntilNeighboursFit) {
  const struct {
    CornerRadii radii;
    float width, height;
    CornerRadii expected;
  } cases[] = {
      {{100.0f, 100.0f, 0.0f, 0.0f}, 100.0f, 50.0f, {50.0f, 50.0f, 0.0f, 0.0f}},
      {{10.0f, 20.0f, 30.0f, 40.0f}, 200.0f, 200.0f, {10.0f, 20.0f, 30.0f, 40.0f}},  // fits
      {{-5.0f, 10.0f, 10.0f, 10.0f}, 100.0f, 100.0f, {0.0f, 10.0f, 10.0f, 10.0f}},
      {{30.0f, 10.0f, 10.0f, 50.0f}, 100.0f, 40.0f, {15.0f, 5.0f, 5.0f, 25.0f}},  // height / (tl + bl) = 0.5
      {{8.0f, 8.0f, 8.0f, 8.0f}, 0.0f, 10.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
  };
  for (const auto& c : cases) EXPECT_EQ(dorv::ui::fitCornerRadii(c.radii, c.width, c.height), c.expected);
}

}  // namespace
