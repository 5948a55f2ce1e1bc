// A window surface is unconfigured only when the renderer configured it, and only once: the
// library complains on the console about unconfiguring a surface that never was (a renderer that
// failed before configuring it). The library's calls are counted through their slots.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EventPump.h"
#include "LogRecorder.h"
#include "TestRenderer.h"
#include "XvfbDisplay.h"
#include "dorv/gpu/WebGpuSlots.h"

namespace dorv::test {
namespace {

// While it lives, counts the surface unconfigure calls (and passes them on) and, when asked,
// fails the surface's capabilities query as for a surface the adapter cannot draw into. The
// library must be loaded first, so that loading does not fill the slots again.
class SurfaceCalls {
public:
  explicit SurfaceCalls(bool refuseCapabilities)
      : keptUnconfigure_(plimb_webgpu_wgpuSurfaceUnconfigure),
        keptCapabilities_(plimb_webgpu_wgpuSurfaceGetCapabilities) {
    unconfigures = 0;
    realUnconfigure = keptUnconfigure_;
    plimb_webgpu_wgpuSurfaceUnconfigure = reinterpret_cast<void*>(&countUnconfigure);
    if (refuseCapabilities) {
      plimb_webgpu_wgpuSurfaceGetCapabilities = reinterpret_cast<void*>(&refuseQuery);
    }
  }
  ~SurfaceCalls() {
    plimb_webgpu_wgpuSurfaceUnconfigure = keptUnconfigure_;
    plimb_webgpu_wgpuSurfaceGetCapabilities = keptCapabilities_;
  }
  SurfaceCalls(const SurfaceCalls&) = delete;
  SurfaceCalls& operator=(const SurfaceCalls&) = delete;

  static inline int unconfigures = 0;

private:
  static inline void* realUnconfigure = nullptr;
  static void countUnconfigure(WGPUSurface surface) {
    ++unconfigures;
    reinterpret_cast<void (*)(WGPUSurface)>(realUnconfigure)(surface);
  }
  static WGPUStatus refuseQuery(WGPUSurface, WGPUAdapter, WGPUSurfaceCapabilities*) {
    return WGPUStatus_Error;
  }

  void* keptUnconfigure_;
  void* keptCapabilities_;
};

TEST(RendererUnconfigure, OnlyASurfaceThatWasConfiguredAndOnce) {
  ASSERT_NE(XvfbDisplay::display(), nullptr) << XvfbDisplay::error();
  const struct {
    const char* name;
    bool refuseCapabilities;  // the renderer fails before configuring its surface
    bool takeSurfaceAway;     // as a closing window does before the renderer goes
    int unconfigures;
  } cases[] = {
      {"never configured, renderer deleted", true, false, 0},
      {"never configured, surface taken away", true, true, 0},
      {"configured, renderer deleted", false, false, 1},
      {"configured, surface taken away", false, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestWindow window(64, 48);
    WGPUInstance instance = createTestInstance();
    SurfaceCalls calls(c.refuseCapabilities);
    LogRecorder quiet;  // the failure's error stays off the console
    auto gpu = std::make_unique<TestRenderer>(testRendererOptions(), window.createSurface(instance), instance);
    gpu->setScene();
    gpu->renderer->setSize(64, 48);
    gpu->renderer->start();
    EXPECT_EQ(waitReady(*gpu->renderer), !c.refuseCapabilities) << gpu->renderer->errorText();
    ASSERT_NE(gpu->renderer->device(), nullptr);
    if (c.refuseCapabilities) {
      EXPECT_EQ(gpu->renderer->errorText(), "No compatible surface format");
    }
    if (c.takeSurfaceAway) gpu->renderer->setSurface(nullptr);
    gpu.reset();
    EXPECT_EQ(SurfaceCalls::unconfigures, c.unconfigures);
  }
}

}  // namespace
}  // namespace dorv::test
