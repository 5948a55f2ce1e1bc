// The model renderer's light step: Light records, shadow views, light clusters and mask channels
// with their uploads, the shadow map, and the shadow passes.
#include <algorithm>
#include <array>
#include <cstring>

#include "dorv/model/ShadowViews.h"
#include "dorv/model/renderer/ModelGpuObjects.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv {
namespace {

using namespace model_gpu;

}  // namespace

void ModelRenderer::updateLights(const ModelView& view, const Box& sceneBounds, Frame& frame) {
  const uint32_t count = lightSlots(view.lights, lightSlots_);
  const std::span<const uint32_t> slots(lightSlots_.data(), count);
  for (uint32_t slot = 0; slot < count; ++slot) {
    lightRecords_[slot] = makeLight(view.lights[slots[slot]], view);
  }
  lightCount_ = count;
  fillFrameLights(frame, view, slots);

  const ShadowSettings settings{options_.cascades, limits_.shadowMapSize, options_.reversedDepth};
  const std::span<Light> lights(lightRecords_.data(), count);
  shadowViewCount_ = fillShadowViews(frame, lights, slots, view, sceneBounds, settings);
  frame.shadowTexel[0] = 1.0f / float(limits_.shadowMapSize);
  frame.shadowTexel[1] = std::max(options_.shadowBlur, 1.0f);

  std::array<ClusterLight, Frame::kMaxLights> clustered;
  for (uint32_t slot = 0; slot < count; ++slot) clustered[slot] = clusterLight(lights[slot]);
  const ClusterView along = clusterViewOf(view.viewProjection, view.eye, options_.reversedDepth);
  lightClusters_->build(view.viewProjection, view.eye, along.direction, along.near, along.far,
                        {clustered.data(), count});
  const LightClusters::Grid grid = lightClusters_->grid();
  frame.clusterView = grid.view;
  frame.clusterGrid = grid.grid;

  if (options_.maskedShadows) {
    fillMaskChannels(frame, lights);
  } else {
    std::fill(std::begin(frame.shadowSlots), std::end(frame.shadowSlots), 0u);
    std::fill(std::begin(frame.maskLights), std::end(frame.maskLights), 0u);
  }

  if (count > 0) {
    wgpuQueueWriteBuffer(queue_, lights_, 0, lights.data(), lights.size_bytes());
    const uint32_t words = packClusterWords(lightClusters_->clusters(), count, clusterUpload_);
    wgpuQueueWriteBuffer(queue_, clusters_, 0, clusterUpload_.data(), words * sizeof(uint32_t));
  }
  if (shadowViewCount_ > 0) {
    std::array<uint8_t, Frame::kMaxShadowViews * ShadowView::kStride> matrices{};
    for (uint32_t v = 0; v < shadowViewCount_; ++v) {
      std::memcpy(matrices.data() + v * ShadowView::kStride, frame.shadowMatrices[v].data(),
                  sizeof(Mat4));
    }
    wgpuQueueWriteBuffer(queue_, shadowViewsUniform_, 0, matrices.data(),
                         shadowViewCount_ * ShadowView::kStride);
  }
  ensureShadowLayers(shadowViewCount_);
}

void ModelRenderer::ensureShadowLayers(uint32_t layers) {
  layers = std::clamp(layers, 1u, std::max(limits_.textureLayerLimit, 1u));
  if (shadowMaps_ && shadowLayerViews_.size() >= layers) return;
  for (WGPUTextureView& view : shadowLayerViews_) drop(view, wgpuTextureViewRelease);
  shadowLayerViews_.clear();
  drop(shadowMapsView_, wgpuTextureViewRelease);
  dropTexture(shadowMaps_);
  const uint32_t edge = limits_.shadowMapSize;
  shadowMaps_ = createTexture(device_, "model shadow maps", {edge, edge, layers}, kDepthFormat,
                              WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment |
                                  WGPUTextureUsage_CopySrc);
  shadowMapsView_ = createView(shadowMaps_, WGPUTextureViewDimension_2DArray);
  for (uint32_t layer = 0; layer < layers; ++layer) {
    shadowLayerViews_.push_back(
        createView(shadowMaps_, WGPUTextureViewDimension_2D, 0, 1, layer, 1));
  }
  if (frameGroup_) makeFrameBindGroups();
}

void ModelRenderer::drawShadows(WGPUCommandEncoder encoder, const ShadowTimestamps& timestamps) {
  const uint32_t views = std::min<uint32_t>(shadowViewCount_, uint32_t(shadowLayerViews_.size()));
  for (uint32_t v = 0; v < views; ++v) {
    WGPURenderPassDepthStencilAttachment depth{};
    depth.view = shadowLayerViews_[v];
    depth.depthLoadOp = WGPULoadOp_Clear;
    depth.depthStoreOp = WGPUStoreOp_Store;
    depth.depthClearValue = 1.0f;
    WGPURenderPassDescriptor desc{};
    desc.label = text("model shadow view");
    desc.depthStencilAttachment = &depth;
    WGPUPassTimestampWrites writes{};
    if (timestamps) {
      writes = timestamps(v);
      desc.timestampWrites = &writes;
    }
    WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &desc);
    const uint32_t offset = v * ShadowView::kStride;
    wgpuRenderPassEncoderSetBindGroup(pass, 0, shadowViewGroup_, 1, &offset);
    wgpuRenderPassEncoderSetBindGroup(pass, 1, drawsGroup_, 0, nullptr);
    drawShadowBatches(pass, v);
    wgpuRenderPassEncoderEnd(pass);
    wgpuRenderPassEncoderRelease(pass);
  }
}

}  // namespace dorv
