#include "GpuReadback.h"

#include <cstring>

namespace dorv::test {
namespace {

WGPUBuffer readbackBuffer(WGPUDevice device, uint64_t size) {
  WGPUBufferDescriptor desc{};
  desc.usage = WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead;
  desc.size = size;
  return wgpuDeviceCreateBuffer(device, &desc);
}

void submit(GpuTestDevice& gpu, WGPUCommandEncoder encoder) {
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(gpu.queue, 1, &commands);
  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);
}

}  // namespace

bool readBufferRegion(GpuTestDevice& gpu, WGPUBuffer buffer, uint64_t offset, uint64_t size,
                      std::vector<uint8_t>& bytes) {
  WGPUBuffer readback = readbackBuffer(gpu.device, size);
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  wgpuCommandEncoderCopyBufferToBuffer(encoder, buffer, offset, readback, 0, size);
  submit(gpu, encoder);
  const bool ok = gpu.readBuffer(readback, size, bytes);
  wgpuBufferRelease(readback);
  return ok;
}

bool readDepthLayer(GpuTestDevice& gpu, WGPUTexture texture, uint32_t edge, uint32_t layer,
                    std::vector<float>& depths) {
  const uint32_t row = (edge * 4 + 255) / 256 * 256;
  WGPUBuffer readback = readbackBuffer(gpu.device, uint64_t(row) * edge);
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  WGPUTexelCopyTextureInfo source{};
  source.texture = texture;
  source.origin = {0, 0, layer};
  source.aspect = WGPUTextureAspect_DepthOnly;
  WGPUTexelCopyBufferInfo destination{};
  destination.buffer = readback;
  destination.layout.bytesPerRow = row;
  destination.layout.rowsPerImage = edge;
  const WGPUExtent3D extent{edge, edge, 1};
  wgpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &extent);
  submit(gpu, encoder);
  std::vector<uint8_t> bytes;
  const bool ok = gpu.readBuffer(readback, uint64_t(row) * edge, bytes);
  if (ok) {
    depths.resize(size_t(edge) * edge);
    for (uint32_t y = 0; y < edge; ++y) {
      std::memcpy(&depths[size_t(y) * edge], &bytes[size_t(y) * row], edge * 4);
    }
  }
  wgpuBufferRelease(readback);
  return ok;
}

}  // namespace dorv::test
