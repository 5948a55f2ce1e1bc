// CPU projections of model vertices into the model picture's areas, and the boxes of covered
// pixels to compare them with; shared by the editor's model GPU tests.
#pragma once

#include <algorithm>
#include <vector>

#include "dorv/model/Model.h"
#include "dorv/model/ModelMath.h"
#include "editor/scene/ModelViews.h"

namespace projected_boxes {

using dorv::Mat4;
using dorv::Vec3;
using dorv::Vec4;

inline Vec4 transformPoint(const Mat4& m, const Vec3& p) {
  Vec4 out{};
  for (int row = 0; row < 4; ++row) {
    out[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
  }
  return out;
}

// A world point's pixel in an area drawn with this view-projection; false behind the eye.
inline bool toPixel(const Mat4& viewProjection, const editor::TargetRect& rect, const Vec3& world,
                    float& x, float& y) {
  const Vec4 clip = transformPoint(viewProjection, world);
  if (clip[3] <= 1e-6f) return false;
  x = rect.x + (clip[0] / clip[3] * 0.5f + 0.5f) * rect.width;
  y = rect.y + (0.5f - clip[1] / clip[3] * 0.5f) * rect.height;
  return true;
}

struct PixelBox {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  void add(float x, float y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
  }
  bool empty() const { return x1 < x0; }
  PixelBox scaled(float s) const { return {x0 * s, y0 * s, x1 * s, y1 * s}; }
};

inline PixelBox projectedBox(const std::vector<Vec3>& points, const Mat4& viewProjection,
                             const editor::TargetRect& rect) {
  PixelBox box;
  for (const Vec3& p : points) {
    float x, y;
    if (toPixel(viewProjection, rect, p, x, y)) box.add(x, y);
  }
  return box;
}

// The vertices of the model's primitives (of one material, or all for -2) moved by `m`.
inline std::vector<Vec3> transformed(const dorv::Model& model, const Mat4& m, int material = -2) {
  std::vector<Vec3> out;
  for (const dorv::Model::Primitive& primitive : model.primitives) {
    if (material != -2 && primitive.material != material) continue;
    for (uint32_t k = 0; k < primitive.vertexCount; ++k) {
      const float* p = model.vertices[primitive.firstVertex + k].position;
      const Vec4 w = transformPoint(m, {p[0], p[1], p[2]});
      out.push_back({w[0], w[1], w[2]});
    }
  }
  return out;
}

// The mouth's vertices with vowel `vowel` at full weight.
inline std::vector<Vec3> mouthVertices(const dorv::Model& mouth, int vowel) {
  std::vector<Vec3> out;
  for (const dorv::Model::Primitive& primitive : mouth.primitives) {
    for (uint32_t k = 0; k < primitive.vertexCount; ++k) {
      const float* p = mouth.vertices[primitive.firstVertex + k].position;
      Vec3 v = {p[0], p[1], p[2]};
      if (uint32_t(vowel) < primitive.morphTargetCount) {
        const float* d =
            mouth.morphDeltas[primitive.firstMorphDelta + vowel * primitive.vertexCount + k]
                .position;
        for (int axis = 0; axis < 3; ++axis) v[axis] += d[axis];
      }
      out.push_back(v);
    }
  }
  return out;
}

}  // namespace projected_boxes
