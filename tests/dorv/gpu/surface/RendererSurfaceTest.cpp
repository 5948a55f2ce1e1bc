// The renderer on window surfaces under Xvfb: drawing and capturing, moving to a second window,
// clearing the surface, and the acquire statuses a real surface will not give (through the
// renderer's acquire seam).
#include <gtest/gtest.h>

#include <initializer_list>

#include "CapturePng.h"
#include "EventPump.h"
#include "LogRecorder.h"
#include "TestRenderer.h"
#include "XvfbDisplay.h"

namespace dorv::test {
namespace {

constexpr uint32_t kWidth = 120, kHeight = 80;

unsigned long rgb(Rgba8 c) { return (c.r << 16) | (c.g << 8) | c.b; }

void expectSceneColours(const CapturedFrame& frame, const RecordingScene& scene) {
  ASSERT_EQ(frame.width, kWidth);
  ASSERT_EQ(frame.height, kHeight);
  ASSERT_EQ(frame.pixels.size(), size_t{kWidth} * kHeight * 4);
  EXPECT_EQ(frame.at(0, 0), scene.marker);
  EXPECT_EQ(frame.at(kWidth / 2 - 1, kHeight / 2 - 1), scene.marker);
  EXPECT_EQ(frame.at(kWidth / 2, 0), scene.background);
  EXPECT_EQ(frame.at(kWidth - 1, kHeight - 1), scene.background);
}

class RendererSurface : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(XvfbDisplay::display(), nullptr) << XvfbDisplay::error();
    instance = createTestInstance();
    gpu = std::make_unique<TestRenderer>(testRendererOptions(), first.createSurface(instance),
                                         instance);
    gpu->setScene();
    gpu->renderer->setSize(kWidth, kHeight);
  }
  void startReady() {
    gpu->renderer->start();
    ASSERT_TRUE(waitReady(*gpu->renderer)) << gpu->renderer->errorText();
    ASSERT_EQ(gpu->renderer->backendType(), WGPUBackendType_Vulkan);
  }
  bool drawFrames(int count) {
    int target = gpu->log->count("presented") + count;
    return drawUntil(*gpu->renderer, [&] { return gpu->log->count("presented") >= target; });
  }
  // Presents reach the X server through the driver's own connection, some time after the
  // renderer has handed them over (on a busy machine, many frames later): keeps drawing until the
  // window shows each expected colour (false on the deadline).
  struct Shown {
    int x, y;
    Rgba8 colour;
  };
  bool drawUntilWindowShows(const TestWindow& window, std::initializer_list<Shown> spots) {
    return drawUntil(*gpu->renderer, [&] {
      for (const Shown& spot : spots) {
        if (window.pixel(spot.x, spot.y) != rgb(spot.colour)) return false;
      }
      return true;
    });
  }

  TestWindow first{kWidth, kHeight};
  WGPUInstance instance = nullptr;
  std::unique_ptr<TestRenderer> gpu;
};

TEST_F(RendererSurface, DrawsIntoAWindowAndCapturesInRgbaOrder) {
  // Before the surface is configured it cannot be copied from.
  CapturedFrame early;
  EXPECT_FALSE(gpu->renderer->setCapture(early.into()));
  startReady();
  WGPUTextureFormat format = gpu->renderer->colorFormat();
  EXPECT_TRUE(format == WGPUTextureFormat_BGRA8Unorm || format == WGPUTextureFormat_RGBA8Unorm)
      << format;
  EXPECT_EQ(gpu->log->lastContext.colorFormat, format);

  CapturedFrame frame;
  ASSERT_TRUE(captureFrame(*gpu->renderer, frame, "renderer-surface-first-window"));
  expectSceneColours(frame, *gpu->scene);
  // What the X server shows is the same picture.
  ASSERT_TRUE(drawFrames(2));
  EXPECT_TRUE(drawUntilWindowShows(
      first, {{1, 1, gpu->scene->marker}, {kWidth - 2, kHeight - 2, gpu->scene->background}}));
  EXPECT_EQ(first.pixel(1, 1), rgb(gpu->scene->marker));
  EXPECT_EQ(first.pixel(kWidth - 2, kHeight - 2), rgb(gpu->scene->background));
}

TEST_F(RendererSurface, MovesToASecondWindowWithoutStartingTheSceneAgain) {
  startReady();
  ASSERT_TRUE(drawFrames(1));
  TestWindow second(kWidth, kHeight);
  gpu->renderer->setSurface(second.createSurface(instance));
  ASSERT_EQ(gpu->renderer->state(), 1) << gpu->renderer->errorText();
  gpu->scene->background = {30, 60, 200, 255};

  CapturedFrame frame;
  ASSERT_TRUE(captureFrame(*gpu->renderer, frame, "renderer-surface-second-window"));
  expectSceneColours(frame, *gpu->scene);
  ASSERT_TRUE(drawFrames(2));
  EXPECT_TRUE(drawUntilWindowShows(
      second, {{1, 1, gpu->scene->marker}, {kWidth - 2, kHeight - 2, gpu->scene->background}}));
  EXPECT_EQ(second.pixel(kWidth - 2, kHeight - 2), rgb(gpu->scene->background));
  // Same format: the scene keeps its device objects; it was started once.
  EXPECT_EQ(gpu->log->count("initialize"), 1);
  EXPECT_EQ(gpu->log->count("release"), 0);
  EXPECT_EQ(gpu->log->count("start"), 1);
}

TEST(RendererSurfaceFormat, ASurfaceOfAnotherFormatInitialisesTheSceneAgainOnTheSameDevice) {
  ASSERT_NE(XvfbDisplay::display(), nullptr) << XvfbDisplay::error();
  WGPUInstance instance = createTestInstance();
  TestRenderer gpu(testRendererOptions(), nullptr, instance);  // offscreen: RGBA8Unorm
  gpu.setScene();
  gpu.renderer->setSize(kWidth, kHeight);
  gpu.renderer->start();
  ASSERT_TRUE(waitReady(*gpu.renderer)) << gpu.renderer->errorText();
  ASSERT_EQ(gpu.renderer->backendType(), WGPUBackendType_Vulkan);
  ASSERT_TRUE(drawUntil(*gpu.renderer, [&] { return gpu.log->count("presented") >= 1; }));
  WGPUDevice device = gpu.renderer->device();

  TestWindow window(kWidth, kHeight);
  gpu.renderer->setSurface(window.createSurface(instance));
  ASSERT_EQ(gpu.renderer->state(), 1) << gpu.renderer->errorText();
  if (gpu.renderer->colorFormat() == WGPUTextureFormat_RGBA8Unorm) {
    GTEST_SKIP() << "this driver's surfaces use the offscreen format";
  }
  EXPECT_EQ(gpu.renderer->device(), device);
  EXPECT_EQ(gpu.log->lifecycle(),
            (std::vector<std::string>{"resize 120x80", "initialize", "resize 120x80", "start",
                                      "release", "resize 120x80", "initialize",
                                      "resize 120x80"}));
  EXPECT_EQ(gpu.log->lastContext.colorFormat, gpu.renderer->colorFormat());
  CapturedFrame frame;
  ASSERT_TRUE(captureFrame(*gpu.renderer, frame, "renderer-surface-after-offscreen"));
  expectSceneColours(frame, *gpu.scene);
}

TEST_F(RendererSurface, WithoutASurfaceNothingIsDrawnAndCaptureIsRefused) {
  startReady();
  ASSERT_TRUE(drawFrames(1));
  gpu->renderer->setSurface(nullptr);
  EXPECT_EQ(gpu->renderer->surface(), nullptr);
  CapturedFrame frame;
  EXPECT_FALSE(gpu->renderer->setCapture(frame.into()));
  size_t calls = gpu->log->calls.size();
  for (int i = 0; i < 5; ++i) {
    gpu->renderer->frame(0.0);
    wgpuInstanceProcessEvents(instance);
  }
  EXPECT_EQ(gpu->log->calls.size(), calls);
  EXPECT_EQ(gpu->renderer->state(), 1);

  // A window again: drawing resumes.
  TestWindow again(kWidth, kHeight);
  gpu->renderer->setSurface(again.createSurface(instance));
  ASSERT_TRUE(captureFrame(*gpu->renderer, frame, "renderer-surface-given-again"));
  expectSceneColours(frame, *gpu->scene);
  EXPECT_EQ(gpu->log->count("start"), 1);
  gpu->renderer->setSurface(nullptr);  // before its window closes
}

TEST_F(RendererSurface, AcquireTimeoutSkipsTheFrameAnd31ErrorsInARowAreFatal) {
  LogRecorder logs;
  startReady();
  ASSERT_TRUE(drawFrames(1));
  WGPUSurfaceGetCurrentTextureStatus status = WGPUSurfaceGetCurrentTextureStatus_Timeout;
  gpu->renderer->setAcquireFunction([&](WGPUSurface, WGPUSurfaceTexture* texture) {
    texture->texture = nullptr;
    texture->status = status;
  });
  auto resizes = [&] {
    int n = 0;
    for (const std::string& call : gpu->log->calls) n += call.rfind("resize ", 0) == 0;
    return n;
  };

  // Timeout: the frame is skipped and nothing else happens.
  int before = resizes();
  for (int i = 0; i < 5; ++i) gpu->renderer->frame(0.0);
  EXPECT_EQ(resizes(), before);
  EXPECT_EQ(gpu->log->count("render"), 1);

  // Outdated, Lost and Error reconfigure at the current size.
  for (auto s : {WGPUSurfaceGetCurrentTextureStatus_Outdated,
                 WGPUSurfaceGetCurrentTextureStatus_Lost}) {
    status = s;
    gpu->renderer->frame(0.0);
  }
  EXPECT_EQ(resizes(), before + 2);
  status = WGPUSurfaceGetCurrentTextureStatus_Error;
  for (int i = 0; i < 30; ++i) gpu->renderer->frame(0.0);
  EXPECT_EQ(resizes(), before + 32);
  EXPECT_EQ(gpu->renderer->state(), 1);
  gpu->renderer->frame(0.0);
  EXPECT_EQ(gpu->renderer->state(), -1);
  EXPECT_EQ(gpu->renderer->errorText(), "Cannot acquire presentation texture");
  EXPECT_EQ(logs.startingWith("WebGPU: "),
            std::vector<std::string>{"WebGPU: Cannot acquire presentation texture"});
  EXPECT_EQ(gpu->log->count("render"), 1);
}

TEST_F(RendererSurface, ASuccessfulAcquireStartsTheErrorCountAgain) {
  startReady();
  ASSERT_TRUE(drawFrames(1));
  bool fail = true;
  gpu->renderer->setAcquireFunction([&](WGPUSurface surface, WGPUSurfaceTexture* texture) {
    if (!fail) return wgpuSurfaceGetCurrentTexture(surface, texture);
    texture->texture = nullptr;
    texture->status = WGPUSurfaceGetCurrentTextureStatus_Error;
  });
  for (int i = 0; i < 30; ++i) gpu->renderer->frame(0.0);
  fail = false;
  ASSERT_TRUE(drawFrames(1));
  fail = true;
  for (int i = 0; i < 30; ++i) gpu->renderer->frame(0.0);
  EXPECT_EQ(gpu->renderer->state(), 1) << gpu->renderer->errorText();
}

}  // namespace
}  // namespace dorv::test
