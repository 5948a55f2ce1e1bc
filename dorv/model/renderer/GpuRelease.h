// Ending the GPU objects a model renderer or a GpuModel owns: buffers and textures are destroyed
// (their memory freed now) and released; the handle becomes null. Null handles are skipped.
#pragma once

#include "dorv/gpu/webgpu.h"

namespace dorv {

inline void dropBuffer(WGPUBuffer& buffer) {
  if (buffer) {
    wgpuBufferDestroy(buffer);
    wgpuBufferRelease(buffer);
  }
  buffer = nullptr;
}

inline void dropTexture(WGPUTexture& texture) {
  if (texture) {
    wgpuTextureDestroy(texture);
    wgpuTextureRelease(texture);
  }
  texture = nullptr;
}

}  // namespace dorv
