#include "dorv/model/ModelMath.h"

#include <cmath>

namespace dorv {
namespace {

Vec3 column(const Mat4& m, int c) { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2]}; }

} // namespace

Mat4 lookAt(const Vec3& eye, const Vec3& target, const Vec3& up) {
  Vec3 z = normalize({eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]});
  if (dot(z, z) == 0.0f) z = {0, 0, 1};
  Vec3 side = cross(up, z);
  if (dot(side, side) < 1e-12f) {
    const Vec3 fallback = std::fabs(z[2]) < 0.9f ? Vec3{0, 0, -1} : Vec3{0, 1, 0};
    side = cross(fallback, z);
  }
  const Vec3 x = normalize(side);
  const Vec3 y = cross(z, x);
  return {x[0], y[0], z[0], 0,  //
          x[1], y[1], z[1], 0,  //
          x[2], y[2], z[2], 0,  //
          -dot(x, eye), -dot(y, eye), -dot(z, eye), 1};
}

Mat4 multiply(const Mat4& a, const Mat4& b) {
  Mat4 out{};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
      out[c * 4 + r] = sum;
    }
  }
  return out;
}

Vec3 normalize(const Vec3& v) {
  const float length = std::sqrt(dot(v, v));
  if (length == 0.0f) return v;
  return {v[0] / length, v[1] / length, v[2] / length};
}

bool inverse(const Mat4& m, Mat4& out) {
  // The adjugate by cofactor expansion (the same formulas hold in either storage order). Computed
  // in double: products of floats are exact there, so near-singular matrices keep their digits.
  double a[16];
  for (int i = 0; i < 16; ++i) a[i] = m[i];
  double inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
           a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
           a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
           a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
           a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
            a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
           a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
           a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
            a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
            a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
           a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
           a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
            a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
            a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

  const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  if (!(std::fabs(det) > 0.0)) return false;
  Mat4 result;
  for (int i = 0; i < 16; ++i) {
    result[i] = static_cast<float>(inv[i] / det);
    // A determinant too small for floats (or infinite entries) gives no usable inverse.
    if (!std::isfinite(result[i])) return false;
  }
  out = result;
  return true;
}

Mat3 normalMatrix(const Mat4& m) {
  const Vec3 x = column(m, 0), y = column(m, 1), z = column(m, 2);
  const Vec3 cx = cross(y, z), cy = cross(z, x), cz = cross(x, y);
  const float det = dot(x, cx);
  if (det == 0.0f) return kIdentity3;
  return {cx[0] / det, cx[1] / det, cx[2] / det,  //
          cy[0] / det, cy[1] / det, cy[2] / det,  //
          cz[0] / det, cz[1] / det, cz[2] / det};
}

Mat4 jittered(const Mat4& m, float jx, float jy) {
  Mat4 out = m;
  for (int c = 0; c < 4; ++c) {
    out[c * 4] += m[c * 4 + 3] * jx;
    out[c * 4 + 1] += m[c * 4 + 3] * jy;
  }
  return out;
}

float farthestCornerDistance(const Box& box, const Vec3& p) {
  // The farthest corner takes, on each axis, the bound farther from p.
  float sum = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const float d =
        std::fmax(std::fabs(p[axis] - box.min[axis]), std::fabs(p[axis] - box.max[axis]));
    sum += d * d;
  }
  return std::sqrt(sum);
}

bool boxIntersectsClip(const Box& box, const Mat4& m) {
  for (int axis = 0; axis < 3; ++axis) {
    if (box.min[axis] > box.max[axis]) return false;
  }
  // Per plane, whether every corner seen so far lies outside it: x < -w, x > w, y < -w, y > w,
  // z < 0, z > w.
  bool outside[6] = {true, true, true, true, true, true};
  for (int corner = 0; corner < 8; ++corner) {
    const float px = corner & 1 ? box.max[0] : box.min[0];
    const float py = corner & 2 ? box.max[1] : box.min[1];
    const float pz = corner & 4 ? box.max[2] : box.min[2];
    float clip[4];
    for (int r = 0; r < 4; ++r) clip[r] = m[r] * px + m[4 + r] * py + m[8 + r] * pz + m[12 + r];
    const float x = clip[0], y = clip[1], z = clip[2], w = clip[3];
    outside[0] = outside[0] && x < -w;
    outside[1] = outside[1] && x > w;
    outside[2] = outside[2] && y < -w;
    outside[3] = outside[3] && y > w;
    outside[4] = outside[4] && z < 0;
    outside[5] = outside[5] && z > w;
    if (!(outside[0] || outside[1] || outside[2] || outside[3] || outside[4] || outside[5])) {
      return true;
    }
  }
  return false;
}

} // namespace dorv
