#include "dorv/model/renderer/GpuModel.h"

#include <algorithm>

namespace dorv {

namespace {

void dropBuffer(WGPUBuffer& buffer) {
  if (buffer) {
    wgpuBufferDestroy(buffer);
    wgpuBufferRelease(buffer);
  }
  buffer = nullptr;
}

void dropTexture(WGPUTexture& texture) {
  if (texture) {
    wgpuTextureDestroy(texture);
    wgpuTextureRelease(texture);
  }
  texture = nullptr;
}

}  // namespace

GpuModel::~GpuModel() {
  if (paint) std::erase(paint->users, this);
  for (WGPUBuffer* buffer : {&positions, &attributes, &indices, &skin, &surface, &morphDeltas,
                             &lightmapCoordinates}) {
    dropBuffer(*buffer);
  }
  for (WGPUTexture* texture : {&colorTexture, &dataTexture, &lightmap}) dropTexture(*texture);
  for (WGPUBindGroup group : {modelBindGroup, poseBindGroup}) {
    if (group) wgpuBindGroupRelease(group);
  }
}

}  // namespace dorv
