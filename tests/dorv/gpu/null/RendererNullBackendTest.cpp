// Runs in its own process with the Vulkan loader pointed at no driver, so the library can only
// offer its Null backend, which validates but draws nothing: the renderer must refuse it, and a
// request for Vulkan alone fails.
#include <gtest/gtest.h>

#include "EventPump.h"
#include "LogRecorder.h"
#include "TestRenderer.h"

namespace dorv::test {
namespace {

TEST(RendererNullBackend, OnlyTheNullBackendIsAFailureWithItsOwnMessage) {
  LogRecorder logs;
  RendererOptions options;  // any backend, as the editor asks
  TestRenderer gpu(options);
  gpu.setScene();
  gpu.renderer->start();
  EXPECT_FALSE(waitReady(*gpu.renderer));
  EXPECT_EQ(gpu.renderer->state(), -1);
  EXPECT_EQ(gpu.renderer->errorText(),
            "Dawn found only the null backend; a real GPU adapter is required");
  EXPECT_EQ(gpu.log->count("initialize"), 0);
  auto adapters = logs.startingWith("Dawn adapter: ");
  ASSERT_EQ(adapters.size(), 1u);
  EXPECT_NE(adapters[0].find("(backend 1)"), std::string::npos) << adapters[0];
}

TEST(RendererNullBackend, AFailedAdapterRequestIsReportedAndGoesNoFurther) {
  LogRecorder logs;
  TestRenderer gpu(testRendererOptions());  // Vulkan only, and no Vulkan driver
  gpu.setScene();
  gpu.renderer->start();
  EXPECT_FALSE(waitReady(*gpu.renderer));
  EXPECT_EQ(gpu.renderer->state(), -1);
  EXPECT_FALSE(gpu.renderer->errorText().empty());
  EXPECT_EQ(logs.startingWith("Dawn adapter: ").size(), 0u);
  EXPECT_EQ(logs.startingWith("WebGPU: "),
            std::vector<std::string>{"WebGPU: " + gpu.renderer->errorText()});
  EXPECT_EQ(gpu.renderer->device(), nullptr);
  EXPECT_EQ(gpu.log->count("initialize"), 0);
}

}  // namespace
}  // namespace dorv::test
