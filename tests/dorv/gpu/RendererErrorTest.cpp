// GPU errors injected into a real device (wgpuDeviceInjectError): out-of-memory caps the render
// size, validation errors are reported on a schedule, dropped after an out-of-memory error of a
// resize, and fatal under strict validation.
#include <gtest/gtest.h>

#include "CapturePng.h"
#include "EventPump.h"
#include "LogRecorder.h"
#include "TestRenderer.h"

namespace dorv::test {
namespace {

void inject(const RecordingScene& scene, WGPUErrorType type, const char* message) {
  wgpuDeviceInjectError(scene.device(), type, {message, WGPU_STRLEN});
}

struct ReadyRenderer {
  explicit ReadyRenderer(uint32_t width, uint32_t height,
                         RendererOptions options = testRendererOptions())
      : gpu(std::move(options)) {
    gpu.setScene();
    gpu.renderer->setSize(width, height);
    gpu.renderer->start();
    ready = waitReady(*gpu.renderer) && gpu.renderer->backendType() == WGPUBackendType_Vulkan;
  }
  // Draws frames until `count` more were presented and the events so far were processed.
  bool drawFrames(int count) {
    int target = gpu.log->count("presented") + count;
    return drawUntil(*gpu.renderer, [&] { return gpu.log->count("presented") >= target; });
  }
  TestRenderer gpu;
  bool ready = false;
};

TEST(RendererErrors, OutOfMemoryInRenderCapsTheSizeAndRendersAgainSmaller) {
  LogRecorder logs;
  ReadyRenderer r(2000, 1000);
  ASSERT_TRUE(r.ready) << r.gpu.renderer->errorText();
  bool injected = false;
  r.gpu.scene->onRender = [&](RecordingScene& scene, WGPUCommandEncoder, WGPUTextureView) {
    if (!injected) inject(scene, WGPUErrorType_OutOfMemory, "no room for the targets");
    injected = true;
  };
  ASSERT_TRUE(pumpUntil(r.gpu.renderer->instance(), [&] {
    r.gpu.renderer->frame(0.0);
    return r.gpu.renderer->renderSize() == Renderer::Size{1500, 750};
  }));
  EXPECT_EQ(logs.startingWith("WebGPU: "),
            (std::vector<std::string>{"WebGPU: render targets did not fit at 2000x1000"}));
  EXPECT_EQ(r.gpu.log->lifecycle().back(), "resize 1500x750");
  CapturedFrame frame;
  ASSERT_TRUE(captureFrame(*r.gpu.renderer, frame, "renderer-after-out-of-memory"));
  EXPECT_EQ(frame.width, 1500u);
  EXPECT_EQ(frame.height, 750u);
  EXPECT_EQ(r.gpu.renderer->state(), 1);
}

TEST(RendererErrors, ValidationErrorsAfterAnOutOfMemoryErrorOfAResizeGoUnreported) {
  LogRecorder logs;
  ReadyRenderer r(64, 64);
  ASSERT_TRUE(r.ready) << r.gpu.renderer->errorText();
  ASSERT_TRUE(r.drawFrames(1));
  int resizes = 0, renders = 0;
  r.gpu.scene->onResize = [&](RecordingScene& scene, uint32_t, uint32_t) {
    if (resizes++ == 0) inject(scene, WGPUErrorType_OutOfMemory, "the resize ran out of memory");
  };
  r.gpu.scene->onRender = [&](RecordingScene& scene, WGPUCommandEncoder, WGPUTextureView) {
    if (renders++ == 0) inject(scene, WGPUErrorType_Validation, "a consequence of the resize");
  };
  // The frame runs before the resize's out-of-memory check has come back.
  r.gpu.renderer->setSize(2000, 1000);
  r.gpu.renderer->frame(0.0);
  ASSERT_EQ(renders, 1);
  ASSERT_TRUE(r.drawFrames(3));
  EXPECT_EQ(logs.startingWith("WebGPU validation error"), std::vector<std::string>{});
  EXPECT_EQ(logs.startingWith("WebGPU: "),
            (std::vector<std::string>{"WebGPU: render targets did not fit at 2000x1000"}));
  EXPECT_EQ(r.gpu.renderer->renderSize(), (Renderer::Size{1500, 750}));
  EXPECT_EQ(r.gpu.renderer->state(), 1);
}

TEST(RendererErrors, ValidationWarningsAreWrittenForTheFirstEightThenEveryThousandth) {
  LogRecorder logs;
  ReadyRenderer r(16, 16);
  ASSERT_TRUE(r.ready) << r.gpu.renderer->errorText();
  int renders = 0;
  r.gpu.scene->onRender = [&](RecordingScene& scene, WGPUCommandEncoder, WGPUTextureView) {
    if (renders++ > 0) return;
    for (int i = 0; i < 1000; ++i) inject(scene, WGPUErrorType_Validation, "bad call");
  };
  ASSERT_TRUE(r.drawFrames(3));
  ASSERT_TRUE(pumpUntil(r.gpu.renderer->instance(), [&] {
    return logs.startingWith("WebGPU validation error 1000: ").size() == 1;
  }));
  std::vector<std::string> expected;
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 1000}) {
    expected.push_back("WebGPU validation error " + std::to_string(n) + ": bad call");
  }
  auto lines = logs.startingWith("WebGPU validation error");
  ASSERT_EQ(lines.size(), expected.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    // The library may add context after the message.
    EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];
  }
  EXPECT_EQ(r.gpu.renderer->state(), 1);
}

TEST(RendererErrors, StrictValidationMakesAValidationErrorFatal) {
  RendererOptions options = testRendererOptions();
  options.strictValidation = true;
  ReadyRenderer r(16, 16, options);
  ASSERT_TRUE(r.ready) << r.gpu.renderer->errorText();
  r.gpu.scene->onRender = [&](RecordingScene& scene, WGPUCommandEncoder, WGPUTextureView) {
    inject(scene, WGPUErrorType_Validation, "fatal by policy");
  };
  ASSERT_TRUE(drawUntil(*r.gpu.renderer, [&] { return r.gpu.renderer->state() == -1; }));
  EXPECT_EQ(r.gpu.renderer->errorText().rfind("fatal by policy", 0), 0u)
      << r.gpu.renderer->errorText();
}

}  // namespace
}  // namespace dorv::test
