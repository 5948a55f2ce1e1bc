// ImageRef: an image stored in a texture array of 256 x 256 layers, and ImageStyle: how the
// canvas draws it. Plain value types: any thread.
#pragma once

#include <cstdint>

#include "dorv/ui/canvas/Color.h"
#include "dorv/ui/canvas/Rect.h"

namespace dorv::ui {

struct ImageRef {
  std::int32_t firstLayer = 0;    // layer of the image's top-left tile
  Rect source;                    // texels of the image to draw
  std::int32_t layersPerRow = 1;  // 256-texel tiles in one row of the image
  std::int32_t slot = 0;          // texture array: 0 atlas0, 1 atlas1, 2 atlas2
};

struct ImageStyle {
  static constexpr std::int32_t kStretch = 0;
  static constexpr std::int32_t kContain = 1;
  static constexpr std::int32_t kCover = 2;

  Color tint{1.0f, 1.0f, 1.0f, 1.0f};  // multiplied with the image
  CornerRadii radii;                   // of the drawn image
  std::int32_t fit = kStretch;
  bool nearest = false;    // exact texels instead of bilinear filtering
  bool alphaMask = false;  // the image's alpha masks the tint colour
};

}  // namespace dorv::ui
