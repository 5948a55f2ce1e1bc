// The small WebGPU helpers the model renderer's source files share: layout entries, object
// creation with labels, bindings and releasing (buffers and textures through dorv/gpu/GpuRelease.h).
// Internal to the model renderer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "dorv/gpu/webgpu.h"
#include "dorv/model/FrameRecords.h"
#include "dorv/gpu/GpuRelease.h"

namespace dorv::model_gpu {

inline constexpr WGPUShaderStage kVertex = WGPUShaderStage_Vertex;
inline constexpr WGPUShaderStage kFragment = WGPUShaderStage_Fragment;
inline constexpr WGPUShaderStage kCompute = WGPUShaderStage_Compute;

inline constexpr uint64_t kShadowViewsSize = Frame::kMaxShadowViews * ShadowView::kStride;
inline constexpr uint64_t kClustersSize = uint64_t{kClusterCount} * kClusterMaxWords * 4;
inline constexpr uint64_t kLightsSize = Frame::kMaxLights * sizeof(Light);
inline constexpr WGPUTextureFormat kDepthFormat = WGPUTextureFormat_Depth32Float;

inline WGPUStringView text(std::string_view value) { return {value.data(), value.size()}; }

inline WGPUBindGroupLayoutEntry bufferEntry(uint32_t binding, WGPUShaderStage visibility,
                                            WGPUBufferBindingType type, uint64_t minSize = 0,
                                            bool dynamic = false) {
  WGPUBindGroupLayoutEntry entry{};
  entry.binding = binding;
  entry.visibility = visibility;
  entry.buffer.type = type;
  entry.buffer.minBindingSize = minSize;
  entry.buffer.hasDynamicOffset = dynamic;
  return entry;
}

inline WGPUBindGroupLayoutEntry textureEntry(uint32_t binding, WGPUShaderStage visibility,
                                             WGPUTextureSampleType type,
                                             WGPUTextureViewDimension dimension) {
  WGPUBindGroupLayoutEntry entry{};
  entry.binding = binding;
  entry.visibility = visibility;
  entry.texture.sampleType = type;
  entry.texture.viewDimension = dimension;
  return entry;
}

inline WGPUBindGroupLayoutEntry samplerEntry(uint32_t binding, WGPUShaderStage visibility,
                                             WGPUSamplerBindingType type) {
  WGPUBindGroupLayoutEntry entry{};
  entry.binding = binding;
  entry.visibility = visibility;
  entry.sampler.type = type;
  return entry;
}

inline WGPUBindGroupLayoutEntry storageTextureEntry(uint32_t binding, WGPUTextureFormat format) {
  WGPUBindGroupLayoutEntry entry{};
  entry.binding = binding;
  entry.visibility = kCompute;
  entry.storageTexture.access = WGPUStorageTextureAccess_WriteOnly;
  entry.storageTexture.format = format;
  entry.storageTexture.viewDimension = WGPUTextureViewDimension_2DArray;
  return entry;
}

inline WGPUBindGroupLayout createLayout(WGPUDevice device, const char* label,
                                        std::initializer_list<WGPUBindGroupLayoutEntry> entries) {
  WGPUBindGroupLayoutDescriptor desc{};
  desc.label = text(label);
  desc.entryCount = entries.size();
  desc.entries = entries.begin();
  return wgpuDeviceCreateBindGroupLayout(device, &desc);
}

inline WGPUBuffer createBuffer(WGPUDevice device, const char* label, uint64_t size,
                               WGPUBufferUsage usage) {
  WGPUBufferDescriptor desc{};
  desc.label = text(label);
  desc.size = size < 4 ? 4 : size;
  desc.usage = usage | WGPUBufferUsage_CopyDst;
  return wgpuDeviceCreateBuffer(device, &desc);
}

inline WGPUTexture createTexture(WGPUDevice device, const char* label, WGPUExtent3D size,
                                 WGPUTextureFormat format, WGPUTextureUsage usage,
                                 uint32_t mips = 1) {
  WGPUTextureDescriptor desc{};
  desc.label = text(label);
  desc.size = size;
  desc.format = format;
  desc.usage = usage;
  desc.mipLevelCount = mips;
  return wgpuDeviceCreateTexture(device, &desc);
}

inline WGPUTextureView createView(WGPUTexture texture, WGPUTextureViewDimension dimension,
                                  uint32_t baseMip = 0,
                                  uint32_t mipCount = WGPU_MIP_LEVEL_COUNT_UNDEFINED,
                                  uint32_t baseLayer = 0,
                                  uint32_t layerCount = WGPU_ARRAY_LAYER_COUNT_UNDEFINED) {
  WGPUTextureViewDescriptor desc{};
  desc.dimension = dimension;
  desc.baseMipLevel = baseMip;
  desc.mipLevelCount = mipCount;
  desc.baseArrayLayer = baseLayer;
  desc.arrayLayerCount = layerCount;
  return wgpuTextureCreateView(texture, &desc);
}

inline WGPUBindGroupEntry bufferBinding(uint32_t binding, WGPUBuffer buffer, uint64_t size,
                                        uint64_t offset = 0) {
  WGPUBindGroupEntry entry{};
  entry.binding = binding;
  entry.buffer = buffer;
  entry.offset = offset;
  entry.size = size;
  return entry;
}

inline WGPUBindGroupEntry textureBinding(uint32_t binding, WGPUTextureView view) {
  WGPUBindGroupEntry entry{};
  entry.binding = binding;
  entry.textureView = view;
  return entry;
}

inline WGPUBindGroupEntry samplerBinding(uint32_t binding, WGPUSampler sampler) {
  WGPUBindGroupEntry entry{};
  entry.binding = binding;
  entry.sampler = sampler;
  return entry;
}

inline WGPUBindGroup createGroup(WGPUDevice device, const char* label, WGPUBindGroupLayout layout,
                                 std::initializer_list<WGPUBindGroupEntry> entries) {
  WGPUBindGroupDescriptor desc{};
  desc.label = text(label);
  desc.layout = layout;
  desc.entryCount = entries.size();
  desc.entries = entries.begin();
  return wgpuDeviceCreateBindGroup(device, &desc);
}

template <typename Object, typename Release>
inline void drop(Object& object, Release release) {
  if (object) release(object);
  object = nullptr;
}

}  // namespace dorv::model_gpu
