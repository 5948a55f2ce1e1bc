/*
 * Supplies the overlap of two rectangles and the corner radius fitting that the box, shadow and
 * image builders share.
 */
#include "dorv/ui/canvas/Rect.h"

#include <algorithm>

namespace dorv::ui {

Rect Rect::intersect(const Rect& other) const {
  const float left = std::max(x, other.x);
  const float top = std::max(y, other.y);
  const float r = std::min(right(), other.right());
  const float b = std::min(bottom(), other.bottom());
  // Rectangles that do not overlap give a size of 0, not a negative one.
  return {left, top, std::max(0.0f, r - left), std::max(0.0f, b - top)};
}

CornerRadii fitCornerRadii(const CornerRadii& radii, float width, float height) {
  const float tl = std::max(radii.topLeft, 0.0f);
  const float tr = std::max(radii.topRight, 0.0f);
  const float br = std::max(radii.bottomRight, 0.0f);
  const float bl = std::max(radii.bottomLeft, 0.0f);
  float f = 1.0f;
  const auto fit = [&f](float side, float sum) {
    // The tightest side wins: two radii of 80 on a side of 100 give 100 / 160 = 0.625, so both
    // become 50.
    if (sum > side) f = std::min(f, side / sum);
  };
  fit(width, tl + tr);
  fit(width, bl + br);
  fit(height, tl + bl);
  fit(height, tr + br);
  return {tl * f, tr * f, br * f, bl * f};
}

}  // namespace dorv::ui
