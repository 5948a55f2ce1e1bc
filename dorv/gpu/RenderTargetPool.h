// Transient render textures of one device, created by the renderer and handed to scenes in
// `RenderContext`. A scene takes textures with `take` and marks those it no longer needs; the
// renderer trims marked entries after every presented frame and after a trimming resize, and
// drops everything at device loss and at its own destruction.
//
// Thread: the owner's (renderer's) thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "dorv/gpu/webgpu.h"

namespace dorv {

class RenderTargetPool {
public:
  struct Entry {
    uint32_t width = 0, height = 0;
    WGPUTextureFormat format = WGPUTextureFormat_Undefined;
    WGPUTextureUsage usage = WGPUTextureUsage_None;
    WGPUTexture texture = nullptr;
    WGPUTextureView view = nullptr;
    bool releaseMark = false;
  };

  explicit RenderTargetPool(WGPUDevice device) : device_(device) {}
  RenderTargetPool(const RenderTargetPool&) = delete;
  RenderTargetPool& operator=(const RenderTargetPool&) = delete;
  ~RenderTargetPool() { releaseAll(); }

  // A new 2D single-mip texture of that description with its view, appended as an entry. The
  // reference is valid until the pool's list changes.
  Entry& take(uint32_t width, uint32_t height, WGPUTextureFormat format, WGPUTextureUsage usage);

  // Destroys and removes the marked entries; the others keep their order.
  void releaseMarked();
  // Destroys and removes every entry.
  void releaseAll();

  const std::vector<Entry>& entries() const { return entries_; }
  std::vector<Entry>& entries() { return entries_; }

private:
  static void destroy(Entry& entry);

  WGPUDevice device_;
  std::vector<Entry> entries_;
};

}  // namespace dorv
