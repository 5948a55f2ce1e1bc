// Device loss on a real device (wgpuDeviceForceLoss): recovery through the scene, the window of
// 600 drawn frames within which a third loss is fatal, and a scene that cannot let go.
#include <gtest/gtest.h>

#include "CapturePng.h"
#include "EventPump.h"
#include "LogRecorder.h"
#include "TestRenderer.h"

namespace dorv::test {
namespace {

using Calls = std::vector<std::string>;

class RendererDeviceLoss : public ::testing::Test {
protected:
  void SetUp() override {
    gpu.setScene();
    gpu.renderer->setSize(32, 16);
    gpu.renderer->start();
    ASSERT_TRUE(waitReady(*gpu.renderer)) << gpu.renderer->errorText();
    ASSERT_EQ(gpu.renderer->backendType(), WGPUBackendType_Vulkan);
    ASSERT_TRUE(drawFrames(1));
  }

  // Loses the device and processes events until the renderer has heard of it.
  void loseDevice() {
    size_t heard = logs.startingWith("WebGPU device lost: ").size();
    wgpuDeviceForceLoss(gpu.renderer->device(), WGPUDeviceLostReason_Unknown,
                        {"the test pulled the plug", WGPU_STRLEN});
    ASSERT_TRUE(pumpUntil(gpu.renderer->instance(), [&] {
      return logs.startingWith("WebGPU device lost: ").size() > heard;
    }));
  }

  // Recovers (the next frame starts it) and waits for the new device.
  bool recover() {
    gpu.renderer->frame(0.0);
    return waitReady(*gpu.renderer);
  }

  bool drawFrames(int count) {
    int target = gpu.log->count("presented") + count;
    return drawUntil(*gpu.renderer, [&] { return gpu.log->count("presented") >= target; });
  }

  LogRecorder logs;
  TestRenderer gpu;
};

TEST_F(RendererDeviceLoss, TheSceneIsReinitialisedOnANewDeviceWithoutStartingAgain) {
  size_t before = gpu.log->calls.size();
  loseDevice();
  EXPECT_EQ(gpu.renderer->state(), 0);

  // The next frame releases the scene's device and draws nothing until the new device is ready.
  for (int i = 0; i < 3; ++i) gpu.renderer->frame(0.0);
  EXPECT_EQ(Calls(gpu.log->calls.begin() + before, gpu.log->calls.end()), (Calls{"release"}));
  EXPECT_EQ(gpu.renderer->device(), nullptr);

  ASSERT_TRUE(waitReady(*gpu.renderer)) << gpu.renderer->errorText();
  ASSERT_EQ(gpu.renderer->backendType(), WGPUBackendType_Vulkan);
  CapturedFrame frame;
  ASSERT_TRUE(captureFrame(*gpu.renderer, frame, "renderer-after-device-loss"));
  EXPECT_EQ(gpu.log->lifecycle(),
            (Calls{"resize 32x16", "initialize", "resize 32x16", "start", "release",
                   "resize 32x16", "initialize", "resize 32x16"}));
  EXPECT_EQ(frame.at(0, 0), gpu.scene->marker);
  EXPECT_EQ(frame.at(31, 15), gpu.scene->background);
}

TEST_F(RendererDeviceLoss, AThirdLossWithin600FramesIsFatal) {
  for (int loss = 1; loss <= 2; ++loss) {
    loseDevice();
    ASSERT_TRUE(recover()) << "after loss " << loss << ": " << gpu.renderer->errorText();
    ASSERT_TRUE(drawFrames(599));
  }
  loseDevice();
  EXPECT_EQ(gpu.renderer->state(), -1);
  EXPECT_NE(gpu.renderer->errorText().find("the test pulled the plug"), std::string::npos)
      << gpu.renderer->errorText();
}

TEST_F(RendererDeviceLoss, ALossAfter600FramesStartsTheCountAgain) {
  loseDevice();
  ASSERT_TRUE(recover());
  ASSERT_TRUE(drawFrames(600));
  // Counted again from here: two quick losses are survived, the third is not.
  for (int loss = 1; loss <= 2; ++loss) {
    loseDevice();
    ASSERT_TRUE(recover()) << "after loss " << loss << ": " << gpu.renderer->errorText();
  }
  loseDevice();
  EXPECT_EQ(gpu.renderer->state(), -1);
}

TEST_F(RendererDeviceLoss, ASceneThatRefusesToReleaseFailsWithTheLossMessage) {
  gpu.scene->refuseRelease = true;
  loseDevice();
  gpu.renderer->frame(0.0);
  EXPECT_EQ(gpu.renderer->state(), -1);
  EXPECT_NE(gpu.renderer->errorText().find("the test pulled the plug"), std::string::npos)
      << gpu.renderer->errorText();
  auto errors = logs.startingWith("WebGPU: ");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "WebGPU: " + gpu.renderer->errorText());
}

}  // namespace
}  // namespace dorv::test
