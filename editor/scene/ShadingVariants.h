// Which model shading variants a model needs, so that the model layer compiles only those. A
// variant is the renderer's scene variant number: bit 0 mirrored geometry, bit 1 single-sided,
// bit 2 blended.
#pragma once

#include <bitset>
#include <optional>

#include "dorv/gpu/webgpu.h"
#include "dorv/model/Model.h"

namespace editor {

using ShadingVariants = std::bitset<8>;

// For every node that shows a mesh (mirrored: its world matrix's upper 3 x 3 has a negative
// determinant) and every primitive of that mesh: the variant (mirrored, not double-sided,
// blended); a skinned primitive also needs the opposite mirroring.
ShadingVariants neededVariants(const dorv::Model& model);

// The variant a model shading pipeline (vertex "vertexMain", fragment "fragmentMain") is made
// for, read from its front face, cull mode and first target's blend; nothing for any other
// pipeline.
std::optional<int> shadingVariantOf(const WGPURenderPipelineDescriptor& desc);

}  // namespace editor
