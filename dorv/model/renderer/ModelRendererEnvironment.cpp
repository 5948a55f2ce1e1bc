// The model renderer's sky environment cube and reflection probes: the prefilter passes and the
// slots of the reflection cube array.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "dorv/model/renderer/ModelGpuObjects.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv {
namespace {

using namespace model_gpu;

constexpr uint64_t kLevelStride = 256;  // a probe Level record per 256 bytes
constexpr uint32_t kWorkgroup = 8;

uint32_t groups(uint32_t size) { return (size + kWorkgroup - 1) / kWorkgroup; }

// A probe level: roughness, size of this mip, samples, the source cube's edge.
struct Level {
  float value[4];
};
static_assert(sizeof(Level) == 16);

// Runs `encode` in one compute pass of a new command buffer and submits it.
template <typename Encode>
void submitComputePass(WGPUDevice device, WGPUQueue queue, const char* label, Encode&& encode) {
  WGPUCommandEncoderDescriptor encoderDesc{};
  encoderDesc.label = text(label);
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(device, &encoderDesc);
  WGPUComputePassDescriptor passDesc{};
  passDesc.label = text(label);
  WGPUComputePassEncoder pass = wgpuCommandEncoderBeginComputePass(encoder, &passDesc);
  encode(pass);
  wgpuComputePassEncoderEnd(pass);
  wgpuComputePassEncoderRelease(pass);
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(queue, 1, &commands);
  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);
}

}  // namespace

bool ModelRenderer::updateSkyEnvironment() {
  if (!pipelines_.skyPrefilter) return false;
  std::array<uint8_t, kSkyMips * kSkyRecordStride> records{};
  for (uint32_t mip = 0; mip < kSkyMips; ++mip) {
    const SkyRecord record = skyRecord(sky_, mip);
    std::memcpy(records.data() + mip * kSkyRecordStride, &record, sizeof(record));
  }
  wgpuQueueWriteBuffer(queue_, skyLevels_, 0, records.data(), records.size());
  submitComputePass(device_, queue_, "model sky environment", [&](WGPUComputePassEncoder pass) {
    wgpuComputePassEncoderSetPipeline(pass, pipelines_.skyPrefilter);
    for (uint32_t mip = 0; mip < kSkyMips; ++mip) {
      wgpuComputePassEncoderSetBindGroup(pass, 0, skyGroups_[mip], 0, nullptr);
      const uint32_t n = groups(kSkyEdge >> mip);
      wgpuComputePassEncoderDispatchWorkgroups(pass, n, n, 6);
    }
  });
  return true;
}

void ModelRenderer::updateReflectionProbes(const ModelView& view) {
  reflections_.update(
      view.probeVolumes, frameCount_, [&](uint32_t count) { ensureReflectionSlots(count); },
      [&](uint32_t slot, const ReflectionProbe& probe) {
        return captureReflectionProbe(slot, probe);
      });
}

void ModelRenderer::ensureReflectionSlots(uint32_t count) {
  count = std::clamp(count, 1u, std::max(limits_.textureLayerLimit / 6, 1u));
  if (reflectionCubes_ && reflectionSlots_ >= count) return;
  drop(reflectionCubesView_, wgpuTextureViewRelease);
  dropTexture(reflectionCubes_);
  const uint32_t edge = limits_.reflectionSize;
  reflectionCubes_ = createTexture(
      device_, "model reflection cubes", {edge, edge, 6 * count}, WGPUTextureFormat_RGBA16Float,
      WGPUTextureUsage_TextureBinding | WGPUTextureUsage_StorageBinding | WGPUTextureUsage_CopySrc,
      limits_.probeMips);
  reflectionCubesView_ = createView(reflectionCubes_, WGPUTextureViewDimension_CubeArray);
  reflectionSlots_ = count;
  reflections_.reset(count);
  if (frameGroup_) makeFrameBindGroups();
}

bool ModelRenderer::captureReflectionProbe(uint32_t slot, const ReflectionProbe& probe) {
  if (!pipelines_.probeDownsample || !pipelines_.probePrefilter) return false;
  const uint32_t edge = probe.edge;
  if (edge == 0 || slot >= reflectionSlots_ || edge > limits_.edgeLimit2D ||
      probe.radiance.size() < uint64_t{edge} * edge * 6 * 4) {
    return false;
  }

  // The source cube with its own mip chain, radiance in mip 0.
  const uint32_t sourceMips = uint32_t(std::bit_width(edge));  // floor(log2(edge)) + 1
  WGPUTexture source = createTexture(
      device_, "model probe source", {edge, edge, 6}, WGPUTextureFormat_RGBA16Float,
      WGPUTextureUsage_CopyDst | WGPUTextureUsage_TextureBinding |
          WGPUTextureUsage_StorageBinding,
      sourceMips);
  WGPUTexelCopyTextureInfo destination{};
  destination.texture = source;
  WGPUTexelCopyBufferLayout layout{};
  layout.bytesPerRow = edge * 8;
  layout.rowsPerImage = edge;
  const WGPUExtent3D size{edge, edge, 6};
  wgpuQueueWriteTexture(queue_, &destination, probe.radiance.data(),
                        uint64_t{edge} * edge * 6 * 8, &layout, &size);

  const uint32_t mips = limits_.probeMips;
  std::vector<uint8_t> levels(mips * kLevelStride);
  for (uint32_t mip = 0; mip < mips; ++mip) {
    const Level level{{float(mip) / float(std::max(mips - 1, 1u)),
                       float(limits_.reflectionSize >> mip), mip == 0 ? 1.0f : 64.0f,
                       float(edge)}};
    std::memcpy(levels.data() + mip * kLevelStride, &level, sizeof(level));
  }
  WGPUBuffer levelBuffer =
      createBuffer(device_, "model probe levels", levels.size(), WGPUBufferUsage_Uniform);
  wgpuQueueWriteBuffer(queue_, levelBuffer, 0, levels.data(), levels.size());

  std::vector<WGPUTextureView> views;
  std::vector<WGPUBindGroup> bindGroups;
  const auto view = [&](WGPUTexture texture, WGPUTextureViewDimension dimension, uint32_t mip,
                        uint32_t mipCount, uint32_t firstLayer, uint32_t layers) {
    views.push_back(createView(texture, dimension, mip, mipCount, firstLayer, layers));
    return views.back();
  };
  for (uint32_t mip = 1; mip < sourceMips; ++mip) {
    bindGroups.push_back(createGroup(
        device_, "model probe downsample", probeDownsampleLayout_,
        {textureBinding(4, view(source, WGPUTextureViewDimension_2DArray, mip - 1, 1, 0, 6)),
         textureBinding(5, view(source, WGPUTextureViewDimension_2DArray, mip, 1, 0, 6))}));
  }
  WGPUTextureView sourceCube = view(source, WGPUTextureViewDimension_Cube, 0,
                                    WGPU_MIP_LEVEL_COUNT_UNDEFINED, 0, 6);
  for (uint32_t mip = 0; mip < mips; ++mip) {
    WGPUTextureView target =
        view(reflectionCubes_, WGPUTextureViewDimension_2DArray, mip, 1, 6 * slot, 6);
    bindGroups.push_back(createGroup(
        device_, "model probe prefilter", probePrefilterLayout_,
        {bufferBinding(0, levelBuffer, sizeof(Level), mip * kLevelStride),
         textureBinding(1, sourceCube), samplerBinding(2, probeSampler_),
         textureBinding(3, target)}));
  }

  submitComputePass(device_, queue_, "model probe capture", [&](WGPUComputePassEncoder pass) {
    wgpuComputePassEncoderSetPipeline(pass, pipelines_.probeDownsample);
    for (uint32_t mip = 1; mip < sourceMips; ++mip) {
      wgpuComputePassEncoderSetBindGroup(pass, 0, bindGroups[mip - 1], 0, nullptr);
      const uint32_t n = groups(edge >> mip);
      wgpuComputePassEncoderDispatchWorkgroups(pass, n, n, 6);
    }
    wgpuComputePassEncoderSetPipeline(pass, pipelines_.probePrefilter);
    for (uint32_t mip = 0; mip < mips; ++mip) {
      wgpuComputePassEncoderSetBindGroup(pass, 0, bindGroups[sourceMips - 1 + mip], 0, nullptr);
      const uint32_t n = groups(limits_.reflectionSize >> mip);
      wgpuComputePassEncoderDispatchWorkgroups(pass, n, n, 6);
    }
  });

  for (WGPUBindGroup& group : bindGroups) drop(group, wgpuBindGroupRelease);
  for (WGPUTextureView& item : views) drop(item, wgpuTextureViewRelease);
  dropBuffer(levelBuffer);
  dropTexture(source);
  return true;
}

}  // namespace dorv
