// The sky pass drawn on the software Vulkan driver: the sky colours seen through the inverse
// view-projection, at the far depth of either depth direction, and hidden behind nearer depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "CapturePng.h"
#include "ModelRendererGpu.h"
#include "dorv/model/FrameRecords.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv::test {
namespace {

using ModelSkyPass = ModelRendererGpuTest;

constexpr uint32_t kEdge = 64;

// Draws the sky pipeline into a kEdge square RGBA8UnormSrgb target whose depth is cleared to
// `depth`; the colour is cleared to black.
bool drawSky(GpuTestDevice& gpu, const ModelRenderer& renderer, float depth,
             CapturedFrame& frame) {
  WGPUTextureDescriptor colorDesc{};
  colorDesc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
  colorDesc.size = {kEdge, kEdge, 1};
  colorDesc.format = WGPUTextureFormat_RGBA8UnormSrgb;
  WGPUTexture color = wgpuDeviceCreateTexture(gpu.device, &colorDesc);
  WGPUTextureDescriptor depthDesc = colorDesc;
  depthDesc.usage = WGPUTextureUsage_RenderAttachment;
  depthDesc.format = WGPUTextureFormat_Depth32Float;
  WGPUTexture depthTexture = wgpuDeviceCreateTexture(gpu.device, &depthDesc);
  WGPUTextureView colorView = wgpuTextureCreateView(color, nullptr);
  WGPUTextureView depthView = wgpuTextureCreateView(depthTexture, nullptr);
  WGPUBufferDescriptor readbackDesc{};
  readbackDesc.usage = WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead;
  readbackDesc.size = 256 * kEdge;
  WGPUBuffer readback = wgpuDeviceCreateBuffer(gpu.device, &readbackDesc);

  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  WGPURenderPassColorAttachment colorAttachment{};
  colorAttachment.view = colorView;
  colorAttachment.loadOp = WGPULoadOp_Clear;
  colorAttachment.storeOp = WGPUStoreOp_Store;
  colorAttachment.clearValue = {0.0, 0.0, 0.0, 1.0};
  WGPURenderPassDepthStencilAttachment depthAttachment{};
  depthAttachment.view = depthView;
  depthAttachment.depthLoadOp = WGPULoadOp_Clear;
  depthAttachment.depthStoreOp = WGPUStoreOp_Discard;
  depthAttachment.depthClearValue = depth;
  WGPURenderPassDescriptor passDesc{};
  passDesc.colorAttachmentCount = 1;
  passDesc.colorAttachments = &colorAttachment;
  passDesc.depthStencilAttachment = &depthAttachment;
  WGPURenderPassEncoder pass = wgpuCommandEncoderBeginRenderPass(encoder, &passDesc);
  wgpuRenderPassEncoderSetPipeline(pass, renderer.pipelines().render[ModelPipelines::kSky]);
  wgpuRenderPassEncoderSetBindGroup(pass, 0, renderer.frameBindGroup(), 0, nullptr);
  wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
  wgpuRenderPassEncoderEnd(pass);
  WGPUTexelCopyTextureInfo source{};
  source.texture = color;
  WGPUTexelCopyBufferInfo destination{};
  destination.buffer = readback;
  destination.layout.bytesPerRow = 256;
  destination.layout.rowsPerImage = kEdge;
  WGPUExtent3D extent{kEdge, kEdge, 1};
  wgpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &extent);
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(gpu.queue, 1, &commands);

  std::vector<uint8_t> padded;
  const bool ok = gpu.readBuffer(readback, readbackDesc.size, padded);
  if (ok) {
    frame.width = frame.height = kEdge;
    frame.pixels.resize(kEdge * kEdge * 4);
    for (uint32_t y = 0; y < kEdge; ++y) {
      std::memcpy(&frame.pixels[y * kEdge * 4], &padded[y * 256], kEdge * 4);
    }
  }
  wgpuCommandBufferRelease(commands);
  wgpuRenderPassEncoderRelease(pass);
  wgpuCommandEncoderRelease(encoder);
  wgpuBufferRelease(readback);
  wgpuTextureViewRelease(depthView);
  wgpuTextureViewRelease(colorView);
  wgpuTextureRelease(depthTexture);
  wgpuTextureRelease(color);
  return ok;
}

uint8_t srgb8(float linear) {
  const float c = linear <= 0.0031308f ? 12.92f * linear
                                       : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
  return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

void expectColor(const CapturedFrame& frame, uint32_t x, uint32_t y, const Vec4& linear) {
  const Rgba8 got = frame.at(x, y);
  EXPECT_NEAR(got.r, srgb8(linear[0]), 2) << x << "," << y;
  EXPECT_NEAR(got.g, srgb8(linear[1]), 2) << x << "," << y;
  EXPECT_NEAR(got.b, srgb8(linear[2]), 2) << x << "," << y;
}

TEST_F(ModelSkyPass, DrawsTheSkyAtTheFarDepth) {
  struct Case {
    const char* name;
    bool reversedDepth;
    float clearDepth;
    bool visible;
  };
  const Case cases[] = {
      {"model-sky-reversed", true, 0.0f, true},
      {"model-sky-forward", false, 1.0f, true},
      {"model-sky-behind-reversed", true, 0.5f, false},
      {"model-sky-behind-forward", false, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelRendererOptions options;
    options.reversedDepth = c.reversedDepth;
    options.linearOutput = true;  // no tone mapping: the target gets the sky colours as they are
    ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, options);
    ASSERT_NE(renderer.pipelines().render[ModelPipelines::kSky], nullptr);

    // Eye at the origin; the inverse view-projection drops depth, so the screen's points are
    // the directions (x, y, 0) whichever the far depth.
    Frame record{};
    record.inverseViewProjection[0] = record.inverseViewProjection[5] = 1.0f;
    record.inverseViewProjection[15] = 1.0f;
    record.eye[3] = 1.0f;  // exposure
    const Vec4 zenith{0.1f, 0.3f, 0.8f, 0.0f};
    const Vec4 horizon{0.7f, 0.6f, 0.5f, 0.0f};
    const Vec4 nadir{0.2f, 0.1f, 0.05f, 0.0f};
    record.zenith = zenith;
    record.horizon = horizon;
    record.nadir = nadir;
    record.nadir[3] = 2.0f;  // no sun disc
    wgpuQueueWriteBuffer(gpu_->queue, renderer.frameBuffer(), 0, &record, sizeof(record));

    CapturedFrame frame;
    ASSERT_TRUE(drawSky(*gpu_, renderer, c.clearDepth, frame)) << gpu_->error;
    EXPECT_TRUE(saveCapture(c.name, frame));
    if (c.visible) {
      expectColor(frame, kEdge / 2, 0, zenith);          // straight up
      expectColor(frame, 0, kEdge / 2, horizon);         // level, to the left
      expectColor(frame, kEdge / 2, kEdge - 1, nadir);   // straight down
    } else {
      const Vec4 black{0, 0, 0, 0};
      expectColor(frame, kEdge / 2, 0, black);
      expectColor(frame, kEdge / 2, kEdge - 1, black);
    }
  }
  EXPECT_EQ(validationErrors(), "");
}

}  // namespace
}  // namespace dorv::test
