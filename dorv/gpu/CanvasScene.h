// CanvasScene: a render scene that draws two canvases into the renderer's colour target every
// frame: the back canvas, then over it the front canvas, whose backdrop shapes show a blurred
// copy of what lies beneath. It owns the canvas renderer, the backdrop, both canvases' GPU
// buffers, an optional UI atlas (texture, bytes and its two fonts) and the logical canvas size.
//
// A scene class derives from it, fills the canvases in its own `update` (calling `Canvas::begin`
// with the logical size), binds its textures through `canvasRenderer()`, and adds its own GPU work
// before calling `CanvasScene::render`.
//
// Frame (`render`):
//   1. tick each canvas's glyph atlas (once when both share it) and repair moved glyph quads;
//   2. clear the target to transparent black and draw the back canvas;
//   3. when the front canvas has backdrop shapes, capture the target into the backdrop chain and
//      bind it, else unbind it;
//   4. draw the front canvas over it.
//
// Device loss: `releaseDevice` drops every GPU object and always succeeds; the next `initialize`
// makes them again, the atlas texture from the kept bytes. Canvases and fonts survive.
// All operations run on the thread that drives the renderer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dorv/gpu/Backdrop.h"
#include "dorv/gpu/RenderScene.h"
#include "dorv/gpu/UiCanvasRenderer.h"
#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/canvas/UiAtlas.h"

namespace dorv {

class CanvasScene : public RenderScene {
public:
  // Ticks after which a full glyph atlas may be cleared.
  static constexpr std::uint32_t kGlyphAtlasFrames = 30;

  CanvasScene();
  ~CanvasScene() override;
  CanvasScene(const CanvasScene&) = delete;
  CanvasScene& operator=(const CanvasScene&) = delete;

  bool wantsPremultipliedAlpha() override { return false; }
  void initialize(const RenderContext& context) override;
  // Reads the bytes as a UI atlas and uploads its pages as atlas 1; on failure the scene keeps
  // what it had and the error text says why ("Invalid UI atlas", "Atlas exceeds the device
  // texture-array limit", "Dorv was built without WebP").
  bool loadAtlas(std::span<const std::uint8_t> bytes) override;
  bool loadAtlasBytes(std::span<const std::uint8_t> bytes) override { return loadAtlas(bytes); }
  // The logical size follows the render size unless fixed; a zero side changes nothing.
  void resize(std::uint32_t width, std::uint32_t height) override;
  bool isBusy() override { return false; }
  // Drops the backdrop's textures of the current size.
  void suspend() override;
  bool releaseDevice() override;
  void render(WGPUCommandEncoder encoder, WGPUTextureView view) override;

  // Fixes the logical size; ignored unless both sides are finite and above 0.
  void setLogicalSize(float width, float height);
  float logicalWidth() const { return logicalWidth_; }
  float logicalHeight() const { return logicalHeight_; }
  bool logicalSizeFixed() const { return logicalSizeFixed_; }

  ui::Canvas& backCanvas() { return backCanvas_; }
  ui::Canvas& frontCanvas() { return frontCanvas_; }
  // Null before `initialize` and after `releaseDevice`.
  UiCanvasRenderer* canvasRenderer() const { return canvasRenderer_.get(); }
  Backdrop* backdrop() const { return backdrop_.get(); }
  // The loaded UI atlas's description with its two fonts; not valid until one is loaded.
  const ui::UiAtlas& uiAtlas() const { return uiAtlas_; }
  WGPUTexture atlasTexture() const { return atlasTexture_; }
  // Bytes the canvas renderer has written to GPU buffers and textures (grows).
  std::uint64_t uploadedBytes() const { return uploadedBytes_; }

private:
  // Makes the atlas texture from the bytes and binds it; null with the error text set on failure.
  WGPUTexture uploadAtlas(std::span<const std::uint8_t> bytes, const ui::UiAtlas& atlas);
  void releaseAtlasTexture();

  ui::Canvas backCanvas_;
  ui::Canvas frontCanvas_;
  ui::UiAtlas uiAtlas_;
  float logicalWidth_ = 1.0f;
  float logicalHeight_ = 1.0f;
  bool logicalSizeFixed_ = false;
  std::uint64_t uploadedBytes_ = 0;

  WGPUDevice device_ = nullptr;  // borrowed from the render context
  WGPUTexture atlasTexture_ = nullptr;
  WGPUTextureView atlasView_ = nullptr;
  std::vector<std::uint8_t> atlasBytes_;
  std::unique_ptr<UiCanvasRenderer> canvasRenderer_;
  std::unique_ptr<Backdrop> backdrop_;
  CanvasBuffers backBuffers_;
  CanvasBuffers frontBuffers_;
};

}  // namespace dorv
