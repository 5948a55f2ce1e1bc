// The editor's two GPU effects, the sonogram and the breath, drawn into a two-layer texture that
// the editor's canvas shows wherever the editor paints them.
//
// Owned by the editor scene, which initialises it on each device, draws it every rendered frame
// with the bound editor, resets it when another editor is bound and releases it on device loss.
// Main thread only.
#pragma once

#include <functional>

#include "dorv/gpu/webgpu.h"

namespace dorv {
class UiCanvasRenderer;
}

namespace editor {

class Editor;

class EffectsLayer {
public:
  EffectsLayer();
  ~EffectsLayer();
  EffectsLayer(const EffectsLayer&) = delete;
  EffectsLayer& operator=(const EffectsLayer&) = delete;

  // Starts over on the device; onReady runs once compiling ends, successfully or not.
  void initialize(WGPUDevice device, std::function<void()> onReady);
  // Draws the effects the editor has switched on and hands their texture to the canvas renderer.
  void draw(WGPUCommandEncoder encoder, const Editor& editor, dorv::UiCanvasRenderer* canvasRenderer);
  // The sonogram and the breath start again from nothing; no GPU object is released.
  void reset();
  // Drops every GPU object.
  void release();

  bool ready() const { return false; }
};

}  // namespace editor
