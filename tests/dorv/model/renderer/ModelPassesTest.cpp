// The scene and shadow passes as command sequences, recorded from frame plans without a device.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dorv/model/FramePlanFixtures.h"
#include "dorv/model/renderer/ModelPasses.h"

namespace dorv::test {
namespace {

// Stand-in pipeline handles, compared, never used.
WGPURenderPipeline fake(uintptr_t id) { return reinterpret_cast<WGPURenderPipeline>(id); }

class Recorder : public ModelPassSink {
public:
  explicit Recorder(std::vector<const PlanModel*> models) : models_(std::move(models)) {}
  void beginShadowView(uint32_t view) override { calls.push_back("begin " + std::to_string(view)); }
  void endShadowView() override { calls.push_back("end"); }
  void setPipeline(WGPURenderPipeline pipeline) override {
    calls.push_back("pipeline " + std::to_string(reinterpret_cast<uintptr_t>(pipeline)));
  }
  void setModel(const GpuModel* model) override {
    for (size_t k = 0; k < models_.size(); ++k) {
      if (models_[k]->key() == model) calls.push_back("model " + std::to_string(k));
    }
  }
  void drawIndexed(uint32_t indexCount, uint32_t firstIndex, uint32_t instanceCount,
                   uint32_t firstInstance) override {
    calls.push_back("draw " + std::to_string(firstIndex) + "+" + std::to_string(indexCount) +
                    " x" + std::to_string(instanceCount) + " @" + std::to_string(firstInstance));
  }
  void drawSky() override { calls.push_back("sky"); }

  std::vector<std::string> calls;

private:
  std::vector<const PlanModel*> models_;
};

using Calls = std::vector<std::string>;

// Scene pipelines 0-7 are handles 100 + v, the sky 108, over-normals 117 + v.
ModelPipelines scenePipelines() {
  ModelPipelines pipelines;
  for (uint32_t v = 0; v < ModelPipelines::kRenderSlots; ++v) pipelines.render[v] = fake(100 + v);
  pipelines.opaqueShadow = fake(200);
  pipelines.maskedShadow = fake(201);
  return pipelines;
}

struct Scene {
  PlanModel a, b;
  FramePlanner planner{FramePlanOptions{}};
  Scene() {
    a.addPart();                    // variant 0, indices 0+3
    a.addPart(true);                // variant 4, indices 3+3
    b.addPart(false, false, 0.5f);  // variant 2, masked
  }
  const FramePlan& plan(bool sky = true) {
    const ModelInstance instances[] = {placed(a, 0, 0, 0), placed(a, 0, 0, 1),
                                       placed(b, 0, 0, 0)};
    ModelView view = planView();
    view.drawSky = sky;
    return planner.plan(view, instances, lookUpPlanModel);
  }
};

TEST(ModelPasses, SceneBindsOnlyOnChangeAndDrawsOpaqueThenSkyThenBlended) {
  Scene scene;
  const FramePlan& plan = scene.plan();
  Recorder recorder({&scene.a, &scene.b});
  encodeScenePass(plan, scenePipelines(), false, recorder);
  // Slots: a0 part 0 = 0, a0 part 1 = 1, a1 part 0 = 2, a1 part 1 = 3, b = 4. Opaque a (front to
  // back: slot 2 then 0), opaque b, the sky, then a's blended part (back to front: 1, then 3).
  EXPECT_EQ(recorder.calls, (Calls{"pipeline 100", "model 0", "draw 0+3 x2 @0", "pipeline 102",
                                   "model 1", "draw 0+3 x1 @2", "pipeline 108", "sky",
                                   "pipeline 104", "model 0", "draw 3+3 x2 @3"}));
  EXPECT_EQ(plan.instances, (std::vector<uint32_t>{2, 0, 4, 1, 3}));
}

TEST(ModelPasses, OverNormalsFallsBackToTheOrdinaryPipelineAndEmptySlotsAreSkipped) {
  Scene scene;
  const FramePlan& plan = scene.plan(false);
  ModelPipelines pipelines = scenePipelines();
  pipelines.render[ModelPipelines::kOverNormals + 2] = nullptr;  // no over-normals variant 2
  Recorder over({&scene.a, &scene.b});
  encodeScenePass(plan, pipelines, true, over);
  EXPECT_EQ(over.calls, (Calls{"pipeline 117", "model 0", "draw 0+3 x2 @0", "pipeline 102",
                               "model 1", "draw 0+3 x1 @2", "pipeline 104", "model 0",
                               "draw 3+3 x2 @3"}));

  // With variant 0's slot and the sky's empty, their batches are not drawn at all.
  pipelines.render[0] = nullptr;
  pipelines.render[ModelPipelines::kSky] = nullptr;
  Recorder empty({&scene.a, &scene.b});
  encodeScenePass(scene.plan(true), pipelines, false, empty);
  EXPECT_EQ(empty.calls, (Calls{"pipeline 102", "model 1", "draw 0+3 x1 @2", "pipeline 104",
                                "model 0", "draw 3+3 x2 @3"}));
  Recorder none({});
  encodeScenePass(scene.plan(true), ModelPipelines{}, false, none);
  EXPECT_TRUE(none.calls.empty());
}

TEST(ModelPasses, ShadowPassesBindAfreshPerViewAndUseTheMaskedPipelineForMaskedParts) {
  Scene scene;
  const Mat4 everything = {0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 0.001f, 0, 0, 0, 0.5f, 1};
  const Mat4 views[] = {everything, everything};
  scene.planner.setShadowViews(views);
  const FramePlan& plan = scene.plan();
  Recorder recorder({&scene.a, &scene.b});
  ModelPipelines pipelines = scenePipelines();
  encodeShadowPasses(plan, pipelines, recorder);
  const Calls view = {"pipeline 200", "model 0", "draw 0+3 x2 @", "pipeline 201", "model 1",
                      "draw 0+3 x1 @"};
  ASSERT_EQ(recorder.calls.size(), 16u);
  for (uint32_t v = 0; v < 2; ++v) {
    EXPECT_EQ(recorder.calls[v * 8], "begin " + std::to_string(v));
    for (size_t k = 0; k < view.size(); ++k) {
      EXPECT_EQ(recorder.calls[v * 8 + 1 + k].rfind(view[k], 0), 0u) << recorder.calls[v * 8 + 1 + k];
    }
    EXPECT_EQ(recorder.calls[v * 8 + 7], "end");
  }
  // Without the masked pipeline only the opaque casters are drawn.
  pipelines.maskedShadow = nullptr;
  Recorder opaque({&scene.a, &scene.b});
  encodeShadowPasses(plan, pipelines, opaque);
  EXPECT_EQ(opaque.calls.size(), 10u);
}

} // namespace
} // namespace dorv::test
