// The scene and shadow passes as sequences of commands: `encodeScenePass` and
// `encodeShadowPasses` walk a frame plan's batches and tell a sink what to bind and draw. The
// model renderer's sink makes the WebGPU calls; a test's sink records them.
//
// A batch whose pipeline slot is empty is skipped: a slot stays empty while its pipeline is
// compiling, when a hook declined it, or when its compile failed.
#pragma once

#include <cstdint>

#include "dorv/gpu/webgpu.h"
#include "dorv/model/FramePlan.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv {

class ModelPassSink {
public:
  virtual ~ModelPassSink() = default;
  // Starts and ends shadow view v's depth pass (shadow passes only).
  virtual void beginShadowView(uint32_t /*view*/) {}
  virtual void endShadowView() {}
  virtual void setPipeline(WGPURenderPipeline pipeline) = 0;
  // Group 2, the position and attribute streams and the index buffer of the model.
  virtual void setModel(const GpuModel* model) = 0;
  virtual void drawIndexed(uint32_t indexCount, uint32_t firstIndex, uint32_t instanceCount,
                           uint32_t firstInstance) = 0;
  // The sky: one full-screen triangle.
  virtual void drawSky() = 0;
};

// The opaque batches, the sky when the plan asks for it, then the blended batches. With
// `overNormals` the opaque batches use the "over the normals pass" pipeline of their variant
// when there is one.
void encodeScenePass(const FramePlan& plan, const ModelPipelines& pipelines, bool overNormals,
                     ModelPassSink& sink);

// The batches of shadow view `view` into its depth pass.
void encodeShadowView(const FramePlan& plan, const ModelPipelines& pipelines, uint32_t view,
                      ModelPassSink& sink);

// One depth pass per shadow view of the plan, each with that view's batches.
void encodeShadowPasses(const FramePlan& plan, const ModelPipelines& pipelines,
                        ModelPassSink& sink);

} // namespace dorv
