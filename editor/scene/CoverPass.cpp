/*
 * Encodes one self-contained render pass into the caller's encoder; nothing is submitted here, so
 * the draw runs when the caller's command buffer does.
 */
#include "editor/scene/CoverPass.h"

#include "dorv/gpu/GpuRelease.h"

namespace editor {

void encodeCoverPass(WGPUCommandEncoder encoder, WGPUTextureView target, WGPURenderPipeline pipeline,
                     WGPUBindGroup group, const char* label) {
  WGPURenderPassColorAttachment colour{};
  colour.view = target;
  colour.depthSlice = WGPU_DEPTH_SLICE_UNDEFINED;
  colour.loadOp = WGPULoadOp_Clear;
  colour.storeOp = WGPUStoreOp_Store;
  colour.clearValue = {0, 0, 0, 0};
  WGPURenderPassDescriptor desc{};
  desc.label = dorv::label(label);
  desc.colorAttachmentCount = 1;
  desc.colorAttachments = &colour;
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &desc);
  wgpuRenderPassEncoderSetPipeline(pass, pipeline);
  wgpuRenderPassEncoderSetBindGroup(pass, 0, group, 0, nullptr);
  // Three vertices with no vertex buffer set: the vertex entry point has to derive the triangle's
  // corners from the vertex index.
  wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
  wgpuRenderPassEncoderEnd(pass);
  wgpuRenderPassEncoderRelease(pass);
}

}  // namespace editor
