// The renderer drives its scene on a real device: the order of the scene's calls, scenes set
// before and after the device, a failing scene, and the scene's target.
#include <gtest/gtest.h>

#include "EventPump.h"
#include "TestRenderer.h"

namespace dorv::test {
namespace {

using Calls = std::vector<std::string>;

void expectVulkan(const Renderer& renderer) {
  ASSERT_EQ(renderer.backendType(), WGPUBackendType_Vulkan) << renderer.errorText();
}

TEST(RendererScene, ASceneSetBeforeTheDeviceIsSizedInitialisedSizedAndStartedOnce) {
  RendererOptions options = testRendererOptions();
  options.sceneValue = 7;
  TestRenderer gpu(options);
  gpu.setScene();
  gpu.renderer->setSize(100, 50);
  gpu.renderer->start();
  ASSERT_TRUE(waitReady(*gpu.renderer)) << gpu.renderer->errorText();
  expectVulkan(*gpu.renderer);
  ASSERT_TRUE(drawUntil(*gpu.renderer, [&] { return gpu.log->count("presented") >= 3; }));

  EXPECT_EQ(gpu.log->lifecycle(), (Calls{"resize 100x50", "initialize", "resize 100x50", "start"}));
  const RenderContext& context = gpu.log->lastContext;
  EXPECT_EQ(context.device, gpu.renderer->device());
  EXPECT_NE(context.queue, nullptr);
  EXPECT_NE(context.pool, nullptr);
  EXPECT_EQ(context.colorFormat, WGPUTextureFormat_RGBA8Unorm);
  EXPECT_EQ(context.sceneValue, 7u);
  EXPECT_FALSE(context.timestamps);

  // Every frame: update, render, presented, in that order.
  auto first = std::find(gpu.log->calls.begin(), gpu.log->calls.end(), "update");
  ASSERT_NE(first, gpu.log->calls.end());
  EXPECT_EQ(Calls(first, first + 3), (Calls{"update", "render", "presented"}));

  // A resize while ready reaches the scene, whether or not the size changed.
  gpu.renderer->setSize(100, 50);
  gpu.renderer->setSize(64, 32);
  Calls lifecycle = gpu.log->lifecycle();
  EXPECT_EQ(Calls(lifecycle.end() - 2, lifecycle.end()), (Calls{"resize 100x50", "resize 64x32"}));
  EXPECT_EQ(gpu.renderer->renderSize(), (Renderer::Size{64, 32}));

  // The scene sees its target inside render only.
  EXPECT_TRUE(gpu.log->targetSetInRender);
  EXPECT_FALSE(gpu.log->targetSetOutsideRender);
  EXPECT_EQ(gpu.scene->target, nullptr);

  gpu.renderer.reset();
  lifecycle = gpu.log->lifecycle();
  EXPECT_EQ(Calls(lifecycle.end() - 2, lifecycle.end()), (Calls{"stop", "destroy"}));
}

TEST(RendererScene, ASceneSetOnAReadyRendererIsInitialisedAtOnceAndReplacedCleanly) {
  TestRenderer gpu;
  gpu.renderer->setSize(40, 30);
  gpu.renderer->start();
  ASSERT_TRUE(waitReady(*gpu.renderer)) << gpu.renderer->errorText();
  expectVulkan(*gpu.renderer);
  EXPECT_EQ(gpu.renderer->state(), 1);  // no scene: the renderer's own state

  gpu.setScene();
  EXPECT_EQ(gpu.log->lifecycle(), (Calls{"resize 40x30", "initialize", "resize 40x30"}));
  EXPECT_EQ(gpu.renderer->state(), 1);
  ASSERT_TRUE(drawUntil(*gpu.renderer, [&] { return gpu.log->count("presented") >= 1; }));
  EXPECT_EQ(gpu.log->count("start"), 1);

  // Replacing the scene stops and deletes the started one; the new one starts on its own.
  auto firstLog = gpu.log;
  gpu.log = std::make_shared<SceneLog>();
  gpu.setScene();
  EXPECT_EQ(firstLog->lifecycle().back(), "destroy");
  EXPECT_EQ(firstLog->count("stop"), 1);
  ASSERT_TRUE(drawUntil(*gpu.renderer, [&] { return gpu.log->count("presented") >= 1; }));
  EXPECT_EQ(gpu.log->lifecycle(), (Calls{"resize 40x30", "initialize", "resize 40x30", "start"}));

  // A null scene deletes the current one; frames then draw nothing.
  gpu.renderer->setScene(nullptr);
  EXPECT_EQ(gpu.log->lifecycle().back(), "destroy");
  EXPECT_EQ(gpu.renderer->scene(), nullptr);
  EXPECT_EQ(gpu.renderer->state(), 1);
  EXPECT_FALSE(gpu.renderer->isSceneBusy());
  size_t calls = gpu.log->calls.size();
  for (int i = 0; i < 3; ++i) gpu.renderer->frame(0.0);
  EXPECT_EQ(gpu.log->calls.size(), calls);
}

TEST(RendererScene, ASceneThatFailsToInitialiseIsNeverUpdatedRenderedOrStarted) {
  TestRenderer gpu;
  gpu.setScene().failInitialize = "the scene's shaders did not compile";
  gpu.renderer->setSize(32, 32);
  gpu.renderer->start();
  pumpUntil(gpu.renderer->instance(),
            [&] { return gpu.log->count("initialize") == 1 || gpu.renderer->state() < 0; });
  expectVulkan(*gpu.renderer);
  for (int i = 0; i < 5; ++i) {
    wgpuInstanceProcessEvents(gpu.renderer->instance());
    gpu.renderer->frame(0.0);
  }
  EXPECT_EQ(gpu.renderer->state(), -2);
  EXPECT_EQ(gpu.renderer->errorText(), "the scene's shaders did not compile");
  EXPECT_EQ(gpu.log->count("update"), 0);
  EXPECT_EQ(gpu.log->count("render"), 0);
  EXPECT_EQ(gpu.log->count("start"), 0);
  gpu.renderer.reset();
  EXPECT_EQ(gpu.log->count("stop"), 0);  // never started, so never stopped
}

}  // namespace
}  // namespace dorv::test
