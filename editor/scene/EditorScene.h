// The editor's render scene: a canvas scene whose front canvas the editor paints its whole user
// interface into each frame, with the model layer, the effects layer and a small image texture
// (the noise image and the camera picture) that the editor's painting samples.
//
// The renderer of the window's GPU view owns and drives it. A frame:
//   update   the back canvas begun empty; the editor's pixel ratio; Editor::paint into the front
//            canvas; the camera picture uploaded into layer 2 when new, or layer 2 cleared once
//   render   the model layer draws the model picture, the effects layer its two layers, then the
//            canvases (the editor's painting places the picture and the effects)
// When a layer becomes ready the scene tells the bound editor what it can show (setEditor).
// Without an editor (a kept view between windows) only the empty canvases are drawn.
//
// Main thread only: every operation runs inside the view's frame.
#pragma once

#include <cstdint>
#include <span>

#include "dorv/gpu/CanvasScene.h"
#include "dorv/gpu/webgpu.h"
#include "editor/scene/EffectsLayer.h"
#include "editor/scene/ModelLayer.h"

namespace editor {

class Editor;

class EditorScene : public dorv::CanvasScene {
public:
  // The image texture: 256 x 256 texels, layers 0 and 1 the noise image, layer 2 the camera.
  static constexpr std::uint32_t kImageSide = 256;
  static constexpr std::uint32_t kImageLayers = 3;
  static constexpr std::uint32_t kPictureLayer = 2;
  static constexpr std::size_t kPictureBytes = std::size_t(kImageSide) * kImageSide * 4;

  // editor: may be null (nothing painted until one is bound). modelTheme: what the model layer
  // draws with, the theme in force unless given.
  explicit EditorScene(Editor* editor, ModelLayer::ThemeSource modelTheme = {});
  ~EditorScene() override;

  void initialize(const dorv::RenderContext& context) override;
  void resize(std::uint32_t width, std::uint32_t height) override;
  // The model layer's pipelines are compiling.
  bool isBusy() override;
  bool releaseDevice() override;
  void update(double seconds) override;
  void render(WGPUCommandEncoder encoder, WGPUTextureView view) override;
  void presented() override { presentedFlag_ = true; }

  // Binds the editor (or none). Another editor than the bound one restarts the effects and clears
  // the camera picture; then the editor, when there is one, is told what the layers can show.
  void setEditor(Editor* editor);
  Editor* editor() const { return editor_; }
  // Writes kPictureBytes bytes into layer 2; other sizes are ignored.
  void uploadCameraPicture(std::span<const std::uint8_t> rgba);
  // Zero-fills layer 2 when it holds a picture, and forgets the picture's generation.
  void clearCameraPicture();

  // Set when a frame reached the surface; the view reads and clears it around each frame.
  bool presentedFlag() const { return presentedFlag_; }
  void clearPresentedFlag() { presentedFlag_ = false; }

  ModelLayer& modelLayer() { return modelLayer_; }
  EffectsLayer& effectsLayer() { return effectsLayer_; }
  // Null before initialize and after releaseDevice.
  WGPUTexture imageTexture() const { return imageTexture_; }
  std::uint64_t uploadedPictureGeneration() const { return uploadedPictureGeneration_; }
  // Queue writes into layer 2 (pictures and clears) so far.
  std::uint64_t pictureWrites() const { return pictureWrites_; }

private:
  float pixelRatio() const;
  void releaseImageTexture();

  Editor* editor_;
  bool presentedFlag_ = false;
  ModelLayer modelLayer_;
  EffectsLayer effectsLayer_;
  WGPUTexture imageTexture_ = nullptr;
  WGPUQueue queue_ = nullptr;
  std::uint64_t uploadedPictureGeneration_ = 0;
  bool pictureShown_ = false;
  float pixelWidth_ = 0.0f;
  std::uint64_t pictureWrites_ = 0;
};

}  // namespace editor
