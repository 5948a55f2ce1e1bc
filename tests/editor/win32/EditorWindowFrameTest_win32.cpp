// The whole editor in its Windows window under Wine: a Win32DorvWindow on the test's top-level
// parent, driven by renderFrame like the GUI tick, its frame captured from the surface and
// compared with an offscreen view's frame of the same editor and with the editor's reference.
// Prints the adapter's backend and the time from attach to the first presented frame. The model
// layer is held not ready, so the editor shows its flat knobs, mouth and title as in the reference.
#include "editor/win32/Win32DorvWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CapturePng.h"
#include "editor/EyesOpen.h"
#include "FrameCompare.h"
#include "FrameEditor.h"
#include "WindowHarness.h"
#include "editor/scene/EditorScene.h"
#include "editor/scene/GpuView.h"
#include "editor/scene/ModelLayer.h"

namespace {

using namespace std::chrono_literals;
using dorv::test::CapturedFrame;

// Drives the window's frames (and its messages) until `done`; false after a minute.
bool renderUntil(editor::Win32DorvWindow& window, const std::function<bool()>& done) {
  return plimbtest::pumpUntil([&] {
    window.renderFrame();
    return done();
  }, 60000ms);
}

// Wine 8's Vulkan cannot present into a child window ("child window rendering is not implemented
// yet"): the test lifts the editor's window onto the desktop and gives it a view of a surface
// made afterwards, as attach does. Everything else of the window's drawing stays as it is.
void reparentForWine(editor::Win32DorvWindow& window) {
  SetParent(window.hwnd, nullptr);
  editor::releaseGpuView(std::move(window.view));
  WGPUSurfaceSourceWindowsHWND source{};
  source.hinstance = editor::thisModule();
  source.hwnd = window.hwnd;
  WGPUSurfaceDescriptor descriptor{};
  descriptor.nextInChain = &source.chain;
  WGPUSurface surface = wgpuInstanceCreateSurface(editor::sharedInstance(), &descriptor);
  window.view = editor::acquireGpuView(dynamic_cast<editor::Editor*>(window.editor), surface);
  window.view->setScale(float(window.currentScale));
  window.view->setSize(float(window.logicalWidth), float(window.logicalHeight));
}

TEST(EditorWindowFrame, TheWindowShowsTheEditorAsTheOffscreenViewDoes) {
  struct FlatModels {
    FlatModels() { editor::ModelLayer::holdNotReady(true); }
    ~FlatModels() { editor::ModelLayer::holdNotReady(false); }
  } flat;
  plimbtest::LogRecorder log;
  plimbtest::FrameEditor state(plimbtest::kUmbraTheme);
  editor::Editor& e = *state.editor;
  {
    editor::Win32DorvWindow window(e);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(window.attach(plimbtest::testParent().hwnd));
    ASSERT_NE(window.view, nullptr);
    reparentForWine(window);
    ASSERT_TRUE(renderUntil(window, [&] { return window.view->firstFrameShown() || window.view->renderer().state() < 0; }));
    const double firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& line : log.lines()) {
      if (line.rfind("Dawn adapter: ", 0) == 0 || line.rfind("Plimb editor: ", 0) == 0) std::printf("%s\n", line.c_str());
    }
    ASSERT_TRUE(window.view->firstFrameShown()) << window.view->renderer().errorText();
    std::printf("window: first frame %.0f ms after attach\n", firstFrameMs);
    ASSERT_EQ(window.view->renderer().backendType(), WGPUBackendType_Vulkan);

    // Shown: paint messages ask the view for a frame and paint no background.
    const int backgrounds = window.backgroundPaints;
    InvalidateRect(window.hwnd, nullptr, FALSE);
    UpdateWindow(window.hwnd);
    plimbtest::drainMessages();
    EXPECT_EQ(window.backgroundPaints, backgrounds);

    // The X pointer rests in the middle of the lane's screen, over the lifted window, and Wine
    // cannot move it: the pointer leaves, so that no hover shows in the frame.
    SendMessageW(window.hwnd, WM_MOUSELEAVE, 0, 0);
    // The face's blinks follow the real clock: from a stretch without one, the animation is held,
    // so that both frames show open eyes as the reference does.
    ASSERT_TRUE(renderUntil(window, [] { return plimbtest::eyesOpenFor(2000ms); }));
    e.tick(editor::steadyClockNs());
    e.setAnimationPaused(true);
    // The editor settles, then its frame is taken from the surface.
    ASSERT_TRUE(renderUntil(window, [&] {
      if (e.redrawPending()) window.requestRedraw();
      return !window.view->dirty();
    }));
    CapturedFrame frame;
    ASSERT_TRUE(window.capture([&](std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels) {
      frame.width = width;
      frame.height = height;
      frame.pixels = std::move(pixels);
      frame.done = true;
    }));
    ASSERT_TRUE(renderUntil(window, [&] { return frame.done; }));
    ASSERT_EQ(frame.width, 847u);
    ASSERT_EQ(frame.height, 996u);
    EXPECT_TRUE(dorv::test::saveCapture("window-default", frame));

    // The same editor offscreen, on a view of its own.
    editor::GpuView offscreen(&e, editor::sharedInstance(), nullptr);
    wgpuInstanceAddRef(editor::sharedInstance());
    CapturedFrame drawn;
    ASSERT_TRUE(plimbtest::pumpUntil([&] {
      offscreen.frame(true);
      return offscreen.renderer().state() != 0;
    }, 60000ms));
    ASSERT_EQ(offscreen.renderer().state(), 1) << offscreen.renderer().errorText();
    ASSERT_TRUE(offscreen.capture([&](std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels) {
      drawn.width = width;
      drawn.height = height;
      drawn.pixels = std::move(pixels);
      drawn.done = true;
    }));
    ASSERT_TRUE(plimbtest::pumpUntil([&] {
      offscreen.frame(true);
      return drawn.done;
    }, 60000ms));
    EXPECT_TRUE(dorv::test::saveCapture("window-offscreen", drawn));
    plimbtest::expectCloseFrames(plimbtest::compareFrames(frame, drawn.pixels, "window-offscreen-difference"),
                                 "window against offscreen");
    plimbtest::compareWithReferenceFile(frame, std::string(PLIMB_EDITOR_REFERENCE_DIR) + "/editor-default.png",
                                        "window-default-difference");
  }
  editor::deleteKeptGpuView();
}

}  // namespace
