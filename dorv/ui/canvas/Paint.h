// Paint: the fill of a canvas shape: a solid colour, a linear, radial or conic gradient of up to
// eight stops, or a checkerboard of the colours of stops 0 and 1. Plain value types: any thread.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "dorv/ui/canvas/Color.h"

namespace dorv::ui {

// A colour at an offset (0 to 1) along the gradient. A negative offset means not given: the
// canvas spaces such stops evenly between their neighbours.
struct GradientStop {
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  float offset = -1.0f;
};
static_assert(sizeof(GradientStop) == 20, "a gradient stop is five floats");

struct Paint {
  static constexpr std::uint8_t kSolid = 0;
  static constexpr std::uint8_t kLinear = 1;
  static constexpr std::uint8_t kRadial = 2;
  static constexpr std::uint8_t kConic = 3;
  static constexpr std::uint8_t kCheckerboard = 4;
  static constexpr int kMaxStops = 8;

  std::uint8_t kind = kSolid;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};  // solid colour; a gradient's first stop colour
  float angle = 180.0f;  // degrees clockwise from up: linear direction, conic start
  float x = 0.5f;        // radial and conic centre, as shares of the painted box's size
  float y = 0.5f;
  std::uint8_t circle = 0;  // radial: 1 circle, 0 ellipse through the farthest corner
  float cell = 8.0f;        // checkerboard square side, pixels
  std::array<GradientStop, kMaxStops> stops{};
  std::uint8_t stopCount = 0;

  Paint() = default;
  // A solid paint; implicit, since most fills are a plain colour.
  Paint(Color solid) : color(solid) {}
  // `kind` with the first eight stops (more are ignored); `color` becomes the first stop's colour.
  Paint(std::uint8_t kind, std::span<const GradientStop> stops);
  Paint(std::uint8_t kind, std::initializer_list<GradientStop> stops)
      : Paint(kind, std::span<const GradientStop>(stops.begin(), stops.size())) {}

  static Paint linear(float angle, std::span<const GradientStop> stops);
  static Paint linear(float angle, std::initializer_list<GradientStop> stops) {
    return linear(angle, std::span<const GradientStop>(stops.begin(), stops.size()));
  }
  static Paint radial(std::span<const GradientStop> stops, float x, float y, bool circle);
  static Paint radial(std::initializer_list<GradientStop> stops, float x, float y, bool circle) {
    return radial(std::span<const GradientStop>(stops.begin(), stops.size()), x, y, circle);
  }
  static Paint conic(std::span<const GradientStop> stops, float angle, float x, float y);
  static Paint conic(std::initializer_list<GradientStop> stops, float angle, float x, float y) {
    return conic(std::span<const GradientStop>(stops.begin(), stops.size()), angle, x, y);
  }

  // Whether it can colour anything: for a kind with stops, some stop's alpha is above 0;
  // otherwise the colour's alpha is.
  bool isVisible() const;
};

}  // namespace dorv::ui
