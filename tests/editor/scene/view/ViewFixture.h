// What the GPU view tests share: frames driven until a condition (bounded by a deadline), the log
// recorded, the kept view and the shared instance ended after each test, and the layers of a
// texture read back through a compute shader on the view's own device.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "LogRecorder.h"
#include "dorv/gpu/webgpu.h"
#include "editor/scene/GpuView.h"

namespace plimbtest {

// Frames the view (visible or not) until `done`; false when the deadline passed first.
bool frameUntil(editor::GpuView& view, const std::function<bool()>& done, bool visible = true,
                std::chrono::seconds deadline = std::chrono::seconds(120));
// Frames until the renderer leaves state 0; true when it is ready on the Vulkan backend.
bool viewReady(editor::GpuView& view, bool visible = true);
// Frames until the view presented a frame and has nothing more to draw (the editor, when one is
// bound, no longer asks for a redraw: each request marks the view dirty).
bool frameUntilIdle(editor::GpuView& view, editor::Editor* editor);
// Captures the next frame of the view; false when refused or not delivered in time.
struct ViewCapture {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  int calls = 0;
};
bool captureView(editor::GpuView& view, ViewCapture& capture);

// One layer of an RGBA8 (sRGB) texture array as the bytes it stores, read on the view's device.
std::vector<std::uint8_t> readLayer(editor::GpuView& view, WGPUTexture texture, std::uint32_t layer);

// Ends the kept view and the shared instance after the test, whatever it left.
class ViewTest : public ::testing::Test {
protected:
  void TearDown() override;
  dorv::test::LogRecorder logs;
};

}  // namespace plimbtest
