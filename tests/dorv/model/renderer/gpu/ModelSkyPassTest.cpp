// The sky pass drawn on the software Vulkan driver: the sky colours seen through the inverse
// view-projection, at the far depth of either depth direction, and hidden behind nearer depth.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ModelRendererGpu.h"
#include "OffscreenPass.h"
#include "dorv/model/FrameRecords.h"
#include "dorv/model/renderer/ModelRenderer.h"

namespace dorv::test {
namespace {

using ModelSkyPass = ModelRendererGpuTest;

TEST_F(ModelSkyPass, DrawsTheSkyAtTheFarDepth) {
  struct Case {
    const char* name;
    bool reversedDepth;
    float clearDepth;
    bool visible;
  };
  const Case cases[] = {
      {"model-sky-reversed", true, 0.0f, true},
      {"model-sky-forward", false, 1.0f, true},
      {"model-sky-behind-reversed", true, 0.5f, false},
      {"model-sky-behind-forward", false, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModelRendererOptions options;
    options.reversedDepth = c.reversedDepth;
    options.linearOutput = true;  // no tone mapping: the target gets the sky colours as they are
    ModelRenderer renderer(device(), WGPUTextureFormat_RGBA8UnormSrgb, 1, options);
    ASSERT_NE(renderer.pipelines().render[ModelPipelines::kSky], nullptr);

    // Eye at the origin; the inverse view-projection drops depth, so the screen's points are
    // the directions (x, y, 0) whichever the far depth.
    Frame record{};
    record.inverseViewProjection[0] = record.inverseViewProjection[5] = 1.0f;
    record.inverseViewProjection[15] = 1.0f;
    record.eye[3] = 1.0f;  // exposure
    const Vec4 zenith{0.1f, 0.3f, 0.8f, 0.0f};
    const Vec4 horizon{0.7f, 0.6f, 0.5f, 0.0f};
    const Vec4 nadir{0.2f, 0.1f, 0.05f, 0.0f};
    record.zenith = zenith;
    record.horizon = horizon;
    record.nadir = nadir;
    record.nadir[3] = 2.0f;  // no sun disc
    wgpuQueueWriteBuffer(gpu_->queue, renderer.frameBuffer(), 0, &record, sizeof(record));

    CapturedFrame frame;
    auto sky = [&](WGPURenderPassEncoder pass) {
      wgpuRenderPassEncoderSetPipeline(pass, renderer.pipelines().render[ModelPipelines::kSky]);
      wgpuRenderPassEncoderSetBindGroup(pass, 0, renderer.frameBindGroup(), 0, nullptr);
      wgpuRenderPassEncoderDraw(pass, 3, 1, 0, 0);
    };
    ASSERT_TRUE(drawOffscreen(*gpu_, c.clearDepth, sky, frame)) << gpu_->error;
    EXPECT_TRUE(saveCapture(c.name, frame));
    if (c.visible) {
      expectColor(frame, kEdge / 2, 0, zenith);          // straight up
      expectColor(frame, 0, kEdge / 2, horizon);         // level, to the left
      expectColor(frame, kEdge / 2, kEdge - 1, nadir);   // straight down
    } else {
      const Vec4 black{0, 0, 0, 0};
      expectColor(frame, kEdge / 2, 0, black);
      expectColor(frame, kEdge / 2, kEdge - 1, black);
    }
  }
  EXPECT_EQ(validationErrors(), "");
}

}  // namespace
}  // namespace dorv::test
