#include "TestRenderer.h"

namespace dorv::test {

RendererOptions testRendererOptions() {
  RendererOptions options;
  options.backendType = WGPUBackendType_Vulkan;
  return options;
}

WGPUInstance createTestInstance() {
  WGPUInstanceDescriptor desc{};
  return wgpuCreateInstance(&desc);
}

TestRenderer::TestRenderer(RendererOptions options, WGPUSurface surface, WGPUInstance instance)
    : renderer(std::make_unique<Renderer>(instance ? instance : createTestInstance(), surface,
                                          std::move(options))) {}

RecordingScene& TestRenderer::setScene() {
  auto owned = std::make_unique<RecordingScene>(log);
  scene = owned.get();
  renderer->setScene(std::move(owned));
  return *scene;
}

}  // namespace dorv::test
