/*
 * Builds gradient paints through one constructor that copies the stops, then lets the canvas
 * builders skip paints that would leave no mark.
 */
#include "dorv/ui/canvas/Paint.h"

#include <algorithm>

namespace dorv::ui {

Paint::Paint(std::uint8_t k, std::span<const GradientStop> given) : kind(k) {
  const std::size_t n = std::min(given.size(), stops.size());
  std::copy_n(given.begin(), n, stops.begin());
  stopCount = static_cast<std::uint8_t>(n);
  // Without stops the colour keeps its opaque white default, and isVisible() then judges by that
  // colour.
  if (n > 0) color = given[0].color;
}

Paint Paint::linear(float a, std::span<const GradientStop> s) {
  Paint p(kLinear, s);
  p.angle = a;
  return p;
}

Paint Paint::radial(std::span<const GradientStop> s, float cx, float cy, bool isCircle) {
  Paint p(kRadial, s);
  p.x = cx;
  p.y = cy;
  p.circle = isCircle ? 1 : 0;
  return p;
}

Paint Paint::conic(std::span<const GradientStop> s, float a, float cx, float cy) {
  Paint p(kConic, s);
  p.angle = a;
  p.x = cx;
  p.y = cy;
  return p;
}

bool Paint::isVisible() const {
  if (kind != kSolid && stopCount > 0) {
    // stopCount is a public field, so it is capped again to keep the search inside the array.
    const int n = std::min<int>(stopCount, kMaxStops);
    return std::any_of(stops.begin(), stops.begin() + n, [](const GradientStop& s) { return s.color.a > 0.0f; });
  }
  return color.a > 0.0f;
}

}  // namespace dorv::ui
