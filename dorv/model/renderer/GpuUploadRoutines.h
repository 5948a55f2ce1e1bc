// The GPU writes that model upload and texture packing share: making a buffer, writing one
// texture level (RGBA8 texels or BC7 blocks), and building a GpuModel's two bind groups.
//
// The thread that owns the device only.
#pragma once

#include <cstdint>
#include <span>

#include "dorv/gpu/webgpu.h"

namespace dorv {

class ModelRenderer;
struct GpuModel;

// A buffer of `size` bytes rounded up to a multiple of 4, at least 4, with `usage` plus CopyDst;
// not mapped.
WGPUBuffer makeBuffer(WGPUDevice device, std::uint64_t size, WGPUBufferUsage usage);

// One queue write of an edge x edge level into mip `mip` of array layer `layer`: RGBA8 texels,
// 4 x edge bytes a row; into a BC7RGBAUnorm texture the level's blocks, the copy size rounded up
// to whole 4x4 blocks. Adds the byte count to *uploadedBytes when given.
void writeLevel(WGPUQueue queue, WGPUTexture texture, std::uint32_t layer, std::uint32_t mip,
                std::span<const std::uint8_t> bytes, std::uint32_t edge,
                std::uint64_t* uploadedBytes);

// Releases the model's model and pose bind groups, if any, and builds them again from its
// current textures and streams (BC7 textures are viewed in their BC7 formats).
void makeModelBindGroups(const ModelRenderer& renderer, GpuModel& model);

}  // namespace dorv
