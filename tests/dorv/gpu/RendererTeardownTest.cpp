// Destroying a renderer while its requests are in flight: every late callback only releases what
// it receives (the sanitizer build checks that nothing leaks or is used after free).
#include <gtest/gtest.h>

#include "CapturePng.h"
#include "EventPump.h"
#include "TestRenderer.h"

namespace dorv::test {
namespace {

TEST(RendererTeardown, DestructionWithRequestsInFlightIsClean) {
  {
    TestRenderer probe;  // this machine's adapter is the real one
    probe.renderer->start();
    ASSERT_TRUE(waitReady(*probe.renderer)) << probe.renderer->errorText();
    ASSERT_EQ(probe.renderer->backendType(), WGPUBackendType_Vulkan);
  }
  // Destroyed after 0 to 3 rounds of event processing: adapter, then device in flight.
  for (int rounds = 0; rounds <= 3; ++rounds) {
    SCOPED_TRACE(rounds);
    TestRenderer gpu;
    gpu.setScene();
    gpu.renderer->start();
    for (int i = 0; i < rounds; ++i) wgpuInstanceProcessEvents(gpu.renderer->instance());
    gpu.renderer.reset();
    EXPECT_EQ(gpu.log->lifecycle().back(), "destroy");
  }
  // Ready, with a capture mapping, error-scope pops and a resize check outstanding.
  TestRenderer gpu;
  gpu.setScene();
  gpu.renderer->setSize(64, 64);
  gpu.renderer->start();
  ASSERT_TRUE(waitReady(*gpu.renderer)) << gpu.renderer->errorText();
  CapturedFrame frame;
  ASSERT_TRUE(gpu.renderer->setCapture(frame.into()));
  gpu.renderer->setSize(32, 32);
  gpu.renderer->frame(0.0);
  gpu.renderer.reset();
  EXPECT_EQ(frame.calls, 0);  // a capture that lands after destruction is dropped
  EXPECT_EQ(gpu.log->lifecycle().back(), "destroy");
}

}  // namespace
}  // namespace dorv::test
