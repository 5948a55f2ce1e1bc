// The per-frame GPU records of the model renderer: byte layouts shared with the model shaders
// (WGSL uniform and storage rules: vec4 and mat4 aligned to 16 bytes). Every size and offset is
// part of the format and pinned below. Values are little-endian 32-bit floats unless typed
// uint32_t or int32_t.
//
// Sections: Reflection, Frame, Light, Draw, Job, PosedVertex, ShadowView, cluster words.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dorv/model/ModelMath.h"

namespace dorv {

using UVec4 = uint32_t[4];
using IVec4 = int32_t[4];

// ---- Reflection: one reflection probe of the frame (192 bytes).
struct Reflection {
  Vec4 low;            // xyz box minimum; w metres over which it fades in
  Vec4 high;           // xyz box maximum; w the probe's first layer in the cube array (6 x slot)
  Vec4 position;       // xyz where it was captured; w the reflection cubes' last mip level
  Vec4 irradiance[9];  // its nine coefficients (rgb), w 0
};
static_assert(sizeof(Reflection) == 192);
static_assert(offsetof(Reflection, low) == 0 && offsetof(Reflection, high) == 16);
static_assert(offsetof(Reflection, position) == 32 && offsetof(Reflection, irradiance) == 48);

// ---- Frame: the view's uniform record (group 0 binding 0), 4064 bytes.
struct Frame {
  static constexpr uint32_t kMaxLights = 256;
  static constexpr uint32_t kMaxShadowViews = 16;
  static constexpr uint32_t kMaxReflections = 4;
  static constexpr uint32_t kMaxVolumeLights = 8;
  static constexpr uint32_t kMaskChannels = 16;

  Mat4 viewProjection;          // the view's, jittered
  Vec4 eye;                     // xyz eye; w exposure
  Vec4 sky;                     // rgb sky colour; w the number of lights written (<= 256)
  Vec4 ground;                  // rgb ground colour; w 0
  Vec4 shadowTexel;             // 1 / shadow map size, blur radius in texels, fract(time), 0
  Vec4 cascadeSplits;           // view depth where directional cascades 0..3 end
  Mat4 shadowMatrices[kMaxShadowViews];  // world to each shadow view's clip space
  Vec4 shadowParams[kMaxShadowViews];    // normal offset, offset grows, tangent or depth, width
  Mat4 inverseViewProjection;   // inverse of viewProjection; identity when singular
  Vec4 zenith;                  // rgb; w 0
  Vec4 horizon;                 // rgb; w sunHalo
  Vec4 nadir;                   // rgb; w cos(sunDisc), 2 without a disc
  Vec4 fog;                     // density, height, falloff, maximum
  Vec4 sun;                     // xyz toward the first directional light, w 1; all 0 without
  Vec4 sunColor;                // rgb its color x intensity x lightScale; w 0
  Vec4 temporal;                // mipBias, reactive (0 or 1), live light count, 0
  uint32_t bakedLights[256];    // entry b (1..255): 1 + the slot of the light baked as b; 0 none
  Vec4 clusterView;             // xyz clustering view direction; w nearest slice's distance
  Vec4 clusterGrid;             // slices per e-fold, 16 columns, 16 rows, 24 slices
  Vec4 environment;             // environment share (0 off), 6 (last mip read), 0, 0
  Vec4 irradiance[9];           // the sky's irradiance over pi (rgb); zero without environment
  Mat4 previousViewProjection;  // last frame's unjittered viewProjection
  Vec4 occlusion;               // occlusion map given, bounce strength, surfaces given, baked
  Reflection reflections[kMaxReflections];
  Vec4 haze;                    // density, height, falloff, phase
  Vec4 volume;                  // distance, steps, volume light count, start
  uint32_t volumeLights[kMaxVolumeLights];  // light slots that light the haze
  Vec4 reflect;                 // strength, distance, steps, thickness
  // Byte i (light slot i) = 1 + its shadow-mask channel, 0 none: in word i / 4 at bits
  // 8 x (i mod 4); see setShadowSlot.
  uint32_t shadowSlots[kMaxLights / 4];
  uint32_t maskLights[kMaskChannels];  // per mask channel, 1 + the light slot it holds, 0 none
};
static_assert(sizeof(Frame) == 4064);
static_assert(offsetof(Frame, viewProjection) == 0 && offsetof(Frame, eye) == 64);
static_assert(offsetof(Frame, sky) == 80 && offsetof(Frame, ground) == 96);
static_assert(offsetof(Frame, shadowTexel) == 112 && offsetof(Frame, cascadeSplits) == 128);
static_assert(offsetof(Frame, shadowMatrices) == 144 && offsetof(Frame, shadowParams) == 1168);
static_assert(offsetof(Frame, inverseViewProjection) == 1424);
static_assert(offsetof(Frame, zenith) == 1488 && offsetof(Frame, horizon) == 1504);
static_assert(offsetof(Frame, nadir) == 1520 && offsetof(Frame, fog) == 1536);
static_assert(offsetof(Frame, sun) == 1552 && offsetof(Frame, sunColor) == 1568);
static_assert(offsetof(Frame, temporal) == 1584 && offsetof(Frame, bakedLights) == 1600);
static_assert(offsetof(Frame, clusterView) == 2624 && offsetof(Frame, clusterGrid) == 2640);
static_assert(offsetof(Frame, environment) == 2656 && offsetof(Frame, irradiance) == 2672);
static_assert(offsetof(Frame, previousViewProjection) == 2816);
static_assert(offsetof(Frame, occlusion) == 2880 && offsetof(Frame, reflections) == 2896);
static_assert(offsetof(Frame, haze) == 3664 && offsetof(Frame, volume) == 3680);
static_assert(offsetof(Frame, volumeLights) == 3696 && offsetof(Frame, reflect) == 3728);
static_assert(offsetof(Frame, shadowSlots) == 3744 && offsetof(Frame, maskLights) == 4000);

// ---- Light: one per used light, in slot order (storage, group 0 binding 6), 96 bytes.
struct Light {
  Vec4 position;   // xyz position; w range (given, derived from the cut-off, or 0)
  Vec4 direction;  // xyz normalised travel direction; w kind 0, 1 or 2
  Vec4 color;      // rgb color x intensity x lightScale; w contactReach
  Vec4 cones;      // cos inner (at least cos outer), cos outer, radius or sin(angle), haze
  Vec4 shadow;     // first shadow view (-1 none), view count (cascades, 6 or 0), near, far
  Vec4 extent;     // xyz half the tube length; w rim
};
static_assert(sizeof(Light) == 96);
static_assert(offsetof(Light, position) == 0 && offsetof(Light, direction) == 16);
static_assert(offsetof(Light, color) == 32 && offsetof(Light, cones) == 48);
static_assert(offsetof(Light, shadow) == 64 && offsetof(Light, extent) == 80);

// ---- Draw: one per drawn part, in draw-slot order (storage, group 1 binding 0), 480 bytes.
struct Draw {
  Mat4 model;          // the part's world matrix: instance transform x node matrix
  Vec4 normal0;        // the columns of normalMatrix(model), w 0
  Vec4 normal1;
  Vec4 normal2;
  Vec4 params;         // alpha cutoff (-1 none), blended, first joint of its skin, skinned
  Vec4 surface;        // surface stream, lightmap range, light source bits, 1 + reflection
  UVec4 morph;         // first weight, target count, first delta - first vertex, vertex count
  uint32_t written[8]; // bit k: texture layer k written this frame (reactive views)
  Vec4 baseColor;      // the material's
  Vec4 emissive;       // rgb; w 0
  Vec4 pbr;            // roughness, metalness, normal scale, occlusion strength
  IVec4 maps;          // base colour, normal, metallic-roughness, emissive layer; -1 none
  Mat4 previous;       // last frame's world matrix, else the current one
  UVec4 posed;         // 1 + first posed vertex (0 not posed), primitive's first vertex, 0, 0
  Vec4 probe[9];       // irradiance-probe coefficients at the part's centre
};
static_assert(sizeof(Draw) == 480);
static_assert(offsetof(Draw, model) == 0 && offsetof(Draw, normal0) == 64);
static_assert(offsetof(Draw, normal1) == 80 && offsetof(Draw, normal2) == 96);
static_assert(offsetof(Draw, params) == 112 && offsetof(Draw, surface) == 128);
static_assert(offsetof(Draw, morph) == 144 && offsetof(Draw, written) == 160);
static_assert(offsetof(Draw, baseColor) == 192 && offsetof(Draw, emissive) == 208);
static_assert(offsetof(Draw, pbr) == 224 && offsetof(Draw, maps) == 240);
static_assert(offsetof(Draw, previous) == 256 && offsetof(Draw, posed) == 320);
static_assert(offsetof(Draw, probe) == 336);

// ---- Job: one per posed part, in a uniform buffer read with a dynamic offset, 224 bytes.
struct Job {
  static constexpr uint32_t kStride = 256;  // the dynamic-offset alignment of uniform buffers

  Mat4 model;     // the draw's model matrix
  Vec4 normal0;   // the draw's normal matrix columns
  Vec4 normal1;
  Vec4 normal2;
  Mat4 previous;  // the draw's previous matrix
  UVec4 span;     // first vertex, vertex count, first posed vertex, first joint + 1 (0 unskinned)
  UVec4 morph;    // as the draw's
  UVec4 flags;    // x bit 0 surface stream, bit 1 motion data; y, z, w 0
};
static_assert(sizeof(Job) == 224 && Job::kStride >= sizeof(Job) && Job::kStride % 256 == 0);
static_assert(offsetof(Job, model) == 0 && offsetof(Job, normal0) == 64);
static_assert(offsetof(Job, normal1) == 80 && offsetof(Job, normal2) == 96);
static_assert(offsetof(Job, previous) == 112 && offsetof(Job, span) == 176);
static_assert(offsetof(Job, morph) == 192 && offsetof(Job, flags) == 208);

// ---- PosedVertex: one vertex written by the pose pass (storage), 64 bytes.
struct PosedVertex {
  Vec4 position;  // xyz, 1
  Vec4 normal;    // xyz, 0
  Vec4 tangent;   // xyz, handedness sign
  Vec4 previous;  // last frame's position xyz, 1
};
static_assert(sizeof(PosedVertex) == 64);
static_assert(offsetof(PosedVertex, position) == 0 && offsetof(PosedVertex, normal) == 16);
static_assert(offsetof(PosedVertex, tangent) == 32 && offsetof(PosedVertex, previous) == 48);

// ---- ShadowView: one shadow view's matrix, read with the dynamic offset 256 x view.
struct ShadowView {
  static constexpr uint32_t kStride = 256;

  Mat4 matrix;  // world to the shadow view's clip space
};
static_assert(sizeof(ShadowView) == 64 && ShadowView::kStride >= sizeof(ShadowView));
static_assert(ShadowView::kStride % 256 == 0 && offsetof(ShadowView, matrix) == 0);

// ---- Cluster words: 16 x 16 x 24 clusters of W words, W = ceil(n / 32) for n light slots; bit
// (i mod 32) of word i / 32 is set when slot i may reach the cluster.
inline constexpr uint32_t kClusterColumns = 16;
inline constexpr uint32_t kClusterRows = 16;
inline constexpr uint32_t kClusterSlices = 24;
inline constexpr uint32_t kClusterCount = kClusterColumns * kClusterRows * kClusterSlices;
inline constexpr uint32_t kClusterMaxWords = Frame::kMaxLights / 32;

// Words per cluster for n light slots: ceil(n / 32), at most 8; 0 for no lights.
constexpr uint32_t clusterWords(uint32_t lightCount) {
  const uint32_t words = lightCount / 32 + (lightCount % 32 != 0 ? 1 : 0);
  return words < kClusterMaxWords ? words : kClusterMaxWords;
}

// Index of the first word of cluster (column, row, slice) with `words` words per cluster.
constexpr uint32_t clusterWordIndex(uint32_t column, uint32_t row, uint32_t slice, uint32_t words) {
  return ((slice * kClusterRows + row) * kClusterColumns + column) * words;
}

} // namespace dorv
