#include "dorv/model/renderer/GpuUploadRoutines.h"

#include "dorv/model/renderer/GpuModel.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv {

namespace {

WGPUTextureView arrayView(WGPUTexture texture, WGPUTextureFormat format) {
  WGPUTextureViewDescriptor desc{};
  desc.format = format;
  desc.dimension = WGPUTextureViewDimension_2DArray;
  return wgpuTextureCreateView(texture, &desc);
}

WGPUBindGroupEntry bufferEntry(std::uint32_t binding, WGPUBuffer buffer) {
  WGPUBindGroupEntry entry{};
  entry.binding = binding;
  entry.buffer = buffer;
  entry.size = wgpuBufferGetSize(buffer);
  return entry;
}

WGPUBindGroupEntry viewEntry(std::uint32_t binding, WGPUTextureView view) {
  WGPUBindGroupEntry entry{};
  entry.binding = binding;
  entry.textureView = view;
  return entry;
}

}  // namespace

WGPUBuffer makeBuffer(WGPUDevice device, std::uint64_t size, WGPUBufferUsage usage) {
  WGPUBufferDescriptor desc{};
  desc.size = size < 4 ? 4 : (size + 3) / 4 * 4;
  desc.usage = usage | WGPUBufferUsage_CopyDst;
  return wgpuDeviceCreateBuffer(device, &desc);
}

void writeLevel(WGPUQueue queue, WGPUTexture texture, std::uint32_t layer, std::uint32_t mip,
                std::span<const std::uint8_t> bytes, std::uint32_t edge,
                std::uint64_t* uploadedBytes) {
  WGPUTexelCopyTextureInfo destination{};
  destination.texture = texture;
  destination.mipLevel = mip;
  destination.origin = {0, 0, layer};
  WGPUTexelCopyBufferLayout layout{};
  WGPUExtent3D size{edge, edge, 1};
  if (wgpuTextureGetFormat(texture) == WGPUTextureFormat_BC7RGBAUnorm) {
    const std::uint32_t blocks = (edge + 3) / 4;
    layout.bytesPerRow = blocks * 16;
    layout.rowsPerImage = blocks;
    size = {blocks * 4, blocks * 4, 1};
  } else {
    layout.bytesPerRow = edge * 4;
    layout.rowsPerImage = edge;
  }
  wgpuQueueWriteTexture(queue, &destination, bytes.data(), bytes.size(), &layout, &size);
  if (uploadedBytes) *uploadedBytes += bytes.size();
}

void makeModelBindGroups(const ModelRenderer& renderer, GpuModel& model) {
  if (model.modelBindGroup) wgpuBindGroupRelease(model.modelBindGroup);
  if (model.poseBindGroup) wgpuBindGroupRelease(model.poseBindGroup);
  const bool bc7 = wgpuTextureGetFormat(model.colorTexture) == WGPUTextureFormat_BC7RGBAUnorm;
  const WGPUTextureFormat srgb =
      bc7 ? WGPUTextureFormat_BC7RGBAUnormSrgb : WGPUTextureFormat_RGBA8UnormSrgb;
  const WGPUTextureFormat linear = bc7 ? WGPUTextureFormat_BC7RGBAUnorm
                                       : WGPUTextureFormat_RGBA8Unorm;
  WGPUTextureView colour = arrayView(model.colorTexture, srgb);
  WGPUTextureView data =
      arrayView(model.dataTexture ? model.dataTexture : model.colorTexture, linear);
  WGPUTextureView lightmap = model.lightmap ? wgpuTextureCreateView(model.lightmap, nullptr)
                                            : nullptr;
  WGPUBindGroupEntry sampler{};
  sampler.binding = 1;
  sampler.sampler = renderer.textureSampler();
  const WGPUBindGroupEntry modelEntries[] = {
      viewEntry(0, colour),
      sampler,
      viewEntry(3, data),
      bufferEntry(4, model.surface),
      bufferEntry(6, model.lightmapCoordinates ? model.lightmapCoordinates
                                               : renderer.storagePlaceholder()),
      viewEntry(7, lightmap ? lightmap : renderer.lightmapPlaceholderView())};
  WGPUBindGroupDescriptor desc{};
  desc.label = {"model", WGPU_STRLEN};
  desc.layout = renderer.modelLayout();
  desc.entryCount = std::size(modelEntries);
  desc.entries = modelEntries;
  model.modelBindGroup = wgpuDeviceCreateBindGroup(renderer.device(), &desc);
  wgpuTextureViewRelease(colour);
  wgpuTextureViewRelease(data);
  if (lightmap) wgpuTextureViewRelease(lightmap);

  const WGPUBindGroupEntry poseEntries[] = {
      bufferEntry(0, model.positions), bufferEntry(1, model.attributes),
      bufferEntry(2, model.skin), bufferEntry(3, model.surface),
      bufferEntry(4, model.morphDeltas)};
  desc.label = {"model pose", WGPU_STRLEN};
  desc.layout = renderer.poseStreamLayout();
  desc.entryCount = std::size(poseEntries);
  desc.entries = poseEntries;
  model.poseBindGroup = wgpuDeviceCreateBindGroup(renderer.device(), &desc);
}

}  // namespace dorv
