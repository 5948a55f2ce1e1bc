#include "dorv/model/ModelMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "dorv/model/MatrixChecks.h"

using namespace dorv;
using dorv::test::near;
using dorv::test::transform;

namespace {

Vec3 row(const Mat4& m, int r) { return {m[r], m[4 + r], m[8 + r]}; }
float dot3(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Mat4 translation(float x, float y, float z) {
  Mat4 m = kIdentity4;
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

Mat4 scaling(float x, float y, float z) {
  Mat4 m{};
  m[0] = x;
  m[5] = y;
  m[10] = z;
  m[15] = 1;
  return m;
}

Mat4 rotationZ(float angle) {
  Mat4 m = kIdentity4;
  m[0] = std::cos(angle);
  m[1] = std::sin(angle);
  m[4] = -std::sin(angle);
  m[5] = std::cos(angle);
  return m;
}

Mat4 rotationX(float angle) {
  Mat4 m = kIdentity4;
  m[5] = std::cos(angle);
  m[6] = std::sin(angle);
  m[9] = -std::sin(angle);
  m[10] = std::cos(angle);
  return m;
}

} // namespace

TEST(ModelMath, LookAtIsOrthonormalAndRightHandedEvenWithUpAlongTheView) {
  struct Case {
    const char* name;
    Vec3 eye, target, up;
    Vec3 expectedZ;  // the third row: the direction from the target back to the eye
  };
  const Case cases[] = {
      {"ordinary", {1, 2, 10}, {1, 2, 0}, {0, 1, 0}, {0, 0, 1}},
      {"oblique", {3, -4, 5}, {-1, 0, 2}, {0, 1, 0}, normalize({4, -4, 3})},
      {"up parallel to a vertical view", {0, 5, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}},
      {"up antiparallel, looking up", {0, -5, 0}, {0, 0, 0}, {0, 1, 0}, {0, -1, 0}},
      {"up parallel to a view along z", {0, 0, 5}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}},
      {"zero up vector", {2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
      {"eye at the target", {4, 4, 4}, {4, 4, 4}, {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mat4 view = lookAt(c.eye, c.target, c.up);
    const Vec3 x = row(view, 0), y = row(view, 1), z = row(view, 2);
    for (float value : view) EXPECT_TRUE(std::isfinite(value));
    EXPECT_NEAR(dot3(x, x), 1, 1e-5);
    EXPECT_NEAR(dot3(y, y), 1, 1e-5);
    EXPECT_NEAR(dot3(z, z), 1, 1e-5);
    EXPECT_NEAR(dot3(x, y), 0, 1e-5);
    EXPECT_NEAR(dot3(y, z), 0, 1e-5);
    EXPECT_NEAR(dot3(x, z), 0, 1e-5);
    // Right-handed: x cross y is z.
    const Vec3 xy = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2],
                     x[0] * y[1] - x[1] * y[0]};
    EXPECT_TRUE(near(xy, z, 1e-5f));
    EXPECT_TRUE(near(z, c.expectedZ, 1e-5f));
    EXPECT_EQ(view[3], 0);
    EXPECT_EQ(view[7], 0);
    EXPECT_EQ(view[11], 0);
    EXPECT_EQ(view[15], 1);
    // The eye lands on the origin.
    EXPECT_TRUE(near(transform(view, {c.eye[0], c.eye[1], c.eye[2], 1}), {0, 0, 0, 1}, 1e-5f));
  }
}

TEST(ModelMath, LookAtPutsTheTargetAheadAndUpOnTop) {
  const Mat4 view = lookAt({0, 1, 10}, {0, 1, 0}, {0, 1, 0});
  EXPECT_TRUE(near(transform(view, {0, 1, 0, 1}), {0, 0, -10, 1}, 1e-5f));
  EXPECT_TRUE(near(transform(view, {0, 3, 10, 1}), {0, 2, 0, 1}, 1e-5f));
  EXPECT_TRUE(near(transform(view, {1, 1, 10, 1}), {1, 0, 0, 1}, 1e-5f));
}

TEST(ModelMath, MultiplyComposesTransformsRightToLeft) {
  const Mat4 scale = scaling(2, 3, 4), move = translation(1, -1, 5);
  // move x scale first scales, then moves.
  const Mat4 both = multiply(move, scale);
  EXPECT_TRUE(near(transform(both, {1, 1, 1, 1}), {3, 2, 9, 1}, 1e-6f));
  EXPECT_TRUE(near(multiply(kIdentity4, both), both, 0));
  EXPECT_TRUE(near(multiply(both, kIdentity4), both, 0));
  // Associative with a rotation in between.
  const Mat4 turn = rotationZ(0.7f);
  EXPECT_TRUE(near(multiply(multiply(move, turn), scale), multiply(move, multiply(turn, scale)),
                   1e-5f));
}

TEST(ModelMath, NormalizeLeavesTheZeroVectorAlone) {
  EXPECT_TRUE(near(normalize({3, 0, 4}), {0.6f, 0, 0.8f}, 1e-7f));
  EXPECT_TRUE(near(normalize({0, -2, 0}), {0, -1, 0}, 0));
  const Vec3 zero = normalize({0, 0, 0});
  EXPECT_EQ(zero, (Vec3{0, 0, 0}));
}

TEST(ModelMath, InverseOfWellConditionedMatricesGivesTheIdentity) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> angle(-3.1f, 3.1f), offset(-20, 20), scale(0.3f, 4);
  std::vector<Mat4> matrices = {
      kIdentity4,
      lookAt({3, 4, 5}, {0, 0, 0}, {0, 1, 0}),
      dorv::test::reversePerspective(0.8f, 1.5f, 0.1f, 100),
      multiply(dorv::test::reversePerspective(1.2f, 0.5f, 8, 32),
               lookAt({0, 1.2f, 16}, {0, 0, 0}, {0, 1, 0})),
      scaling(-2, 1, 1),
  };
  for (int i = 0; i < 40; ++i) {
    matrices.push_back(multiply(translation(offset(random), offset(random), offset(random)),
                                multiply(rotationZ(angle(random)),
                                         multiply(rotationX(angle(random)),
                                                  scaling(scale(random), scale(random),
                                                          scale(random))))));
  }
  for (size_t i = 0; i < matrices.size(); ++i) {
    SCOPED_TRACE(i);
    Mat4 inv{};
    ASSERT_TRUE(inverse(matrices[i], inv));
    EXPECT_TRUE(near(multiply(inv, matrices[i]), kIdentity4, 1e-5f));
    EXPECT_TRUE(near(multiply(matrices[i], inv), kIdentity4, 1e-5f));
  }
}

TEST(ModelMath, InverseOfASingularMatrixFailsAndLeavesOutAlone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Mat4 repeatedColumn = kIdentity4;
  repeatedColumn[4] = 1;  // column 1 = column 0
  repeatedColumn[5] = 0;
  Mat4 withNan = kIdentity4;
  withNan[6] = nan;
  const Mat4 tiny = scaling(1e-39f, 1, 1);  // its inverse would scale x by 1e39, beyond floats
  const Mat4 singular[] = {Mat4{}, scaling(1, 0, 1), repeatedColumn, withNan, tiny};
  for (size_t i = 0; i < std::size(singular); ++i) {
    SCOPED_TRACE(i);
    Mat4 out;
    out.fill(42);
    EXPECT_FALSE(inverse(singular[i], out));
    for (float value : out) EXPECT_EQ(value, 42);
  }
}

TEST(ModelMath, NormalMatrixFollowsTheCofactorRule) {
  // A mirrored, non-uniform scale: the normal matrix is the inverse transpose, keeping the sign.
  const Mat3 mirrored = normalMatrix(scaling(-2, 1, 4));
  EXPECT_TRUE(near(mirrored, Mat3{-0.5f, 0, 0, 0, 1, 0, 0, 0, 0.25f}, 1e-7f));

  // In general it is the transpose of the inverse of the upper 3 x 3; translation plays no part.
  const Mat4 m = multiply(translation(5, 6, 7),
                          multiply(rotationX(0.4f),
                                   multiply(rotationZ(-1.1f), scaling(1, -3, 0.5f))));
  Mat4 inv;
  ASSERT_TRUE(inverse(m, inv));
  const Mat3 expected = {inv[0], inv[4], inv[8], inv[1], inv[5], inv[9], inv[2], inv[6], inv[10]};
  EXPECT_TRUE(near(normalMatrix(m), expected, 1e-5f));

  // A flattened matrix (determinant exactly 0) gives the identity.
  EXPECT_EQ(normalMatrix(scaling(1, 0, 1)), kIdentity3);
  EXPECT_EQ(normalMatrix(Mat4{}), kIdentity3);
}

TEST(ModelMath, JitteredShiftsTheProjectedPointByWTimesTheJitter) {
  const Mat4 m = multiply(dorv::test::reversePerspective(0.9f, 1.3f, 0.5f, 50),
                          lookAt({1, 2, 8}, {0, 0, 0}, {0, 1, 0}));
  const float jx = 0.25f, jy = -0.125f;
  const Mat4 shifted = jittered(m, jx, jy);
  const Vec4 points[] = {{0, 0, 0, 1}, {1, -2, 3, 1}, {-4, 0.5f, -2, 1}, {0, 1, 0, 0}};
  for (const Vec4& p : points) {
    const Vec4 clip = transform(m, p);
    const Vec4 expected = {clip[0] + clip[3] * jx, clip[1] + clip[3] * jy, clip[2], clip[3]};
    EXPECT_TRUE(near(transform(shifted, p), expected, 1e-5f));
  }
  EXPECT_EQ(jittered(m, 0, 0), m);
}

TEST(ModelMath, FarthestCornerDistance) {
  const Box unit = {{0, 0, 0}, {1, 1, 1}};
  EXPECT_FLOAT_EQ(farthestCornerDistance(unit, {0, 0, 0}), std::sqrt(3.0f));
  EXPECT_FLOAT_EQ(farthestCornerDistance(unit, {0.5f, 0.5f, 0.5f}), std::sqrt(0.75f));
  EXPECT_FLOAT_EQ(farthestCornerDistance(unit, {3, 0, 0}), std::sqrt(11.0f));
  EXPECT_FLOAT_EQ(farthestCornerDistance({{-2, 1, 1}, {2, 1, 1}}, {0, 1, 1}), 2);
}

TEST(ModelMath, BoxIntersectsClip) {
  // With the identity the clip volume is x and y in [-1, 1], z in [0, 1].
  const Mat4 camera = multiply(dorv::test::reversePerspective(1.0f, 1, 1, 100),
                               lookAt({0, 0, 10}, {0, 0, 0}, {0, 1, 0}));
  struct Case {
    const char* name;
    Box box;
    Mat4 m;
    bool expected;
  };
  const Case cases[] = {
      {"inside", {{-0.5f, -0.5f, 0.2f}, {0.5f, 0.5f, 0.8f}}, kIdentity4, true},
      {"empty box", {{0.2f, 0, 0}, {0.1f, 0.5f, 0.5f}}, kIdentity4, false},
      {"empty on z only", {{0, 0, 0.6f}, {0.5f, 0.5f, 0.4f}}, kIdentity4, false},
      {"a point box inside", {{0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f}}, kIdentity4, true},
      {"beyond x = w", {{1.5f, -1, 0}, {3, 1, 1}}, kIdentity4, false},
      {"beyond x = -w", {{-3, -1, 0}, {-1.5f, 1, 1}}, kIdentity4, false},
      {"beyond y = w", {{-1, 1.01f, 0}, {1, 2, 1}}, kIdentity4, false},
      {"beyond y = -w", {{-1, -2, 0}, {1, -1.01f, 1}}, kIdentity4, false},
      {"before z = 0", {{-1, -1, -2}, {1, 1, -0.1f}}, kIdentity4, false},
      {"beyond z = w", {{-1, -1, 1.1f}, {1, 1, 3}}, kIdentity4, false},
      {"straddles x = w", {{0.5f, 0, 0.5f}, {1.5f, 0.5f, 0.6f}}, kIdentity4, true},
      {"around the whole volume", {{-5, -5, -5}, {5, 5, 5}}, kIdentity4, true},
      {"outside two planes but not wholly outside either", {{0.5f, 0.5f, 0.5f}, {3, 3, 0.6f}},
       kIdentity4, true},
      {"in front of the camera", {{-1, -1, -1}, {1, 1, 1}}, camera, true},
      {"wholly behind the eye", {{-1, -1, 11}, {1, 1, 13}}, camera, false},
      {"corners behind and in front of the eye", {{-1, -1, 8}, {1, 1, 12}}, camera, true},
      {"beyond the far plane", {{-1, -1, -200}, {1, 1, -150}}, camera, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(boxIntersectsClip(c.box, c.m), c.expected) << c.name;
  }
}
