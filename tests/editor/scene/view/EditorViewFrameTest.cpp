// The whole editor drawn by its GPU view, offscreen on the software Vulkan driver, framed until it
// stops asking for redraws, then captured. With PLIMB_CAPTURE_DIR set the frames and their
// difference images are saved there as view-<name>.png.
//   default  the editor frame test's state at the window's default 847 x 996, which matches that
//            test's reference/editor-default.png: the scene paints as that test's scene does
//   fresh    a fresh plug-in's editor (the Init sound, default settings, no audio, ticked every
//            15 ms until it stops asking for redraws) at scale 1.5 (1271 x 1494), with a
//            reference of its own here:
//   PLIMB_UPDATE_REFERENCE=1 build/test/tests/editor/scene/view/plimb_editor_view_tests --gtest_filter='EditorViewFrame.AFresh*'
// rewrites it, to be looked at before it is committed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CapturePng.h"
#include "FrameCompare.h"
#include "FrameEditor.h"
#include "ViewFixture.h"
#include "editor/theme/BuiltinThemes.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/FakeController.h"
#include "editor/scene/GpuView.h"

namespace plimbtest {
namespace {

class EditorViewFrame : public ViewTest {
protected:
  // The editor's frame at that scale, saved as view-<name>. With `ticking`, the editor is ticked
  // every 15 ms (from 0) and framed until a tick asks for nothing more.
  void drawEditor(editor::Editor& e, float scale, bool ticking, const std::string& name,
                  dorv::test::CapturedFrame& frame) {
    std::unique_ptr<editor::GpuView> view = editor::acquireGpuView(&e, nullptr);
    view->setScale(scale);
    ASSERT_TRUE(viewReady(*view)) << view->renderer().errorText();
    ASSERT_TRUE(frameUntilIdle(*view, &e));
    for (std::int64_t now = 0; ticking; now += 15'000'000) {
      ASSERT_LT(now, 10'000'000'000) << "the editor keeps asking for redraws";
      ticking = e.tick(now);
      if (ticking) ASSERT_TRUE(frameUntilIdle(*view, &e));
    }
    ViewCapture capture;
    ASSERT_TRUE(captureView(*view, capture));
    frame.width = capture.width;
    frame.height = capture.height;
    frame.pixels = std::move(capture.pixels);
    EXPECT_TRUE(dorv::test::saveCapture("view-" + name, frame));
    editor::releaseGpuView(std::move(view));
  }
};

TEST_F(EditorViewFrame, DefaultSizeMatchesTheEditorReference) {
  FrameEditor state(kUmbraTheme);
  dorv::test::CapturedFrame frame;
  drawEditor(*state.editor, 1.0f, false, "default", frame);
  if (HasFatalFailure()) return;
  ASSERT_EQ(frame.width, 847u);
  ASSERT_EQ(frame.height, 996u);
  // Only read here: the editor frame test owns and rewrites this reference.
  const std::string path = std::string(PLIMB_EDITOR_REFERENCE_DIR) + "/editor-default.png";
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> expected;
  ASSERT_TRUE(dorv::test::readPng(path, width, height, expected)) << path;
  expectCloseFrames(compareFrames(frame, expected, "view-default-difference"), "view at 847 x 996");
}

TEST_F(EditorViewFrame, AFreshEditorAtScaleOneAndAHalfMatchesItsReference) {
  // What a new window applies from default settings: the default theme, hints, the robot
  // display and the LED mouth.
  editor::applyTheme(editor::defaultThemeIndex());
  editor::setHintsShown(true);
  editor::setRobotDisplay(true);
  editor::setLedMouth(true);
  FakeController controller;
  editor::Editor fresh(controller);
  dorv::test::CapturedFrame frame;
  drawEditor(fresh, 1.5f, true, "fresh-scale-1.5", frame);
  if (HasFatalFailure()) return;
  ASSERT_EQ(frame.width, 1271u);
  ASSERT_EQ(frame.height, 1494u);
  compareWithReferenceFile(frame, std::string(PLIMB_VIEW_REFERENCE_DIR) + "/view-fresh-scale-1.5.png",
                           "view-fresh-scale-1.5-difference");
}

}  // namespace
}  // namespace plimbtest
