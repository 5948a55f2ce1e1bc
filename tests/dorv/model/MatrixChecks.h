// Helpers shared by the model tests: a reverse-depth perspective like the editor's cameras use,
// matrix-vector products and closeness checks.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dorv/model/ModelMath.h"

namespace dorv::test {

// Depth 1 at the near plane, 0 at the far plane; view z goes into w negated.
inline Mat4 reversePerspective(float fovY, float aspect, float nearZ, float farZ) {
  const float f = 1.0f / std::tan(fovY / 2);
  Mat4 m{};
  m[0] = f / aspect;
  m[5] = f;
  m[10] = nearZ / (farZ - nearZ);
  m[11] = -1;
  m[14] = nearZ * farZ / (farZ - nearZ);
  return m;
}

inline Vec4 transform(const Mat4& m, const Vec4& v) {
  Vec4 out{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) out[r] += m[c * 4 + r] * v[c];
  }
  return out;
}

template <size_t N>
::testing::AssertionResult near(const std::array<float, N>& actual,
                                const std::array<float, N>& expected, float tolerance) {
  for (size_t i = 0; i < N; ++i) {
    if (!(std::fabs(actual[i] - expected[i]) <= tolerance)) {
      return ::testing::AssertionFailure()
             << "element " << i << " is " << actual[i] << ", expected " << expected[i];
    }
  }
  return ::testing::AssertionSuccess();
}

} // namespace dorv::test
