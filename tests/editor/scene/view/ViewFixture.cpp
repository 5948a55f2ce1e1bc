#include "ViewFixture.h"

#include <thread>

#include "ComputeReadback.h"
#include "EventPump.h"
#include "GpuTestDevice.h"
#include "dorv/gpu/Renderer.h"
#include "editor/scene/ModelLayer.h"
#include "editor/Editor.h"

namespace plimbtest {

bool frameUntil(editor::GpuView& view, const std::function<bool()>& done, bool visible,
                std::chrono::seconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    view.frame(visible);
    if (done()) break;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool viewReady(editor::GpuView& view, bool visible) {
  frameUntil(view, [&] { return view.renderer().state() != 0; }, visible);
  return view.renderer().state() == 1 && view.renderer().backendType() == WGPUBackendType_Vulkan;
}

bool frameUntilIdle(editor::GpuView& view, editor::Editor* editor) {
  return frameUntil(view, [&] {
    if (editor && editor->redrawPending()) view.markDirty();
    return view.firstFrameShown() && !view.dirty() && !view.renderer().isSceneBusy();
  });
}

bool captureView(editor::GpuView& view, ViewCapture& capture) {
  const bool accepted = view.capture([&capture](std::uint32_t width, std::uint32_t height,
                                                std::vector<std::uint8_t> pixels) {
    capture.width = width;
    capture.height = height;
    capture.pixels = std::move(pixels);
    ++capture.calls;
  });
  return accepted && frameUntil(view, [&] { return capture.calls > 0; });
}

std::vector<std::uint8_t> readLayer(editor::GpuView& view, WGPUTexture texture, std::uint32_t layer) {
  // The readback's device record borrows the view's instance and device (it releases what it holds).
  dorv::test::GpuTestDevice gpu;
  gpu.instance = view.renderer().instance();
  wgpuInstanceAddRef(gpu.instance);
  gpu.device = view.renderer().device();
  wgpuDeviceAddRef(gpu.device);
  gpu.queue = wgpuDeviceGetQueue(gpu.device);
  return dorv::test::readLevel(gpu, texture, WGPUTextureFormat_RGBA8UnormSrgb, 0, layer, true);
}

void ViewTest::SetUp() { editor::ModelLayer::holdNotReady(true); }

void ViewTest::TearDown() {
  editor::deleteKeptGpuView();
  editor::releaseSharedInstance();
  editor::ModelLayer::holdNotReady(false);
}

}  // namespace plimbtest
