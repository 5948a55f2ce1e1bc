// Reading a texture's mip back for model renderer tests: RGBA16Float texels as floats, or 32-bit
// float depth, layer after layer, row after row.
#pragma once

#include <cstdint>
#include <vector>

#include "GpuTestDevice.h"

namespace dorv::test {

// Copies `layers` layers from `firstLayer` of mip `mip` (edge x edge texels) into `values`:
// four floats a texel for RGBA16Float, one for Depth32Float. False with gpu.error set on failure.
bool readTexture(GpuTestDevice& gpu, WGPUTexture texture, uint32_t mip, uint32_t edge,
                 uint32_t firstLayer, uint32_t layers, std::vector<float>& values);

// Saves RGBA float texels (edge x edge, a layer after another, side by side) as an 8-bit PNG
// under PLIMB_CAPTURE_DIR, scaled by `scale` and clamped.
bool saveTexels(const char* name, const std::vector<float>& rgba, uint32_t edge, uint32_t layers,
                float scale = 1.0f);

}  // namespace dorv::test
