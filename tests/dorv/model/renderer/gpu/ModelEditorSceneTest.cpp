// The editor's three models prepared and drawn as the editor's model layer places them (the mouth
// with its vowel weights, 23 knobs with a light each beside the three editor lights, the name),
// on the software Vulkan driver; and a frame whose every pipeline slot a hook left empty.
#include <gtest/gtest.h>

#include "EditorSceneFrame.h"
#include "ModelRendererGpu.h"
#include "OffscreenPass.h"

namespace dorv::test {
namespace {

using ModelEditorScene = ModelRendererGpuTest;
using namespace editor_scene;

bool lit(const CapturedFrame& frame, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
  for (uint32_t y = y0; y < y1; ++y) {
    for (uint32_t x = x0; x < x1; ++x) {
      const Rgba8 p = frame.at(x, y);
      if (p.r + p.g + p.b > 30) return true;
    }
  }
  return false;
}

TEST_F(ModelEditorScene, TheEditorsModelsAreDrawnWithoutValidationErrors) {
  EditorFrame scene(device());
  ASSERT_TRUE(scene.loaded());
  scene.prepare(*gpu_);
  EXPECT_EQ(scene.knob.renderer->framePlan().drawCount,
            23 * scene.knob.gpu->parts.size());
  EXPECT_EQ(scene.knob.renderer->framePlan().frame.sky[3], 26.0f);  // 3 + 23 lights
  CapturedFrame frame;
  ASSERT_TRUE(drawOffscreen(*gpu_, 0.0f, [&](WGPURenderPassEncoder pass) { scene.draw(pass); },
                            frame, kWidth, kHeight))
      << gpu_->error;
  EXPECT_TRUE(saveCapture("model-editor-scene", frame));
  EXPECT_EQ(validationErrors(), "");
  EXPECT_TRUE(lit(frame, 30, 16, 90, 48)) << "the mouth";
  for (uint32_t i : {0u, 12u, 22u}) {
    const uint32_t x = 48 * (i % 5), y = 64 + 48 * (i / 5);
    EXPECT_TRUE(lit(frame, x + 12, y + 12, x + 36, y + 36)) << "knob " << i;
  }
  EXPECT_TRUE(lit(frame, 130, 5, 230, 35)) << "the name";
  EXPECT_FALSE(lit(frame, 200, 320, 240, 368)) << "beside the large name";
}

TEST_F(ModelEditorScene, AFrameWithEveryPipelineSlotLeftEmptyDrawsNothing) {
  ModelRendererOptions options;
  options.createRenderPipeline = [](WGPURenderPipeline&, const WGPURenderPipelineDescriptor&) {};
  options.createComputePipeline = [](WGPUComputePipeline&, const WGPUComputePipelineDescriptor&) {
  };
  EditorFrame scene(device(), options);
  ASSERT_TRUE(scene.loaded());
  scene.prepare(*gpu_);
  // Without a pose pipeline the mouth is drawn from its rest streams: no job is planned.
  EXPECT_TRUE(scene.mouth.renderer->framePlan().jobs.empty());
  EXPECT_GT(scene.mouth.renderer->framePlan().drawCount, 0u);
  CapturedFrame frame;
  ASSERT_TRUE(drawOffscreen(*gpu_, 0.0f, [&](WGPURenderPassEncoder pass) { scene.draw(pass); },
                            frame, kWidth, kHeight))
      << gpu_->error;
  EXPECT_EQ(validationErrors(), "");
  EXPECT_FALSE(lit(frame, 0, 0, kWidth, kHeight));
}

}  // namespace
}  // namespace dorv::test
