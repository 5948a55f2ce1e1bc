// Comparisons of canvas record fields with a tolerance, reporting both sides on failure.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "dorv/ui/canvas/CanvasShape.h"
#include "dorv/ui/canvas/Color.h"

namespace canvastest {

inline ::testing::AssertionResult near4(const dorv::ui::Float4& actual, const dorv::ui::Float4& expected,
                                        float tolerance = 1e-4f) {
  const float a[4] = {actual.x, actual.y, actual.z, actual.w};
  const float e[4] = {expected.x, expected.y, expected.z, expected.w};
  for (int i = 0; i < 4; ++i) {
    if (!(std::fabs(a[i] - e[i]) <= tolerance)) {
      return ::testing::AssertionFailure()
             << "(" << a[0] << ", " << a[1] << ", " << a[2] << ", " << a[3] << ") is not ("
             << e[0] << ", " << e[1] << ", " << e[2] << ", " << e[3] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult near4(const dorv::ui::Color& actual, const dorv::ui::Color& expected,
                                        float tolerance = 1e-4f) {
  return near4(dorv::ui::Float4{actual.r, actual.g, actual.b, actual.a},
               dorv::ui::Float4{expected.r, expected.g, expected.b, expected.a}, tolerance);
}

// The box of a shape that has none.
inline constexpr dorv::ui::Float4 kNoBox{0.0f, 0.0f, -1.0f, -1.0f};

// One degree in radians.
inline constexpr float kDegree = 0.017453292f;

}  // namespace canvastest
