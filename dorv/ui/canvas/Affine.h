// Affine: a 2D transform of canvas points, x' = a·x + c·y + tx, y' = b·x + d·y + ty. Plain value
// type: any thread.
#pragma once

#include "dorv/ui/canvas/Rect.h"

namespace dorv::ui {

struct Affine {
  float a = 1.0f;
  float b = 0.0f;
  float c = 0.0f;
  float d = 1.0f;
  float tx = 0.0f;
  float ty = 0.0f;

  static Affine translation(float x, float y) { return {1.0f, 0.0f, 0.0f, 1.0f, x, y}; }
  // Scales by (sx, sy) about the point p, which stays in place.
  static Affine scaleAbout(float sx, float sy, Point p) {
    return {sx, 0.0f, 0.0f, sy, p.x - p.x * sx, p.y - p.y * sy};
  }

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // This transform after `first`: the result maps p to apply(first.apply(p)).
  Affine after(const Affine& first) const {
    return {a * first.a + c * first.b, b * first.a + d * first.b,
            a * first.c + c * first.d, b * first.c + d * first.d,
            a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
  }
  // Axis-aligned bounds of the rectangle's four mapped corners.
  Rect bounds(const Rect& r) const {
    if (b == 0.0f && c == 0.0f) {  // scale and translation: two corners decide
      const float x0 = a * r.x + tx, x1 = a * r.right() + tx;
      const float y0 = d * r.y + ty, y1 = d * r.bottom() + ty;
      return {x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, x0 < x1 ? x1 - x0 : x0 - x1, y0 < y1 ? y1 - y0 : y0 - y1};
    }
    return rotatedBounds(r);
  }

  bool operator==(const Affine&) const = default;

private:
  Rect rotatedBounds(const Rect& r) const;
};

}  // namespace dorv::ui
