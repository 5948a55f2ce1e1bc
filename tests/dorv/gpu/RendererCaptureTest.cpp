// Capturing a rendered frame offscreen.
#include <gtest/gtest.h>

#include "CapturePng.h"
#include "EventPump.h"
#include "TestRenderer.h"

namespace dorv::test {
namespace {

TEST(RendererCapture, A100By50FrameArrivesTightlyPackedOpaqueAndInTheScenesColours) {
  TestRenderer gpu;
  RecordingScene& scene = gpu.setScene();
  gpu.renderer->setSize(100, 50);
  gpu.renderer->start();
  ASSERT_TRUE(waitReady(*gpu.renderer)) << gpu.renderer->errorText();
  ASSERT_EQ(gpu.renderer->backendType(), WGPUBackendType_Vulkan);
  scene.background.a = 100;  // the capture reports alpha 255 whatever the target holds

  CapturedFrame frame;
  ASSERT_TRUE(captureFrame(*gpu.renderer, frame, "renderer-capture-100x50"));
  EXPECT_EQ(frame.width, 100u);
  EXPECT_EQ(frame.height, 50u);
  // 100 x 4 = 400 bytes a row, copied at a 512-byte pitch and handed on packed.
  ASSERT_EQ(frame.pixels.size(), 20000u);
  for (size_t i = 3; i < frame.pixels.size(); i += 4) ASSERT_EQ(frame.pixels[i], 255) << i;

  // The marker fills the top-left quadrant; a wrong row pitch would shear its edges.
  const Rgba8 background{scene.background.r, scene.background.g, scene.background.b, 255};
  const struct {
    uint32_t x, y;
    Rgba8 expected;
  } probes[] = {
      {0, 0, scene.marker},      {49, 24, scene.marker}, {50, 0, background},
      {0, 25, background},       {99, 49, background},   {49, 49, background},
  };
  for (const auto& probe : probes) {
    Rgba8 got = frame.at(probe.x, probe.y);
    EXPECT_NEAR(got.r, probe.expected.r, 1) << probe.x << "," << probe.y;
    EXPECT_NEAR(got.g, probe.expected.g, 1) << probe.x << "," << probe.y;
    EXPECT_NEAR(got.b, probe.expected.b, 1) << probe.x << "," << probe.y;
  }
}

TEST(RendererCapture, OfTwoRequestsBeforeAFrameOnlyTheSecondRuns) {
  TestRenderer gpu;
  gpu.setScene();
  gpu.renderer->setSize(16, 16);
  gpu.renderer->start();
  ASSERT_TRUE(waitReady(*gpu.renderer)) << gpu.renderer->errorText();
  ASSERT_EQ(gpu.renderer->backendType(), WGPUBackendType_Vulkan);

  CapturedFrame first, second;
  EXPECT_FALSE(gpu.renderer->setCapture(nullptr));
  ASSERT_TRUE(gpu.renderer->setCapture(first.into()));
  ASSERT_TRUE(gpu.renderer->setCapture(second.into()));
  ASSERT_TRUE(drawUntil(*gpu.renderer, [&] { return second.done; }));
  // A few more frames: each request captures exactly one frame.
  for (int i = 0; i < 3; ++i) {
    gpu.renderer->frame(0.0);
    wgpuInstanceProcessEvents(gpu.renderer->instance());
  }
  EXPECT_EQ(first.calls, 0);
  EXPECT_EQ(second.calls, 1);
}

}  // namespace
}  // namespace dorv::test
