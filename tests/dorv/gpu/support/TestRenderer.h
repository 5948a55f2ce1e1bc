// A renderer on its own WebGPU instance with a recording scene, as GPU tests build it.
#pragma once

#include <memory>

#include "RecordingScene.h"
#include "dorv/gpu/Renderer.h"

namespace dorv::test {

// Options of test renderers: the Vulkan backend (lavapipe, also under Wine), no disk cache.
RendererOptions testRendererOptions();
// A new instance; the caller owns the reference.
WGPUInstance createTestInstance();

struct TestRenderer {
  // Offscreen when `surface` is null; the renderer takes over the instance reference (a new
  // instance when none is given) and the surface.
  explicit TestRenderer(RendererOptions options = testRendererOptions(),
                        WGPUSurface surface = nullptr, WGPUInstance instance = nullptr);

  // Hands a new recording scene (logging into `log`) to the renderer; it owns the scene.
  RecordingScene& setScene();

  std::shared_ptr<SceneLog> log = std::make_shared<SceneLog>();
  std::unique_ptr<Renderer> renderer;
  RecordingScene* scene = nullptr;  // owned by the renderer
};

}  // namespace dorv::test
