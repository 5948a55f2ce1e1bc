#include "TextureReadback.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CapturePng.h"
#include "dorv/model/UploadRoutines.h"

namespace dorv::test {

bool readTexture(GpuTestDevice& gpu, WGPUTexture texture, uint32_t mip, uint32_t edge,
                 uint32_t firstLayer, uint32_t layers, std::vector<float>& values) {
  const bool depth = wgpuTextureGetFormat(texture) == WGPUTextureFormat_Depth32Float;
  const uint32_t texelBytes = depth ? 4 : 8;
  const uint32_t rowBytes = edge * texelBytes;
  const uint32_t paddedRow = (rowBytes + 255) / 256 * 256;
  WGPUBufferDescriptor bufferDesc{};
  bufferDesc.usage = WGPUBufferUsage_CopyDst | WGPUBufferUsage_MapRead;
  bufferDesc.size = uint64_t{paddedRow} * edge * layers;
  WGPUBuffer readback = wgpuDeviceCreateBuffer(gpu.device, &bufferDesc);

  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  WGPUTexelCopyTextureInfo source{};
  source.texture = texture;
  source.mipLevel = mip;
  source.origin = {0, 0, firstLayer};
  if (depth) source.aspect = WGPUTextureAspect_DepthOnly;
  WGPUTexelCopyBufferInfo destination{};
  destination.buffer = readback;
  destination.layout.bytesPerRow = paddedRow;
  destination.layout.rowsPerImage = edge;
  const WGPUExtent3D extent{edge, edge, layers};
  wgpuCommandEncoderCopyTextureToBuffer(encoder, &source, &destination, &extent);
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  wgpuQueueSubmit(gpu.queue, 1, &commands);
  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);

  std::vector<uint8_t> bytes;
  const bool ok = gpu.readBuffer(readback, bufferDesc.size, bytes);
  wgpuBufferRelease(readback);
  if (!ok) return false;
  const uint32_t channels = depth ? 1 : 4;
  values.assign(size_t{edge} * edge * layers * channels, 0.0f);
  for (uint32_t row = 0; row < edge * layers; ++row) {
    const uint8_t* in = bytes.data() + size_t{row} * paddedRow;
    float* out = values.data() + size_t{row} * edge * channels;
    if (depth) {
      std::memcpy(out, in, rowBytes);
      continue;
    }
    for (uint32_t i = 0; i < edge * 4; ++i) {
      uint16_t half;
      std::memcpy(&half, in + i * 2, 2);
      out[i] = fromHalf(half);
    }
  }
  return true;
}

bool saveTexels(const char* name, const std::vector<float>& rgba, uint32_t edge, uint32_t layers,
                float scale) {
  std::vector<uint8_t> pixels(size_t{edge} * layers * edge * 4);
  const auto byte = [&](float v) {
    return uint8_t(std::lround(std::clamp(v * scale, 0.0f, 1.0f) * 255));
  };
  for (uint32_t layer = 0; layer < layers; ++layer) {
    for (uint32_t y = 0; y < edge; ++y) {
      for (uint32_t x = 0; x < edge; ++x) {
        const float* in = &rgba[((size_t{layer} * edge + y) * edge + x) * 4];
        uint8_t* out = &pixels[((size_t{y} * layers * edge) + layer * edge + x) * 4];
        for (int c = 0; c < 3; ++c) out[c] = byte(in[c]);
        out[3] = 255;
      }
    }
  }
  CapturedFrame frame;
  frame.width = edge * layers;
  frame.height = edge;
  frame.pixels = std::move(pixels);
  return saveCapture(name, frame);
}

}  // namespace dorv::test
