// The whole editor drawn by its GPU view, offscreen on the software Vulkan driver: the editor in
// its reference state, framed until it stops asking for redraws, then captured at the window's
// default 847 x 996 and at scale 1.5 (1271 x 1494). With PLIMB_CAPTURE_DIR set the frames and
// their difference images are saved there as view-<name>.png.
//
// The 847 x 996 frame matches the editor frame test's reference/editor-default.png (the scene
// paints as that test's scene does); the 1.5 frame has a reference of its own here:
//   PLIMB_UPDATE_REFERENCE=1 build/test/tests/editor/scene/view/plimb_editor_view_tests --gtest_filter='EditorViewFrame.*'
// rewrites it, to be looked at before it is committed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CapturePng.h"
#include "FrameCompare.h"
#include "FrameEditor.h"
#include "ViewFixture.h"
#include "editor/scene/GpuView.h"

namespace plimbtest {
namespace {

class EditorViewFrame : public ViewTest {
protected:
  // The editor's frame at that scale, saved as view-<name>.
  void drawEditor(float scale, const std::string& name, dorv::test::CapturedFrame& frame) {
    std::unique_ptr<editor::GpuView> view = editor::acquireGpuView(state.editor.get(), nullptr);
    view->setScale(scale);
    ASSERT_TRUE(viewReady(*view)) << view->renderer().errorText();
    ASSERT_TRUE(frameUntilIdle(*view, state.editor.get()));
    ViewCapture capture;
    ASSERT_TRUE(captureView(*view, capture));
    frame.width = capture.width;
    frame.height = capture.height;
    frame.pixels = std::move(capture.pixels);
    EXPECT_TRUE(dorv::test::saveCapture("view-" + name, frame));
    editor::releaseGpuView(std::move(view));
  }

  FrameEditor state{kUmbraTheme};
};

TEST_F(EditorViewFrame, DefaultSizeMatchesTheEditorReference) {
  dorv::test::CapturedFrame frame;
  drawEditor(1.0f, "default", frame);
  if (HasFatalFailure()) return;
  ASSERT_EQ(frame.width, 847u);
  ASSERT_EQ(frame.height, 996u);
  if (!dorv::test::havePng()) return;
  // Only read here: the editor frame test owns and rewrites this reference.
  const std::string path = std::string(PLIMB_EDITOR_REFERENCE_DIR) + "/editor-default.png";
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> expected;
  ASSERT_TRUE(dorv::test::readPng(path, width, height, expected)) << path;
  expectCloseFrames(compareFrames(frame, expected, "view-default-difference"), "view at 847 x 996");
}

TEST_F(EditorViewFrame, ScaleOneAndAHalfMatchesItsReference) {
  dorv::test::CapturedFrame frame;
  drawEditor(1.5f, "scale-1.5", frame);
  if (HasFatalFailure()) return;
  ASSERT_EQ(frame.width, 1271u);
  ASSERT_EQ(frame.height, 1494u);
  compareWithReferenceFile(frame, std::string(PLIMB_VIEW_REFERENCE_DIR) + "/view-scale-1.5.png",
                           "view-scale-1.5-difference");
}

}  // namespace
}  // namespace plimbtest
