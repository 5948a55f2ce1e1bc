// A test-side evaluation of the scene shader's formulas for one point of an untextured, opaque
// surface without lightmap, probes, screen-space inputs or shadows: hemisphere and sky light,
// the environment, every light of the list (as if each reached the point), exposure and the
// tone mapping. Written apart from the shader, from the formulas themselves.
#pragma once

#include <vector>

#include "dorv/model/FrameRecords.h"
#include "dorv/model/ModelMath.h"

namespace dorv::test {

struct ShadingPoint {
  Vec3 world{};
  Vec3 normal{0, 0, 1};      // unit, facing the eye's side
  Vec4 albedo{1, 1, 1, 1};   // vertex colour x base colour
  float roughness = 1;       // vertex x material
  float metalness = 0;
  Vec3 emissive{};
  Vec3 environment{};        // the environment cube's value along the reflected ray
};

// The exposed colour as the pass writes it before any sRGB encoding: tone mapped when
// `toneMap`, else kept within a half float.
Vec3 shadeReference(const Frame& frame, const std::vector<Light>& lights,
                    const ShadingPoint& point, bool toneMap);

// The Khronos PBR Neutral tone mapper.
Vec3 neutralReference(const Vec3& colour);

}  // namespace dorv::test
