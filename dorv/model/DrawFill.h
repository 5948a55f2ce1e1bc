// Parts of a draw record that need no device: its material (the neutral one for a part without
// one) and the baked irradiance found for its centre in the view's probe sets.
//
// Any thread, no allocation.
#pragma once

#include <cstdint>
#include <span>

#include "dorv/model/FrameRecords.h"
#include "dorv/model/ModelMaterial.h"
#include "dorv/model/ModelView.h"

namespace dorv {

// Writes baseColor, emissive, pbr and maps from the material, or from the neutral material
// (ModelMaterial{}) when it is null; a layer that is negative or not below the model's layer
// count becomes -1.
void fillDrawMaterial(Draw& draw, const ModelMaterial* material, uint32_t layerCount);

// The irradiance at a world point from the first probe set that answers for it, the point taken
// relative to each set's origin; entries without a set are passed over. False, out untouched,
// when none answers.
bool sampleProbeSets(std::span<const PlacedProbeSet> sets, const Vec3& point, ProbeCell& out);

// With a probe set answering for the centre: the draw's probe coefficients (rgb, w 0) and 1 added
// to surface.z. False, the draw untouched, otherwise.
bool fillDrawProbe(Draw& draw, std::span<const PlacedProbeSet> sets, const Vec3& centre);

} // namespace dorv
