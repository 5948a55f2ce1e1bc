#include "dorv/model/renderer/GpuModel.h"

#include <algorithm>

#include "dorv/gpu/GpuRelease.h"

namespace dorv {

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
