// TextStyle: how the canvas lays out and draws one line of text. Plain value type: any thread.
#pragma once

#include <cstdint>

#include "dorv/ui/canvas/Color.h"
#include "dorv/ui/canvas/Rect.h"

namespace dorv::ui {

struct TextStyle {
  static constexpr std::int32_t kStart = 0;
  static constexpr std::int32_t kCenter = 1;
  static constexpr std::int32_t kEnd = 2;

  float size = 0.0f;  // pixels; every font metric scales by size / the font's size
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  std::int32_t align = kStart;
  bool centerVertically = false;  // otherwise the line's top is the rectangle's top
  float weight = 0.0f;            // drawing weight (400, 700, ...); 0 = the font's own
  float tracking = 0.0f;          // pixels added after each cluster
  bool upperCase = false;
  bool tabularDigits = false;  // every ASCII digit as wide as the widest
  bool fitWidth = false;       // scale to the rectangle's width instead of an ellipsis
  float outlineWidth = 0.0f;   // pixels
  Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  Point shadowOffset;
  float shadowBlur = 0.0f;  // pixels
  Color shadowColor;        // alpha 0: no shadow
  std::uint8_t direction = 0;  // paragraph direction: 0 automatic, 1 left to right, 2 right to left
};

}  // namespace dorv::ui
