// A CPU copy of the mouth's camera, to check that every vowel shape fits its view; used by the
// embedded-model tests.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

namespace camera_check {

using Vec3 = std::array<double, 3>;

inline Vec3 sub(Vec3 a, Vec3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(Vec3 a, Vec3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Vec3 unit(Vec3 a) {
  const double l = std::sqrt(dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}

// A perspective camera looking from `eye` at `target`, y up.
struct Camera {
  Vec3 eye, right, up, back;
  double focal, aspect, nearZ, farZ;

  Camera(Vec3 from, Vec3 target, double fovY, double aspectRatio, double n, double f)
      : eye(from), focal(1 / std::tan(fovY / 2)), aspect(aspectRatio), nearZ(n), farZ(f) {
    back = unit(sub(from, target));
    right = unit(cross({0, 1, 0}, back));
    up = cross(back, right);
  }
  // Inside the clip volume: within the view's edges and between the near and far planes.
  bool sees(Vec3 p) const {
    const Vec3 d = sub(p, eye);
    const double depth = -dot(d, back);
    const double x = dot(d, right) * focal / aspect / depth;
    const double y = dot(d, up) * focal / depth;
    return depth >= nearZ && depth <= farZ && std::fabs(x) <= 1 && std::fabs(y) <= 1;
  }
};

// The mouth's camera for the bounds of every vowel shape and the area's aspect.
inline Camera mouthCamera(Vec3 lo, Vec3 hi, double aspect) {
  const Vec3 c{(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2};
  const double half = std::max((hi[0] - lo[0]) / 2 / aspect, (hi[1] - lo[1]) / 2);
  return Camera({c[0], c[1] + 1.2, 16}, {c[0], c[1], 0}, 2 * std::atan(1.04 * half / 16), aspect,
                8, 32);
}

} // namespace camera_check
