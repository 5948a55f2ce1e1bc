// The small vector and matrix functions of the model renderer's per-frame code (and the editor's
// cameras).
//
// Conventions: lengths in metres, 4 x 4 single-precision matrices in column-major order (column j
// holds the image of the j-th basis vector, translation in the fourth column, element (row r,
// column c) at index c * 4 + r), right-handed view space looking down -z, clip depth 0..1.
// Pure functions: any thread, no allocation.
#pragma once

#include <array>

namespace dorv {

using Vec3 = std::array<float, 3>;
using Vec4 = std::array<float, 4>;
using Mat3 = std::array<float, 9>;  // column-major, like Mat4
using Mat4 = std::array<float, 16>;

// An axis-aligned box; empty when min is above max on any axis.
struct Box {
  Vec3 min{};
  Vec3 max{};
};

inline constexpr Mat4 kIdentity4 = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
inline constexpr Mat3 kIdentity3 = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// v extended by a fourth component.
inline Vec4 withW(const Vec3& v, float w) { return {v[0], v[1], v[2], w}; }

// A right-handed view matrix looking from eye at target. When eye equals target it looks along
// -z; when up is parallel to the view direction it falls back to (0, 0, -1), or to (0, 1, 0)
// when the view runs mostly along z.
Mat4 lookAt(const Vec3& eye, const Vec3& target, const Vec3& up);

// a times b: column i of the result is a applied to column i of b.
Mat4 multiply(const Mat4& a, const Mat4& b);

inline float dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// m applied to the point (x, y, z, w), before the division by w.
inline Vec4 transform(const Mat4& m, const Vec3& p, float w = 1) {
  Vec4 out{};
  for (int r = 0; r < 4; ++r) out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r] * w;
  return out;
}

// True when min exceeds max on some axis.
inline bool isEmpty(const Box& box) {
  return box.min[0] > box.max[0] || box.min[1] > box.max[1] || box.min[2] > box.max[2];
}

// v over its length; v itself when its length is 0.
Vec3 normalize(const Vec3& v);

// The full inverse by cofactors. False, with out untouched, when the determinant's magnitude is
// not above 0 (a non-finite determinant fails too); callers then use the identity.
bool inverse(const Mat4& m, Mat4& out);

// The cofactor matrix of m's upper 3 x 3 over its determinant (columns cross(y, z), cross(z, x),
// cross(x, y) over det, x, y, z being m's first three columns); the identity when det is 0.
Mat3 normalMatrix(const Mat4& m);

// m with w * jx added to each column's x and w * jy to its y, w being the column's fourth entry:
// a sub-pixel shift of the projected picture by (jx, jy) in clip units.
Mat4 jittered(const Mat4& m, float jx, float jy);

// The largest distance from p to the eight corners of the box.
float farthestCornerDistance(const Box& box, const Vec3& p);

// False for an empty box, and when all eight corners transformed by m lie outside one of the
// planes x < -w, x > w, y < -w, y > w, z < 0, z > w; true otherwise.
bool boxIntersectsClip(const Box& box, const Mat4& m);

} // namespace dorv
