// Shadow: one CSS box shadow of a canvas element. Plain value type: any thread.
#pragma once

#include "dorv/ui/canvas/Color.h"
#include "dorv/ui/canvas/Rect.h"

namespace dorv::ui {

struct Shadow {
  Point offset;
  float blur = 0.0f;    // pixels; the Gaussian's sigma is half of it
  float spread = 0.0f;  // pixels
  Color color;
  bool inset = false;
};

}  // namespace dorv::ui
