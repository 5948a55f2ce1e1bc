#include "OffscreenPass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dorv/model/UploadRoutines.h"

namespace dorv::test {

bool drawOffscreen(GpuTestDevice& gpu, float depth,
                   const std::function<void(WGPURenderPassEncoder)>& draw, CapturedFrame& frame,
                   WGPUTextureFormat format) {
  return drawOffscreen(gpu, depth, draw, frame, kEdge, kEdge, format);
}

bool drawOffscreen(GpuTestDevice& gpu, float depth,
                   const std::function<void(WGPURenderPassEncoder)>& draw,
                   CapturedFrame& frame, uint32_t width, uint32_t height,
                   WGPUTextureFormat format) {
  const uint32_t pixelBytes = format == WGPUTextureFormat_RGBA16Float ? 8 : 4;
  const uint32_t row = (width * pixelBytes + 255) / 256 * 256;
  WGPUTextureDescriptor colorDesc{};
  colorDesc.usage = WGPUTextureUsage_RenderAttachment | WGPUTextureUsage_CopySrc;
  colorDesc.size = {width, height, 1};
  colorDesc.format = format;
  WGPUTexture color = wgpuDeviceCreateTexture(gpu.device, &colorDesc);
  WGPUTextureDescriptor depthDesc = colorDesc;
  depthDesc.usage = WGPUTextureUsage_RenderAttachment;
  depthDesc.format = WGPUTextureFormat_Depth32Float;
  WGPUTexture depthTexture = wgpuDeviceCreateTexture(gpu.device, &depthDesc);
  WGPUTextureView colorView = wgpuTextureCreateView(color, nullptr);
  WGPUTextureView depthView = wgpuTextureCreateView(depthTexture, nullptr);
  WGPUBufferDescriptor readbackDesc{};
  readbackDesc.usage = WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead;
  readbackDesc.size = uint64_t(row) * height;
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
  draw(pass);
  wgpuRenderPassEncoderEnd(pass);
  WGPUTexelCopyTextureInfo source{};
  source.texture = color;
  WGPUTexelCopyBufferInfo destination{};
  destination.buffer = readback;
  destination.layout.bytesPerRow = row;
  destination.layout.rowsPerImage = height;
  WGPUExtent3D extent{width, height, 1};
  wgpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &extent);
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(gpu.queue, 1, &commands);

  std::vector<uint8_t> padded;
  const bool ok = gpu.readBuffer(readback, readbackDesc.size, padded);
  if (ok) {
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(size_t(width) * height * pixelBytes);
    for (uint32_t y = 0; y < height; ++y) {
      std::memcpy(&frame.pixels[size_t(y) * width * pixelBytes], &padded[size_t(y) * row],
                  width * pixelBytes);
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

Vec4 halfPixel(const CapturedFrame& frame, uint32_t x, uint32_t y) {
  Vec4 out{};
  for (int c = 0; c < 4; ++c) {
    uint16_t bits;
    std::memcpy(&bits, &frame.pixels[(size_t{y} * frame.width + x) * 8 + c * 2], 2);
    out[c] = dorv::fromHalf(bits);
  }
  return out;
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

}  // namespace dorv::test
