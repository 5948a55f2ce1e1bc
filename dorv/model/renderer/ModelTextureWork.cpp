#include "dorv/model/renderer/ModelTextureWork.h"

#include <algorithm>
#include <utility>

#include "dorv/model/UploadRoutines.h"
#include "dorv/model/renderer/GpuModel.h"
#include "dorv/gpu/GpuRelease.h"
#include "dorv/model/renderer/GpuUploadRoutines.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv {

namespace {

WGPUTexture createBc7Texture(WGPUDevice device, const GpuModel& model) {
  const WGPUTextureFormat srgb = WGPUTextureFormat_BC7RGBAUnormSrgb;
  WGPUTextureDescriptor desc{};
  desc.label = {"model BC7 texture", WGPU_STRLEN};
  desc.usage = WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding;
  desc.size = {model.textureEdge, model.textureEdge, model.textureLayers};
  desc.format = WGPUTextureFormat_BC7RGBAUnorm;
  desc.mipLevelCount = model.mipCount;
  desc.viewFormatCount = 1;
  desc.viewFormats = &srgb;
  return wgpuDeviceCreateTexture(device, &desc);
}

// A one-level, one-layer 2D-array view.
WGPUTextureView levelView(WGPUTexture texture, std::uint32_t level, std::uint32_t layer) {
  WGPUTextureViewDescriptor desc{};
  desc.format = WGPUTextureFormat_RGBA8Unorm;
  desc.dimension = WGPUTextureViewDimension_2DArray;
  desc.baseMipLevel = level;
  desc.mipLevelCount = 1;
  desc.baseArrayLayer = layer;
  desc.arrayLayerCount = 1;
  return wgpuTextureCreateView(texture, &desc);
}

// Replaces `held` by `texture`, taking a reference to it and releasing the old one.
void replaceTexture(WGPUTexture& held, WGPUTexture texture) {
  if (texture) wgpuTextureAddRef(texture);
  if (held) wgpuTextureRelease(held);
  held = texture;
}

}  // namespace

ModelTextureWork::ModelTextureWork(const ModelRenderer& renderer)
    : renderer_(renderer),
      packer_(&renderer, [this](PackingSlot& slot, TexturePacking& packing) {
        finishPacking(slot, packing);
      }) {}

ModelTextureWork::~ModelTextureWork() {
  for (ModelMipJob& job : mipQueue_) wgpuTextureRelease(job.texture);
  for (auto& [edge, texture] : scratch_) dropTexture(texture);
}

// Every level of the model's layers is packed: the BC7 textures replace the RGBA8 ones of every
// model sharing them (the first user's description holds for all).
void ModelTextureWork::finishPacking(PackingSlot& slot, TexturePacking& packing) {
  auto& paint = static_cast<GpuModel::Paint&>(slot);
  if (paint.users.empty()) return;
  const GpuModel& first = *paint.users.front();
  WGPUTexture colour = createBc7Texture(renderer_.device(), first);
  WGPUTexture data = first.dataTexture ? createBc7Texture(renderer_.device(), first) : nullptr;
  for (const PackingJob& job : packing.jobs) {
    WGPUTexture target = job.texture == 1 ? data : colour;
    if (target) {
      writeLevel(renderer_.queue(), target, job.layer, job.level, job.blocks, job.edge, nullptr);
    }
  }
  for (GpuModel* user : paint.users) {
    replaceTexture(user->colorTexture, colour);
    replaceTexture(user->dataTexture, data);
    makeModelBindGroups(renderer_, *user);
  }
  wgpuTextureRelease(colour);
  if (data) wgpuTextureRelease(data);
}

void ModelTextureWork::queueMips(ModelMipJob job) {
  wgpuTextureAddRef(job.texture);
  mipQueue_.push_back(std::move(job));
}

WGPUTexture ModelTextureWork::scratchTexture(std::uint32_t edge) {
  WGPUTexture& texture = scratch_[edge];
  if (!texture) {
    WGPUTextureDescriptor desc{};
    desc.label = {"model mip scratch", WGPU_STRLEN};
    desc.usage = WGPUTextureUsage_CopySrc | WGPUTextureUsage_TextureBinding |
                 WGPUTextureUsage_StorageBinding;
    desc.size = {edge, edge, 1};
    desc.format = WGPUTextureFormat_RGBA8Unorm;
    desc.mipLevelCount = mipCountOf(edge);
    texture = wgpuDeviceCreateTexture(renderer_.device(), &desc);
  }
  return texture;
}

void ModelTextureWork::updatePaintedLayers() {
  const ModelPipelines& pipelines = renderer_.pipelines();
  if (mipQueue_.empty() ||
      std::any_of(pipelines.halve.begin(), pipelines.halve.end(),
                  [](WGPUComputePipeline p) { return p == nullptr; })) {
    return;
  }
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(renderer_.device(), nullptr);
  std::vector<WGPUTextureView> views;
  std::vector<WGPUBindGroup> groups;
  for (const ModelMipJob& job : mipQueue_) {
    if (job.owner.expired()) continue;
    WGPUTexture scratch = scratchTexture(job.edge);
    const std::uint32_t levels = std::min(mipCountOf(job.edge), job.mips);
    if (levels < 2) continue;
    WGPUComputePassEncoder pass = wgpuCommandEncoderBeginComputePass(encoder, nullptr);
    wgpuComputePassEncoderSetPipeline(pass,
                                      pipelines.halve[job.colour ? (job.coverage ? 2 : 1) : 0]);
    for (std::uint32_t i = 1; i < levels; ++i) {
      WGPUTextureView larger =
          i == 1 ? levelView(job.texture, 0, job.layer) : levelView(scratch, i - 1, 0);
      WGPUTextureView smaller = levelView(scratch, i, 0);
      WGPUBindGroupEntry entries[2]{};
      entries[0].binding = 0;
      entries[0].textureView = larger;
      entries[1].binding = 1;
      entries[1].textureView = smaller;
      WGPUBindGroupDescriptor desc{};
      desc.layout = renderer_.mipLayout();
      desc.entryCount = 2;
      desc.entries = entries;
      WGPUBindGroup group = wgpuDeviceCreateBindGroup(renderer_.device(), &desc);
      wgpuComputePassEncoderSetBindGroup(pass, 0, group, 0, nullptr);
      const std::uint32_t size = job.edge >> i;
      const std::uint32_t n = size < 2 ? 1 : (size + 7) / 8;
      wgpuComputePassEncoderDispatchWorkgroups(pass, n, n, 1);
      views.push_back(larger);
      views.push_back(smaller);
      groups.push_back(group);
    }
    wgpuComputePassEncoderEnd(pass);
    wgpuComputePassEncoderRelease(pass);
    for (std::uint32_t i = 1; i < levels; ++i) {
      WGPUTexelCopyTextureInfo from{};
      from.texture = scratch;
      from.mipLevel = i;
      WGPUTexelCopyTextureInfo to{};
      to.texture = job.texture;
      to.mipLevel = i;
      to.origin = {0, 0, job.layer};
      const std::uint32_t size = std::max(job.edge >> i, 1u);
      const WGPUExtent3D extent{size, size, 1};
      wgpuCommandEncoderCopyTextureToTexture(encoder, &from, &to, &extent);
    }
  }
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  WGPUQueue queue = renderer_.queue();
  wgpuQueueSubmit(queue, 1, &commands);
  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);
  for (WGPUTextureView view : views) wgpuTextureViewRelease(view);
  for (WGPUBindGroup group : groups) wgpuBindGroupRelease(group);
  for (ModelMipJob& job : mipQueue_) wgpuTextureRelease(job.texture);
  mipQueue_.clear();
}

}  // namespace dorv
