#include "dorv/gpu/RenderTargetPool.h"

#include <algorithm>

namespace dorv {

RenderTargetPool::Entry& RenderTargetPool::take(uint32_t width, uint32_t height,
                                                WGPUTextureFormat format, WGPUTextureUsage usage) {
  WGPUTextureDescriptor desc{};
  desc.usage = usage;
  desc.size = {width, height, 1};
  desc.format = format;
  Entry entry{width, height, format, usage};
  entry.texture = wgpuDeviceCreateTexture(device_, &desc);
  entry.view = wgpuTextureCreateView(entry.texture, nullptr);
  entries_.push_back(entry);
  return entries_.back();
}

void RenderTargetPool::destroy(Entry& entry) {
  if (entry.view) wgpuTextureViewRelease(entry.view);
  if (entry.texture) {
    wgpuTextureDestroy(entry.texture);
    wgpuTextureRelease(entry.texture);
  }
  entry.view = nullptr;
  entry.texture = nullptr;
}

void RenderTargetPool::releaseMarked() {
  for (Entry& entry : entries_) {
    if (entry.releaseMark) destroy(entry);
  }
  std::erase_if(entries_, [](const Entry& entry) { return entry.releaseMark; });
}

void RenderTargetPool::releaseAll() {
  for (Entry& entry : entries_) destroy(entry);
  entries_.clear();
}

}  // namespace dorv
