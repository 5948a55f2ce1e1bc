// Point and Rect of the canvas (logical pixels, y down), and the four-float corner radii and edge
// widths that shapes and clips take. Plain value types: any thread.
#pragma once

namespace dorv::ui {

struct Point {
  float x = 0.0f;
  float y = 0.0f;

  bool operator==(const Point&) const = default;
};

// Top-left corner and size. A width or height at or below 0 makes the rectangle empty.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  bool empty() const { return !(width > 0.0f && height > 0.0f); }
  float right() const { return x + width; }
  float bottom() const { return y + height; }
  // Moved in by d on every side (out for a negative d); width and height at least 0.
  Rect inset(float d) const {
    const float w = width - 2.0f * d, h = height - 2.0f * d;
    return {x + d, y + d, w > 0.0f ? w : 0.0f, h > 0.0f ? h : 0.0f};
  }
  // The overlap of both; width and height at least 0.
  Rect intersect(const Rect& other) const;
  // All four floats equal (a NaN makes two rectangles unequal).
  bool operator==(const Rect&) const = default;
};

// Corner radii, clockwise from the top left.
struct CornerRadii {
  float topLeft = 0.0f;
  float topRight = 0.0f;
  float bottomRight = 0.0f;
  float bottomLeft = 0.0f;

  bool operator==(const CornerRadii&) const = default;
  bool zero() const { return *this == CornerRadii{}; }
};

// Border widths and clip feathers, clockwise from the top.
struct EdgeWidths {
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  float left = 0.0f;

  bool operator==(const EdgeWidths&) const = default;
  bool zero() const { return *this == EdgeWidths{}; }
};

// The CSS rule for radii on a width x height box: negative radii become 0, then all four shrink by
// one factor until neighbouring radii fit along every side.
CornerRadii fitCornerRadii(const CornerRadii& radii, float width, float height);

}  // namespace dorv::ui
