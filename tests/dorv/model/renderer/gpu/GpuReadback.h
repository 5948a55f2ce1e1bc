// Reading a buffer region or a depth layer back from the device, for model renderer tests.
#pragma once

#include <cstdint>
#include <vector>

#include "GpuTestDevice.h"

namespace dorv::test {

// Copies `size` bytes of `buffer` from `offset` and reads them; false on failure.
bool readBufferRegion(GpuTestDevice& gpu, WGPUBuffer buffer, uint64_t offset, uint64_t size,
                      std::vector<uint8_t>& bytes);

// Reads one layer of a Depth32Float texture array as floats, row after row.
bool readDepthLayer(GpuTestDevice& gpu, WGPUTexture texture, uint32_t edge, uint32_t layer,
                    std::vector<float>& depths);

}  // namespace dorv::test
