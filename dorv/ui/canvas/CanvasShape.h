// Shape: one canvas shape record, at once what the canvas builders fill and the GPU struct `Shape`
// of canvas.wgsl, uploaded unchanged: 14 groups of four little-endian floats, 224 bytes.
//
//   offset  field      content
//        0  quad       x, y, width, height of the drawn quad, local coordinates
//       16  transform  a, b, c, d of the transform current at append
//       32  placement  tx, ty of that transform; kind; clip-state index (floats)
//       48  box        per kind
//       64  radii      per kind
//       80  box2       per kind; as an optional box, z < 0 means none
//       96  radii2     per kind
//      112  fill       Color, straight alpha
//      128  stroke     Color, straight alpha
//      144  paint      paint kind, first gradient entry in the canvas data, stop count, 0
//      160  geometry   per paint kind
//      176  uv         top-left (u, v), bottom-right (u, v) of the quad
//      192  texture    layer, atlas slot, sampling mode, distance-edge offset
//      208  params     per kind
#pragma once

#include <cstddef>
#include <cstdint>

#include "dorv/ui/canvas/Color.h"

namespace dorv::ui {

struct Float4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  bool operator==(const Float4&) const = default;
};

struct Shape {
  // Kinds (placement.z).
  static constexpr std::int32_t kBox = 0;
  static constexpr std::int32_t kShadow = 1;
  static constexpr std::int32_t kAtlasQuad = 2;
  static constexpr std::int32_t kPreview = 3;
  static constexpr std::int32_t kSpeechBubble = 4;
  static constexpr std::int32_t kSegment = 5;
  static constexpr std::int32_t kArc = 6;
  static constexpr std::int32_t kTriangle = 7;
  static constexpr std::int32_t kBackdrop = 8;
  static constexpr std::int32_t kCursorIcon = 9;

  Float4 quad;
  Float4 transform{1.0f, 0.0f, 0.0f, 1.0f};
  Float4 placement;
  Float4 box;
  Float4 radii;
  Float4 box2;
  Float4 radii2;
  Color fill{1.0f, 1.0f, 1.0f, 1.0f};
  Color stroke;
  Float4 paint;
  Float4 geometry;
  Float4 uv;
  Float4 texture;
  Float4 params;
};

static_assert(sizeof(Shape) == 224);
static_assert(offsetof(Shape, quad) == 0);
static_assert(offsetof(Shape, transform) == 16);
static_assert(offsetof(Shape, placement) == 32);
static_assert(offsetof(Shape, box) == 48);
static_assert(offsetof(Shape, radii) == 64);
static_assert(offsetof(Shape, box2) == 80);
static_assert(offsetof(Shape, radii2) == 96);
static_assert(offsetof(Shape, fill) == 112);
static_assert(offsetof(Shape, stroke) == 128);
static_assert(offsetof(Shape, paint) == 144);
static_assert(offsetof(Shape, geometry) == 160);
static_assert(offsetof(Shape, uv) == 176);
static_assert(offsetof(Shape, texture) == 192);
static_assert(offsetof(Shape, params) == 208);
static_assert(sizeof(Float4) == 16 && sizeof(Color) == 16);

}  // namespace dorv::ui
