// The editor's three 3D models (the mouth, the knob drawn once per dial, and the name) rendered
// into one small picture that the editor's canvas shows through its preview texture.
//
// Owned by the editor scene, which initialises it on each device, draws it every rendered frame,
// reads whether it is compiling and which models are on the GPU, and releases it on device loss.
// Main thread only.
#pragma once

#include <array>
#include <functional>

#include "dorv/gpu/webgpu.h"
#include "editor/scene/ModelViews.h"

namespace dorv {
class UiCanvasRenderer;
}

namespace editor {

class ModelLayer {
public:
  ModelLayer();
  ~ModelLayer();
  ModelLayer(const ModelLayer&) = delete;
  ModelLayer& operator=(const ModelLayer&) = delete;

  // Starts over on the device; onReady runs once compiling ends, successfully or not.
  void initialize(WGPUDevice device, std::function<void()> onReady);
  // Renders the models into the picture when their inputs changed and hands the picture to the
  // canvas renderer. weights: the mouth's A, E, I, O, U; pixelRatio: device pixels per editor pixel.
  void draw(WGPUCommandEncoder encoder, const std::array<float, 5>& weights,
            const std::array<KnobInstance, kKnobSlots>& knobs, float pixelRatio,
            dorv::UiCanvasRenderer* canvasRenderer);
  // Drops every GPU object; the parsed models stay.
  void release();

  // The pipelines are compiling.
  bool compiling() const { return compiling_; }
  // Each model is on the GPU.
  bool mouthReady() const { return false; }
  bool knobReady() const { return false; }
  bool nameReady() const { return false; }

private:
  bool compiling_ = false;
};

}  // namespace editor
