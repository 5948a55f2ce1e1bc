#include "dorv/model/renderer/ModelPasses.h"

namespace dorv {
namespace {

// Binds what changed and draws the batches; `pipelineOf` gives a batch's
// pipeline, null to skip it.
template <typename PipelineOf>
void walk(std::span<const DrawBatch> batches, PipelineOf pipelineOf,
          ModelPassSink& sink, WGPURenderPipeline& pipeline, const GpuModel*& model) {
  for (const DrawBatch& batch : batches) {
    WGPURenderPipeline wanted = pipelineOf(batch);
    if (wanted == nullptr) continue;
    if (wanted != pipeline) {
      sink.setPipeline(wanted);
      pipeline = wanted;
    }
    if (batch.model != model) {
      sink.setModel(batch.model);
      model = batch.model;
    }
    sink.drawIndexed(batch.indexCount, batch.firstIndex, batch.count, batch.first);
  }
}

} // namespace

void encodeScenePass(const FramePlan& plan, const ModelPipelines& pipelines, bool overNormals,
                     ModelPassSink& sink) {
  WGPURenderPipeline pipeline = nullptr;
  const GpuModel* model = nullptr;
  const std::span<const DrawBatch> batches(plan.sceneBatches);
  auto sceneOf = [&](const DrawBatch& batch) {
    const uint32_t variant = batch.variant & 7;
    if (overNormals && variant < 4) {
      WGPURenderPipeline over = pipelines.render[ModelPipelines::kOverNormals + variant];
      if (over != nullptr) return over;
    }
    return pipelines.render[variant];
  };
  walk(batches.first(plan.opaqueBatches), sceneOf, sink, pipeline, model);
  WGPURenderPipeline sky = pipelines.render[ModelPipelines::kSky];
  if (plan.drawSky && sky != nullptr) {
    if (sky != pipeline) {
      sink.setPipeline(sky);
      pipeline = sky;
    }
    sink.drawSky();
  }
  walk(batches.subspan(plan.opaqueBatches), sceneOf, sink, pipeline, model);
}

void encodeShadowView(const FramePlan& plan, const ModelPipelines& pipelines, uint32_t view,
                      ModelPassSink& sink) {
  if (view >= plan.shadowViewCount || view + 1 >= plan.shadowRanges.size()) return;
  auto shadowOf = [&](const DrawBatch& batch) {
    return batch.variant != 0 ? pipelines.maskedShadow : pipelines.opaqueShadow;
  };
  const uint32_t first = plan.shadowRanges[view];
  const uint32_t end = plan.shadowRanges[view + 1];
  // A new pass binds nothing yet.
  WGPURenderPipeline pipeline = nullptr;
  const GpuModel* model = nullptr;
  walk(std::span<const DrawBatch>(plan.shadowBatches).subspan(first, end - first), shadowOf, sink,
       pipeline, model);
}

void encodeShadowPasses(const FramePlan& plan, const ModelPipelines& pipelines,
                        ModelPassSink& sink) {
  for (uint32_t view = 0; view < plan.shadowViewCount; ++view) {
    sink.beginShadowView(view);
    encodeShadowView(plan, pipelines, view, sink);
    sink.endShadowView();
  }
}

} // namespace dorv
