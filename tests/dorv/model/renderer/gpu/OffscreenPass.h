// An offscreen render pass for model tests: an RGBA8UnormSrgb (or RGBA16Float) target, a kEdge
// square unless sized, cleared to black over a Depth32Float target cleared to a given depth,
// read back after `draw` encoded into it; and a check of a pixel against a linear colour.
#pragma once

#include <cstdint>
#include <functional>

#include "CapturePng.h"
#include "GpuTestDevice.h"
#include "dorv/model/ModelMath.h"

namespace dorv::test {

inline constexpr uint32_t kEdge = 64;

// With RGBA16Float the frame's pixels are half floats, 8 bytes a pixel (read with `halfPixel`).
bool drawOffscreen(GpuTestDevice& gpu, float depth,
                   const std::function<void(WGPURenderPassEncoder)>& draw, CapturedFrame& frame,
                   WGPUTextureFormat format = WGPUTextureFormat_RGBA8UnormSrgb);
bool drawOffscreen(GpuTestDevice& gpu, float depth,
                   const std::function<void(WGPURenderPassEncoder)>& draw, CapturedFrame& frame,
                   uint32_t width, uint32_t height,
                   WGPUTextureFormat format = WGPUTextureFormat_RGBA8UnormSrgb);

// A pixel of an RGBA16Float frame.
Vec4 halfPixel(const CapturedFrame& frame, uint32_t x, uint32_t y);

// The 8-bit sRGB encoding of a linear value.
uint8_t srgb8(float linear);

// The pixel holds the sRGB encoding of `linear` (rgb, within 2 steps).
void expectColor(const CapturedFrame& frame, uint32_t x, uint32_t y, const Vec4& linear);

}  // namespace dorv::test
