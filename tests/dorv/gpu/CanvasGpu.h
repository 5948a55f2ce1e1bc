// Canvas drawing for GPU tests: a Vulkan test device with a canvas renderer for one target
// format, drawing a canvas offscreen and reading the frame back as tightly packed RGBA8 rows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GpuTestDevice.h"
#include "dorv/gpu/UiCanvasRenderer.h"
#include "dorv/ui/canvas/Canvas.h"

namespace dorv::test {

struct CanvasFrame {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const { return &pixels[(y * width + x) * 4]; }
};

class CanvasGpu {
public:
  CanvasGpu() = default;
  CanvasGpu(const CanvasGpu&) = delete;
  CanvasGpu& operator=(const CanvasGpu&) = delete;
  ~CanvasGpu();

  // encoded: an RGBA8Unorm target written by canvasFragmentEncoded; else RGBA8UnormSrgb.
  bool open(bool encoded);
  bool open(GpuTestDevice& shared, bool encoded);

  // Draws into a new target of the canvas's size and reads it back; false on a GPU error.
  bool render(const ui::Canvas& canvas, CanvasFrame& frame);
  // Submits and waits until the queue is done.
  bool finish(WGPUCommandEncoder encoder);
  // A texture of `layers` layers filled with `texels`, and a view of it; owned by this record.
  WGPUTextureView texture(WGPUTextureFormat format, std::uint32_t width, std::uint32_t height,
                               std::uint32_t layers, const std::vector<std::uint8_t>& texels,
                               std::uint32_t bytesPerTexel, WGPUTextureViewDimension dimension);

  GpuTestDevice own;
  GpuTestDevice* gpu = &own;
  std::unique_ptr<UiCanvasRenderer> renderer;
  CanvasBuffers buffers;
  std::uint64_t uploaded = 0;
  std::string error;
  std::vector<WGPUTexture> textures;

private:
  bool encoded_ = false;
};

}  // namespace dorv::test
