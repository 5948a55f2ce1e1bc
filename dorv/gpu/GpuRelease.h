// Labels for GPU objects, and ending the buffers and textures a renderer owns: they are destroyed
// (their memory freed now) and released, or only released; the handle becomes null. Null handles
// are skipped.
#pragma once

#include "dorv/gpu/webgpu.h"

namespace dorv {

// A label from a C string the driver reads up to its terminating zero.
inline WGPUStringView label(const char* text) { return {text, WGPU_STRLEN}; }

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

// Releases any other handle (a view, pipeline, bind group, ...) with its release function.
template <typename Handle>
void releaseHandle(Handle& handle, void (*release)(Handle)) {
  if (handle) release(handle);
  handle = nullptr;
}

// Lets go of a texture without destroying it, for one that a pass already encoded may still use.
inline void releaseTexture(WGPUTexture& texture) {
  if (texture) wgpuTextureRelease(texture);
  texture = nullptr;
}

}  // namespace dorv
