// The per-frame inputs of the model renderer's prepare for one view: `ModelView` with its span of
// `SceneLight` records, and `clampedView`, the view as prepare reads it.
//
// Plain aggregates with their defaults; fill them by field name. Lengths in metres, angles in
// radians, colours linear RGB, matrices as in ModelMath.h. A span is borrowed: the caller keeps
// what it points to alive until prepare returns.
#pragma once

#include <cstdint>
#include <numbers>
#include <span>

#include "dorv/model/ModelMath.h"
#include "dorv/model/ProbeVolume.h"

struct WGPUTextureViewImpl;
using WGPUTextureView = WGPUTextureViewImpl*;

namespace dorv {

struct SceneLight {
  static constexpr uint32_t kDirectional = 0;
  static constexpr uint32_t kPoint = 1;
  static constexpr uint32_t kSpot = 2;

  uint32_t kind = kDirectional;
  Vec3 position{};                // point and spot lights
  Vec3 direction{};               // the way the light travels; normalised on use, zero stays zero
  Vec3 color{1, 1, 1};
  float intensity = 0;
  float range = 0;                // above 0: reach with a smooth window; else from lightCutoff
  float innerCone = 0;            // spot half-angles
  float outerCone = std::numbers::pi_v<float> / 4;
  bool castsShadows = false;
  Vec3 extent{};                  // half a tube light's length along its axis; zero: a sphere
  // Point or spot: radius in metres; directional: angular radius (0..1.5 before its sine).
  float radius = 0.08f;
  float rim = 0;                  // rim-light strength; negatives count as 0
  float contactReach = 0;         // how far contact shadows reach; negatives count as 0
  uint32_t bakedId = 0;           // 0 a live light; 1..255 its number in a lightmap atlas
  float haze = 0;                 // how much it lights haze; negatives count as 0
};

// A probe set as placed in the world: its contents are in set space, `origin` moves them there.
struct PlacedProbeSet {
  const ProbeSet* set = nullptr;
  Vec3 origin{};
};

// One view of one frame. The comments give the ranges prepare clamps to (see `clampedView`).
struct ModelView {
  Mat4 viewProjection{};          // world to clip
  float jitter[2] = {0, 0};       // clip units: clip.x += w * jitter[0], clip.y += w * jitter[1]
  float time = 0;                 // noise phase; its fractional part turns the sampling disks
  float mipBias = 0;              // log2 bias on texture gradients
  bool reactive = false;          // mark texture layers written this frame
  Vec3 eye{};                     // camera position in the world
  Vec3 sky{};                     // ambient colour from above
  Vec3 ground{};                  // ambient colour from below
  float environmentStrength = 0;  // share of the sky's environment light, at most 1; <= 0 off
  float lightScale = 1;           // multiplies every light's colour times intensity
  float exposure = 1;             // multiplies the final radiance
  float lightCutoff = 0.0001f;    // radiance where a light without a range ends; <= 0 unlimited
  float shadowDistance = 0;       // > 0: far end of the directional cascades; 0: fit the scene
  std::span<const SceneLight> lights{};  // at most 256 get slots, live lights first
  bool drawSky = false;
  Vec3 zenith{0.08f, 0.14f, 0.32f};
  Vec3 horizon{0.45f, 0.5f, 0.62f};
  Vec3 nadir{0.1f, 0.1f, 0.12f};
  float sunHalo = 0.5f;
  float sunDisc = 0.02f;          // angular radius of the sun's disc; <= 0 none
  float fogDensity = 0;           // per metre, >= 0
  float fogHeight = 0;
  float fogFalloff = 0;           // per metre above fogHeight, >= 0
  float fogMaximum = 1;           // 0..1
  WGPUTextureView occlusionMap = nullptr;      // occlusion (red), distance along the view (green)
  WGPUTextureView indirectMap = nullptr;       // bounce light (rgb), sky visibility (alpha)
  WGPUTextureView indirectGeometry = nullptr;  // octahedral normal, distance (blue), age
  float bounceStrength = 1;       // 0..1; 0 unless both indirect views are given
  WGPUTextureView surfaces = nullptr;          // world normal (rgb), distance (alpha)
  std::span<const PlacedProbeSet> probeVolumes{};
  float bakedOcclusion = 0.5f;    // 0..1
  WGPUTextureView lastScene = nullptr;         // last frame's exposed picture with mips
  float reflectStrength = 0;      // 0..1; 0 unless surfaces and lastScene are both given
  float reflectDistance = 6;      // >= 0.1
  float reflectThickness = 0.3f;  // >= 0.01
  uint32_t reflectSteps = 24;     // 4..64
  float hazeDensity = 0;          // per metre at hazeHeight, >= 0
  float hazeHeight = 0;
  float hazeFalloff = 0;          // >= 0
  float hazePhase = 0.5f;         // forward scattering, -0.95..0.95
  float volumeDistance = 24;      // >= 0.1
  float volumeStart = 0;          // >= 0
  uint32_t volumeSteps = 24;      // 1..128
};

// The view with prepare's clamps applied to its own fields (the ranges above; a NaN takes the
// lower end); the lights and other spans are passed through as they are.
ModelView clampedView(const ModelView& view);

} // namespace dorv
