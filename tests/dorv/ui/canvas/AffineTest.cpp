// Affine transforms: the constructors, composition order and mapped bounds.
#include <gtest/gtest.h>

#include "dorv/ui/canvas/Affine.h"

namespace {

using dorv::ui::Affine;
using dorv::ui::Point;
using dorv::ui::Rect;

TEST(Affine, TranslationAndScaleAbout) {
  EXPECT_EQ(Affine::translation(3.0f, -4.0f), (Affine{1.0f, 0.0f, 0.0f, 1.0f, 3.0f, -4.0f}));
  const Affine s = Affine::scaleAbout(2.0f, 3.0f, {10.0f, 20.0f});
  EXPECT_EQ(s, (Affine{2.0f, 0.0f, 0.0f, 3.0f, -10.0f, -40.0f}));
  EXPECT_EQ(s.apply({10.0f, 20.0f}), (Point{10.0f, 20.0f}));  // the centre stays
  EXPECT_EQ(s.apply({11.0f, 21.0f}), (Point{12.0f, 23.0f}));
  EXPECT_EQ(Affine{}.apply({5.0f, 6.0f}), (Point{5.0f, 6.0f}));
}

TEST(Affine, AfterAppliesTheArgumentFirst) {
  const Affine move = Affine::translation(10.0f, 0.0f);
  const Affine twice = Affine::scaleAbout(2.0f, 2.0f, {0.0f, 0.0f});
  const Affine rotate{0.0f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f};  // a quarter turn, y down: x axis to y axis
  const Point p{1.0f, 2.0f};
  for (const Affine& outer : {move, twice, rotate}) {
    for (const Affine& inner : {move, twice, rotate}) {
      EXPECT_EQ(outer.after(inner).apply(p), outer.apply(inner.apply(p)));
    }
  }
  EXPECT_EQ(twice.after(move).apply({0.0f, 0.0f}), (Point{20.0f, 0.0f}));
  EXPECT_EQ(move.after(twice).apply({0.0f, 0.0f}), (Point{10.0f, 0.0f}));
}

TEST(Affine, BoundsOfARotatedRectangleHoldAllFourCorners) {
  const Affine rotate{0.0f, 1.0f, -1.0f, 0.0f, 100.0f, 0.0f};
  EXPECT_EQ(rotate.bounds({10.0f, 20.0f, 30.0f, 5.0f}), (Rect{75.0f, 10.0f, 5.0f, 30.0f}));
  const Affine shear{1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f};  // x' = x + y
  EXPECT_EQ(shear.bounds({0.0f, 0.0f, 10.0f, 10.0f}), (Rect{0.0f, 0.0f, 20.0f, 10.0f}));
}

}  // namespace
