// Backdrop: a blurred copy of what a frame holds so far, for the canvas's backdrop shapes. A
// capture copies the colour target once and builds from the copy a chain of half-size levels,
// each a 13-tap downsample of the one above (pipeline "Canvas backdrop", canvas-backdrop.wgsl),
// so each is blurrier; the canvas shader picks the level that matches a shape's blur radius.
//
// Per target size (made by the first capture at that size, dropped by `suspend`): the copy
// texture (target size) and the chain texture (half size, up to 6 levels) with its views and
// one bind group per level. Main (GUI) thread only, inside the renderer's frame; every refusal
// is the result false and the caller then unbinds the backdrop.
#pragma once

#include <cstdint>
#include <vector>

#include "dorv/gpu/UiCanvasRenderer.h"
#include "dorv/gpu/webgpu.h"

namespace dorv {

class Backdrop {
public:
  static constexpr std::uint32_t kMaxLevels = 6;

  // Builds the layout, the pipeline through the factory (null factory or result: every capture
  // is refused) and the sampler.
  Backdrop(WGPUDevice device, WGPUTextureFormat format, const UiCanvasRenderer::PipelineFactory& factory);
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;
  ~Backdrop();

  // Encodes the copy of `target` and the chain's passes; true when the chain will hold the
  // target's contents. Refused: no pipeline or target, another format than the backdrop's, a
  // target that is no copy source, or a side under 4 pixels (the textures are then released).
  bool capture(WGPUCommandEncoder encoder, WGPUTexture target);
  // The chain's view of all levels (null before a capture), for `UiCanvasRenderer::setBackdrop`.
  WGPUTextureView chainView() const { return chainView_; }
  // The format is sRGB: captured values read back linear; otherwise they are sRGB-encoded.
  bool srgbTarget() const { return srgbTarget_; }
  // Releases every texture, view and bind group made for a size and forgets the size. Nothing is
  // destroyed: a pass already encoded with the old chain stays valid until it is submitted.
  void suspend();

  // Sizing of the chain for a target of width x height: half of each side, and the level count
  // that takes the short side down to 2 or 3 texels, at most kMaxLevels; 0 levels under 4 pixels.
  struct Chain {
    std::uint32_t width = 0, height = 0, levels = 0;
  };
  static Chain chainFor(std::uint32_t width, std::uint32_t height);

  // What tests look at: the current chain and its texture (null when none).
  Chain chain() const { return chain_; }
  WGPUTexture chainTexture() const { return chainTexture_; }

private:
  bool ensureSize(std::uint32_t width, std::uint32_t height);

  WGPUDevice device_ = nullptr;
  WGPUTextureFormat format_;
  bool srgbTarget_ = false;
  WGPUBindGroupLayout layout_ = nullptr;
  WGPURenderPipeline pipeline_ = nullptr;
  WGPUSampler sampler_ = nullptr;

  std::uint32_t width_ = 0, height_ = 0;
  Chain chain_;
  WGPUTexture copyTexture_ = nullptr;
  WGPUTextureView copyView_ = nullptr;
  WGPUTexture chainTexture_ = nullptr;
  WGPUTextureView chainView_ = nullptr;
  std::vector<WGPUTextureView> levelViews_;
  std::vector<WGPUBindGroup> levelBindGroups_;
};

}  // namespace dorv
