// The About and ask panels, the preset menu and the header menu drawn by the editor's painters on
// the software Vulkan driver at the window's default size (847 x 996, the 706 x 830 panel at
// 1.2), and the maker's mark large. With PLIMB_CAPTURE_DIR set each frame is saved there to be
// looked at.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "CapturePng.h"
#include "EventPump.h"
#include "PaintedScene.h"
#include "editor/Editor.h"
#include "editor/EditorProbe.h"
#include "editor/FakeController.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/PaintPieces.h"
#include "editor/paint/Recipes.h"

namespace {

using dorv::test::CapturedFrame;
using dorv::test::PaintedScene;

TEST(PanelsMenusFrame, EachStateDrawsOnTheGpu) {
  plimbtest::FakeController controller;
  for (int i = 0; i < 20; ++i) controller.userPresets.push_back("My sound " + std::to_string(i));
  editor::Editor editor(controller);
  editor::EditorProbe probe(editor);

  const struct {
    const char* name;
    std::function<void(dorv::ui::Canvas&)> paint;
  } frames[] = {
      {"maker-mark-large",
       [&](dorv::ui::Canvas& c) {
         editor::paintRobotMark(c, 193, 300, 0.25f, editor::kText, editor::kBackground);
       }},
      {"panels-about",
       [&](dorv::ui::Canvas& c) {
         editor::paintCardShadow(c, editor::kFormantCard);
         probe.paintAbout(c);
       }},
      {"panels-ask",
       [&](dorv::ui::Canvas& c) {
         probe.askStatus() = {3, ""};
         probe.exampleRows() = {0, 5, 11, 17};
         editor::paintCardShadow(c, editor::kFormantCard);
         probe.paintAskPanel(c);
       }},
      {"menus-preset",
       [&](dorv::ui::Canvas& c) {
         if (!probe.presetMenuOpen()) {
           editor.readUserPresets();
           probe.presetMenuOpen() = true;
           probe.deleteConfirmRow() = 2;
           editor.layoutControls();
           probe.highlightPresetRow(36);
         }
         probe.paintPresetBar(c);
         probe.paintPresetMenu(c);
       }},
      {"menus-header",
       [&](dorv::ui::Canvas& c) {
         probe.presetMenuOpen() = false;
         probe.headerMenuOpen() = true;
         probe.availableUpdate() = "1.1.0";
         probe.cameraStatus() = {3, 1, 0.42f, 0.57f};
         editor.layoutControls();
         probe.paintName(c, editor::kTitleX, editor::kHeaderMiddle, 0);
         probe.paintHeaderMenu(c);
         probe.paintBypass(c);
       }},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.name);
    // A renderer of its own for each frame.
    dorv::test::SceneRenderer gpu{847, 996};
    dorv::Renderer& renderer = *gpu.gpu.renderer;
    ASSERT_TRUE(dorv::test::waitReady(renderer)) << renderer.errorText();
    gpu.scene->setLogicalSize(706, 830);
    gpu.scene->paint = [&](PaintedScene& s) {
      s.backCanvas().begin(s.logicalWidth(), s.logicalHeight());
      dorv::ui::Canvas& c = s.frontCanvas();
      c.begin(s.logicalWidth(), s.logicalHeight());
      c.fillRect({0, 0, 706, 830}, editor::kBackground);
      f.paint(c);
    };
    CapturedFrame frame;
    ASSERT_TRUE(dorv::test::captureFrame(renderer, frame, f.name));
    ASSERT_EQ(frame.width, 847u);
    // Something other than the background was drawn in the middle of the frame.
    const auto background = frame.at(2, 990);
    bool drawn = false;
    for (std::uint32_t y = 100; y < 900 && !drawn; y += 5) {
      for (std::uint32_t x = 100; x < 800 && !drawn; x += 5) drawn = !(frame.at(x, y) == background);
    }
    EXPECT_TRUE(drawn);
  }
}

}  // namespace
