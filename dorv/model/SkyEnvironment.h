// The sky environment's CPU side: the five sky vectors the environment cube is rendered from,
// the seven per-mip records of its prefilter pass, the sky colour in a direction (as
// environment.wgsl computes it) and the direction through a texel of a cube face.
//
// Pure functions: any thread, no allocation.
#pragma once

#include <cstdint>

#include "dorv/model/FrameRecords.h"

namespace dorv {

inline constexpr uint32_t kSkyEdge = 64;          // texels of each face of mip 0
inline constexpr uint32_t kSkyMips = 7;           // 64 down to 1 texel
inline constexpr uint32_t kSkyRecordStride = 256; // the records' spacing in the levels uniform

// What the sky environment is rendered from: the Frame's zenith, horizon (w the sun halo), nadir
// (w the sun disc's cosine, not read by the prefilter), sun (xyz toward it, w 1 with one) and
// sunColor. Compared bytewise to tell whether the cube must be rendered again.
struct SkyInputs {
  Vec4 zenith{};
  Vec4 horizon{};
  Vec4 nadir{};
  Vec4 sun{};
  Vec4 sunColor{};
  bool operator==(const SkyInputs&) const = default;
};
static_assert(sizeof(SkyInputs) == 80);

// One mip's record of the sky prefilter (the WGSL struct Sky, 96 bytes).
struct SkyRecord {
  SkyInputs sky;
  Vec4 level;  // roughness, size of this mip in texels, samples, 0
};
static_assert(sizeof(SkyRecord) == 96 && offsetof(SkyRecord, level) == 80);

// The sky vectors of a filled Frame.
SkyInputs skyInputs(const Frame& frame);

// Mip i's record: roughness i / 6, size 64 >> i, 1 sample for mip 0 and 128 for the others.
SkyRecord skyRecord(const SkyInputs& sky, uint32_t mip);

// The sky colour in the normalised direction d: above the horizon from horizon to zenith by
// sqrt(d.y), below it from horizon to nadir by smoothstep(0, 0.3, -d.y), plus with a sun
// sunColor x halo x max(d . sun, 0)^16 (the sun's disc is not part of it).
Vec3 skyColour(const SkyInputs& sky, const Vec3& d);

// The direction (not normalised) through face coordinates u, v in -1..1 (from the top left) of
// cube face `face` in WebGPU's order +x, -x, +y, -y, +z, -z.
Vec3 cubeFaceDirection(uint32_t face, float u, float v);

}  // namespace dorv
