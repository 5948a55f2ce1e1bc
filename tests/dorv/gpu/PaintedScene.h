// A canvas scene for tests: its update step calls a function that fills the canvases, and it
// counts its updates. SceneRenderer puts one on an offscreen test renderer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "TestRenderer.h"
#include "dorv/gpu/CanvasScene.h"

namespace dorv::test {

class PaintedScene : public CanvasScene {
public:
  std::function<void(PaintedScene&)> paint;
  int updates = 0;

  void update(double) override {
    ++updates;
    if (paint) paint(*this);
  }
};

struct SceneRenderer {
  SceneRenderer(std::uint32_t width, std::uint32_t height, RendererOptions options = testRendererOptions())
      : gpu(std::move(options)) {
    auto owned = std::make_unique<PaintedScene>();
    scene = owned.get();
    gpu.renderer->setScene(std::move(owned));
    gpu.renderer->setSize(width, height);
    gpu.renderer->start();
  }

  TestRenderer gpu;
  PaintedScene* scene = nullptr;  // owned by the renderer
};

}  // namespace dorv::test
