// The editor's two GPU effects, drawn into a two-layer 256 x 256 texture that the editor's canvas
// shows as atlas 1 wherever it paints them: layer 0 the sonogram (the spectrum history as a
// landscape receding to a horizon), layer 1 the breath (smoke on a 128 x 128 grid streaming from
// round the lips). Owned by the editor scene, which initialises it on the device, draws it every
// rendered frame with the bound editor, and resets or releases it.
//
//   state       entered by                            left by
//   empty       construction; release                 initialize
//   compiling   initialize                            the compiler's result (onReady runs)
//   ready       the pipelines compiled                release; initialize
//   failed      a compile error (logged once)         release; initialize
//
// One frame (draw): upload the ring rows new since the last frame and the `Sonogram` block, draw
// layer 0; step the breath (0 to 3 substeps of compute passes, each followed by copying the new
// velocity and dye back), draw layer 1. Nothing is encoded unless ready.
// Main thread only; the device must outlive the layer or be released through `release` first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "dorv/gpu/webgpu.h"
#include "editor/scene/SceneData.h"

namespace dorv {
class PipelineCompiler;
class UiCanvasRenderer;
}  // namespace dorv

namespace editor {

class Editor;

// The WGSL of the layer's three shader modules.
struct EffectsShaderTexts {
  std::string sonogram;  // cover + sonogram
  std::string shade;     // cover + fluid grid + breath shade
  std::string breath;    // fluid grid + breath
};
EffectsShaderTexts defaultEffectsShaderTexts();

// What one frame draws: nothing unless the editor can show the effects; a null ring or breath is
// an effect switched off.
struct EffectsInput {
  bool effectsReady = false;
  const SonogramRing* sonogram = nullptr;
  const BreathParams* breath = nullptr;
};

class EffectsLayer {
public:
  // What the last draw did, and the substeps run since initialisation (for tests and benchmarks).
  struct FrameCounts {
    std::uint64_t rowBytes = 0;      // sonogram ring rows uploaded
    std::uint64_t uniformBytes = 0;  // uniform blocks written
    int substeps = 0;
    int passes = 0;  // render and compute passes encoded
  };

  EffectsLayer();
  EffectsLayer(const EffectsLayer&) = delete;
  EffectsLayer& operator=(const EffectsLayer&) = delete;
  ~EffectsLayer();

  // Releases what there was, makes the textures, buffers and bind groups on `device` and starts
  // compiling the nine pipelines; `onReady` runs when compiling ends, successfully or not.
  void initialize(WGPUDevice device, std::function<void()> onReady);
  // One rendered frame with the editor's data; the canvas renderer gets the effects texture as
  // atlas 1 the first time it is seen (a null one is left alone).
  void draw(WGPUCommandEncoder encoder, const Editor& editor,
            dorv::UiCanvasRenderer* canvasRenderer);
  // The same from plain data.
  void draw(WGPUCommandEncoder encoder, const EffectsInput& input,
            dorv::UiCanvasRenderer* canvasRenderer);
  // The next frame uploads the whole ring and starts the breath from an empty grid.
  void reset();
  // Drops every GPU object and the device (device loss, or before a new initialize).
  void release();

  // Pipelines compiled and bind groups made.
  bool ready() const { return ready_; }

  // Test seams. The texts the next initialize compiles (defaultEffectsShaderTexts until set).
  void setShaderTexts(EffectsShaderTexts texts) { shaderTexts_ = std::move(texts); }
  const FrameCounts& lastFrame() const { return lastFrame_; }
  std::uint64_t substepsRun() const { return substepsRun_; }
  WGPUTexture target() const { return target_; }
  WGPUBuffer dyeBuffer() const { return dye_; }

private:
  void createResources();
  void compilePipelines();
  void onCompiled();
  void onCompileError(const std::string& message);
  void drawSonogram(WGPUCommandEncoder encoder, const SonogramRing& ring);
  void uploadRows(const SonogramRing& ring);
  void stepBreath(WGPUCommandEncoder encoder, const BreathParams& params);
  void drawLayer(WGPUCommandEncoder encoder, int layer, WGPURenderPipeline pipeline,
                 WGPUBindGroup group);

  bool ready_ = false;
  WGPUDevice device_ = nullptr;
  WGPUQueue queue_ = nullptr;
  std::unique_ptr<dorv::PipelineCompiler> compiler_;
  std::function<void()> onReady_;
  EffectsShaderTexts shaderTexts_;

  WGPUTexture target_ = nullptr;
  WGPUTextureView targetArrayView_ = nullptr;
  WGPUTextureView layerViews_[2] = {nullptr, nullptr};
  const dorv::UiCanvasRenderer* boundCanvasRenderer_ = nullptr;

  // The sonogram.
  WGPUTexture history_ = nullptr;  // 128 x 256 R8: one ring row per texture row
  WGPUSampler sampler_ = nullptr;
  WGPUBuffer sonogramUniform_ = nullptr;
  WGPURenderPipeline drawPipeline_ = nullptr;
  WGPUBindGroup sonogramBindGroup_ = nullptr;
  std::uint64_t lastRingCounter_ = 0;
  bool ringUploaded_ = false;

  // The breath.
  WGPUBuffer breathUniform_ = nullptr;
  WGPUBuffer velocity_ = nullptr, velocityOut_ = nullptr;
  WGPUBuffer dye_ = nullptr, dyeOut_ = nullptr;
  WGPUBuffer scratch_ = nullptr;
  WGPUBuffer pressure_ = nullptr, pressureOut_ = nullptr;
  WGPUBindGroupLayout breathLayout_ = nullptr;
  WGPUBindGroup breathGroupA_ = nullptr, breathGroupB_ = nullptr;
  enum Step { kForces, kMeasureCurl, kConfine, kMeasureDivergence, kJacobi, kProject, kAdvect,
              kSteps };
  WGPUComputePipeline stepPipelines_[kSteps] = {};
  WGPURenderPipeline shadePipeline_ = nullptr;
  WGPUBindGroup shadeBindGroup_ = nullptr;
  double lastBreathTime_ = 0;
  bool breathStarted_ = false;

  FrameCounts lastFrame_;
  std::uint64_t substepsRun_ = 0;
};

}  // namespace editor
