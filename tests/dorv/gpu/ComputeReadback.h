// Reads back GPU data that cannot be copied out directly, through a compute shader: storage
// streams without CopySrc, and texture levels (RGBA8 or BC7, decoded by the GPU) with textureLoad.
#pragma once

#include <cstdint>
#include <vector>

#include "GpuTestDevice.h"

namespace dorv::test {

// The first `bytes` (a multiple of 4) of a storage buffer; empty on failure.
std::vector<uint8_t> readStorage(GpuTestDevice& gpu, WGPUBuffer buffer, uint64_t bytes);

// One level of one layer as tightly packed RGBA8 rows, read through a view of `viewFormat`.
std::vector<uint8_t> readLevel(GpuTestDevice& gpu, WGPUTexture texture,
                               WGPUTextureFormat viewFormat, uint32_t level, uint32_t layer);

// One level of one layer of an sRGB texture as its stored (encoded) RGBA8 rows, for a texture that
// cannot be copied out.
std::vector<uint8_t> readSrgbLevel(GpuTestDevice& gpu, WGPUTexture texture, uint32_t level,
                                   uint32_t layer);

}  // namespace dorv::test
