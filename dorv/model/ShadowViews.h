// The frame's shadow views: the directional cascades fitted to the view and the scene, the
// choice of which shadow-casting lights get views (at most 16, by priority), and the matrices and
// params of cascades, cube faces and spot frusta.
//
// Pure functions of the view, the lights and the scene bounds: any thread, no allocation.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "dorv/model/FrameRecords.h"
#include "dorv/model/ModelView.h"

namespace dorv {

struct ShadowSettings {
  uint32_t cascades = 3;       // directional cascades, clamped to 1..4
  uint32_t mapSize = 1024;     // texels across a shadow map layer
  bool reversedDepth = true;   // the view's depth runs 1 (near) to 0 (far)
};

// The view's frustum as the cascades see it, and the cascade far ends.
struct CascadeFrustum {
  std::array<Vec3, 4> nearCorners{};  // the frustum's corner edges run nearCorners[i] to
  std::array<Vec3, 4> farCorners{};   // farCorners[i]
  Vec3 eye{};
  Vec3 direction{0, 0, -1};           // from the near plane's centre to the far plane's
  float near = 0;                     // along direction from the eye
  float far = 0;                      // the cascades' far end (shadowDistance or the scene)
  uint32_t count = 0;                 // cascades
  std::array<float, 4> splits{};      // view depth where each cascade ends
  bool valid = false;                 // near below far
};

// Split k (1..count) = 0.9 x near x (far / near)^(k / count) + 0.1 x (near + (far - near) k /
// count), the logarithmic term the linear one when near is at most 0; `splits` gets count values.
void cascadeSplits(float near, float far, uint32_t count, std::span<float> splits);

// The frustum of the view's (unjittered) matrix, its cascades ending at shadowDistance when above
// 0, else at the farthest depth of the scene box's corners, never beyond the frustum's far plane.
// A singular matrix gives an invalid frustum.
CascadeFrustum cascadeFrustum(const ModelView& view, const Box& sceneBounds,
                              const ShadowSettings& settings);

// World to clip (depth 0 at near, 1 at far, w = -z) of a square perspective with the given
// half-angle tangent; an infinite far gives depth = (-z - near) / -z.
Mat4 shadowPerspective(float tangent, float near, float far);

// Shadow cascade c of a directional light travelling along `direction`: its matrix and params.
struct ShadowViewRecord {
  Mat4 matrix{};
  Vec4 params{};
};
ShadowViewRecord cascadeView(const CascadeFrustum& frustum, const Box& sceneBounds,
                             const Vec3& direction, uint32_t cascade, uint32_t mapSize);

// Chooses and fits this frame's shadow views. `lights` are the Light records in slot order (their
// shadow fields are set: first view or -1, view count, near and far); `slots` the view's light
// indices per slot (lightSlots). Writes cascadeSplits, shadowMatrices and shadowParams of the
// views used (the rest of both zeroed) and returns their count.
uint32_t fillShadowViews(Frame& frame, std::span<Light> lights, std::span<const uint32_t> slots,
                         const ModelView& view, const Box& sceneBounds,
                         const ShadowSettings& settings);

}  // namespace dorv
