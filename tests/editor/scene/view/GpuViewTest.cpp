// The editor's GPU view on the software Vulkan driver with offscreen views: the first frame's
// hold, hidden and shown frames, sizes, the kept view between windows, a failed renderer, and a
// capture whose window closed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ViewFixture.h"
#include "editor/Editor.h"
#include "editor/FakeController.h"
#include "editor/gpu/FrameEditor.h"
#include "editor/scene/EditorScene.h"
#include "editor/scene/GpuView.h"

namespace plimbtest {
namespace {

using editor::acquireGpuView;
using editor::GpuView;
using editor::releaseGpuView;

// The arguments after the hold are whether the view is shown, whether the scene is busy, and the
// current time in nanoseconds. The first hidden, busy call starts the hold and records its own
// time.
TEST(FirstFrameHold, StartsAtTheFirstBusyTickAndEndsAfter250Ms) {
  // Well past 250 ms, so a hold measured from time 0 instead of from the first busy tick would
  // already be over at the first call.
  constexpr std::int64_t kStart = 5'000'000'000;
  editor::FirstFrameHold hold;
  EXPECT_TRUE(editor::holdsFirstFrame(hold, false, true, kStart));
  EXPECT_TRUE(hold.started);
  EXPECT_EQ(hold.start, kStart);
  // One nanosecond short of 250 ms still holds, and exactly 250 ms does not, so the limit itself
  // is outside the hold.
  EXPECT_TRUE(editor::holdsFirstFrame(hold, false, true, kStart + 249'999'999));
  EXPECT_FALSE(editor::holdsFirstFrame(hold, false, true, kStart + 250'000'000));
  // Later calls must leave the start alone: if each busy tick moved it, the hold would never run
  // out.
  EXPECT_EQ(hold.start, kStart);
}

TEST(FirstFrameHold, NeverHoldsAShownViewOrAnIdleScene) {
  const struct {
    // The combination left out, hidden and busy, is the one that holds.
    bool shown, busy;
  } cases[] = {{true, true}, {true, false}, {false, false}};
  for (const auto& c : cases) {
    // A fresh hold for each case, so that one started by mistake cannot affect the next case.
    editor::FirstFrameHold hold;
    EXPECT_FALSE(editor::holdsFirstFrame(hold, c.shown, c.busy, 0)) << c.shown << c.busy;
    EXPECT_FALSE(hold.started);
  }
}

class GpuViewTest : public ViewTest {};

TEST_F(GpuViewTest, HiddenFramesDrawNothingAndTheFirstShownFrameIsLoggedOncePerAttach) {
  FrameEditor state(kUmbraTheme);
  std::unique_ptr<GpuView> view = acquireGpuView(state.editor.get(), nullptr);
  // Passing false matters: the checks below need a view that is ready but has not presented a
  // frame.
  ASSERT_TRUE(viewReady(*view, false)) << view->renderer().errorText();

  // Hidden frames must leave both the view dirty and the editor's redraw pending. If either were
  // used up here, the first shown frame could miss what it has to draw.
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(view->frame(false));
  EXPECT_TRUE(view->dirty());
  EXPECT_EQ(view->framesPresented(), 0);
  EXPECT_TRUE(state.editor->redrawPending()) << "the editor was painted";
  EXPECT_TRUE(view->scene().frontCanvas().shapes().empty());

  // Read before the shown frame, which counts as a tick itself, so the log line names this number
  // plus one.
  const int ticksBefore = view->tickCount();
  EXPECT_TRUE(view->frame(true));
  EXPECT_FALSE(view->dirty());
  EXPECT_FALSE(state.editor->redrawPending());
  EXPECT_EQ(logs.startingWith("Plimb editor: first frame on tick ").size(), 1u);
  EXPECT_EQ(logs.startingWith("Plimb editor: first frame on tick ").back(),
            "Plimb editor: first frame on tick " + std::to_string(ticksBefore + 1));

  // Unchanged: nothing drawn. Dirty again: drawn, but not logged again.
  EXPECT_FALSE(view->frame(true));
  view->markDirty();
  EXPECT_TRUE(view->frame(true));
  // The first shown frame and the one after markDirty; the unchanged frame between them does not
  // count.
  EXPECT_EQ(view->framesPresented(), 2);
  EXPECT_EQ(logs.startingWith("Plimb editor: first frame on tick ").size(), 1u);

  // The next window's attach logs its own first frame.
  releaseGpuView(std::move(view));
  view = acquireGpuView(state.editor.get(), nullptr);
  // Ticks count from 0 again for each attach, so the second log line is relative to the new
  // window.
  EXPECT_EQ(view->tickCount(), 0);
  EXPECT_TRUE(frameUntil(*view, [&] { return view->framesPresented() > 0; }));
  EXPECT_EQ(logs.startingWith("Plimb editor: first frame on tick ").size(), 2u);
}

TEST_F(GpuViewTest, SizesMapOntoTheRendererAndTheCanvas) {
  // The scale changes only the pixels: 706 x 830 at 2 gives 1412 x 1660 pixels, while the canvas
  // stays 706 x 830.
  const struct {
    float width, height, scale;
    std::uint32_t pixelWidth, pixelHeight;
    float canvasWidth, canvasHeight;
  } cases[] = {
      {706, 830, 2.0f, 1412, 1660, 706, 830},
      // 1270.5 rounds up; fitEditor(847, 996) = 847 / 706, so the canvas is 706 x 830.2.
      {847, 996, 1.5f, 1271, 1494, 706, 996 * 706.0f / 847.0f},
  };
  std::unique_ptr<GpuView> view = acquireGpuView(nullptr, nullptr);
  ASSERT_TRUE(viewReady(*view)) << view->renderer().errorText();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " at " + std::to_string(c.scale));
    view->setScale(c.scale);
    view->setSize(c.width, c.height);
    EXPECT_EQ(view->renderer().renderSize(), (dorv::Renderer::Size{c.pixelWidth, c.pixelHeight}));
    EXPECT_FLOAT_EQ(view->scene().logicalWidth(), c.canvasWidth);
    EXPECT_NEAR(view->scene().logicalHeight(), c.canvasHeight, 1e-3);
    // The captured picture must have the size too, not only the number the renderer reports.
    ViewCapture capture;
    ASSERT_TRUE(captureView(*view, capture));
    EXPECT_EQ(capture.width, c.pixelWidth);
    EXPECT_EQ(capture.height, c.pixelHeight);
  }
  // Not above 0: ignored.
  view->setScale(0.0f);
  // One bad side rejects the whole call: were the height of 500 taken alone, the renderer would be
  // 750 pixels high instead of 1494.
  view->setSize(-1.0f, 500.0f);
  EXPECT_EQ(view->scale(), 1.5f);
  EXPECT_EQ(view->renderer().renderSize(), (dorv::Renderer::Size{1271, 1494}));
}

TEST_F(GpuViewTest, AReadyViewIsKeptAndReusedWithItsDevice) {
  FakeController controller;
  editor::Editor first(controller), second(controller);
  std::unique_ptr<GpuView> view = acquireGpuView(&first, nullptr);
  ASSERT_TRUE(viewReady(*view)) << view->renderer().errorText();
  ASSERT_TRUE(frameUntilIdle(*view, &first));
  const WGPUDevice device = view->renderer().device();
  // Releasing moves the pointer away, so the address is noted first. It may be used afterwards
  // only because the assertion below stops the test if the view was not kept.
  GpuView* const address = view.get();

  releaseGpuView(std::move(view));
  ASSERT_EQ(editor::keptGpuView(), address);
  // A kept view outlives its window, so it must not go on pointing at that window's editor.
  EXPECT_EQ(address->scene().editor(), nullptr);
  view = acquireGpuView(&second, nullptr);
  EXPECT_EQ(view.get(), address);
  // Acquiring takes the view out of the kept slot, leaving one owner.
  EXPECT_EQ(editor::keptGpuView(), nullptr);
  EXPECT_EQ(view->renderer().device(), device);
  EXPECT_EQ(view->scene().editor(), &second);
  EXPECT_TRUE(frameUntilIdle(*view, &second));
  EXPECT_FALSE(second.redrawPending());

  EXPECT_EQ(logs.startingWith("Plimb editor: drawing with the kept device").size(), 1u);
  EXPECT_EQ(logs.startingWith("Plimb editor: drawing with a new device").size(), 1u);
  EXPECT_EQ(logs.startingWith("Dawn adapter: ").size(), 1u);
}

TEST_F(GpuViewTest, AViewClosedBeforeItsDeviceIsReadyIsNotKept) {
  const int live = GpuView::liveCount();
  std::unique_ptr<GpuView> view = acquireGpuView(nullptr, nullptr);
  // No frame has run yet, so the renderer is still at 0, neither ready (1) nor failed (below 0).
  ASSERT_EQ(view->renderer().state(), 0);
  releaseGpuView(std::move(view));
  EXPECT_EQ(editor::keptGpuView(), nullptr);
  // The view is destroyed, not merely left out of the slot.
  EXPECT_EQ(GpuView::liveCount(), live);
  view = acquireGpuView(nullptr, nullptr);
  // The line is logged on acquiring, before the device is ready, so both attempts are counted
  // without running a frame.
  EXPECT_EQ(logs.startingWith("Plimb editor: drawing with a new device").size(), 2u);
  EXPECT_TRUE(logs.startingWith("Plimb editor: drawing with the kept device").empty());
}

TEST_F(GpuViewTest, OfTwoViewsTheFirstToCloseIsKeptThenReplacedByTheSecond) {
  const int live = GpuView::liveCount();
  std::unique_ptr<GpuView> first = acquireGpuView(nullptr, nullptr);
  std::unique_ptr<GpuView> second = acquireGpuView(nullptr, nullptr);
  ASSERT_TRUE(viewReady(*first));
  ASSERT_TRUE(viewReady(*second));
  EXPECT_EQ(GpuView::liveCount(), live + 2);
  GpuView* const secondAddress = second.get();

  releaseGpuView(std::move(first));
  EXPECT_NE(editor::keptGpuView(), nullptr);
  // Still two: the first view now lives in the kept slot.
  EXPECT_EQ(GpuView::liveCount(), live + 2);
  releaseGpuView(std::move(second));
  EXPECT_EQ(editor::keptGpuView(), secondAddress);
  // Keeping the second view destroyed the first, as the slot holds one.
  EXPECT_EQ(GpuView::liveCount(), live + 1);
  editor::deleteKeptGpuView();
  EXPECT_EQ(GpuView::liveCount(), live);
}

TEST_F(GpuViewTest, AFailedRendererIsLoggedOnceAndNeverKept) {
  std::unique_ptr<GpuView> view = acquireGpuView(nullptr, nullptr);
  ASSERT_TRUE(viewReady(*view)) << view->renderer().errorText();
  // Outside the frame's error scopes: uncaptured, and fatal.
  wgpuDeviceInjectError(view->renderer().device(), WGPUErrorType_OutOfMemory, {"the test broke it", WGPU_STRLEN});
  // The error surfaces with the next drawn frame's work.
  ASSERT_TRUE(frameUntil(*view, [&] {
    // A clean view draws nothing, so it is marked dirty for every frame until the error shows.
    view->markDirty();
    return view->renderer().state() < 0;
  }));
  // Many more frames, each dirty and shown, give a repeated log line the chance to appear.
  for (int i = 0; i < 50; ++i) {
    view->markDirty();
    EXPECT_FALSE(view->frame(true));
  }
  int errors = 0;
  for (const auto& line : logs.lines()) {
    // rfind from position 0 tests for the prefix, so errors logged by others are not counted.
    errors += line.level == dorv::LogLevel::Error && line.text.rfind("Plimb editor: ", 0) == 0;
  }
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(logs.startingWith("Plimb editor: " + view->renderer().errorText()).size(), 1u);

  // Taken while the failed view still exists, so one less afterwards means it was destroyed.
  const int live = GpuView::liveCount();
  releaseGpuView(std::move(view));
  EXPECT_EQ(editor::keptGpuView(), nullptr);
  EXPECT_EQ(GpuView::liveCount(), live - 1);
}

TEST_F(GpuViewTest, ACaptureOfAClosedWindowIsNeverDelivered) {
  FakeController controller;
  editor::Editor closing(controller), next(controller);
  std::unique_ptr<GpuView> view = acquireGpuView(&closing, nullptr);
  ASSERT_TRUE(viewReady(*view)) << view->renderer().errorText();
  ASSERT_TRUE(frameUntilIdle(*view, &closing));

  int lateCalls = 0;
  // No frame runs between this request and the release, so the capture is still outstanding when
  // the window closes.
  ASSERT_TRUE(view->capture([&](std::uint32_t, std::uint32_t, std::vector<std::uint8_t>) { ++lateCalls; }));
  releaseGpuView(std::move(view));
  view = acquireGpuView(&next, nullptr);
  EXPECT_FALSE(view->capturePending());
  ASSERT_TRUE(frameUntilIdle(*view, &next));
  // Further drawn frames give the old capture time to arrive, which would raise lateCalls.
  for (int i = 0; i < 5; ++i) {
    view->markDirty();
    frameUntil(*view, [&] { return !view->dirty(); });
  }
  // The next window's own capture still arrives.
  ViewCapture capture;
  EXPECT_TRUE(captureView(*view, capture));
  EXPECT_EQ(capture.calls, 1);
  EXPECT_EQ(lateCalls, 0);
}

}  // namespace
}  // namespace plimbtest
