// Painting the menus, the panels and the chrome allocates nothing once a frame has been drawn
// before, with the built-in fonts loaded.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/controls/CanvasGeometry.h"
#include "editor/paint/LabelReader.h"
#include "support/AudioThreadWatch.h"

namespace {

using editor::EditorProbe;
using PanelsMenusAllocation = plimbtest::FontPaintFixture;

TEST_F(PanelsMenusAllocation, SteadyFramesAllocateNothing) {
  for (int i = 0; i < 16; ++i) controller.userPresets.push_back("User preset " + std::to_string(i));
  editor->setLayoutInspector(false);
  const struct {
    const char* name;
    std::function<void(EditorProbe&, dorv::ui::Canvas&)> paint;
  } cases[] = {
      {"preset bar and menu, 16 user presets",
       [this](EditorProbe& p, dorv::ui::Canvas& c) {
         if (!p.presetMenuOpen()) {
           editor->readUserPresets();
           p.presetMenuOpen() = true;
           editor->layoutControls();
           editor->pointer(1, 500, 140, 0);
         }
         p.paintPresetBar(c);
         p.paintPresetMenu(c);
       }},
      {"header menu",
       [](EditorProbe& p, dorv::ui::Canvas& c) {
         p.availableUpdate() = "2.0";
         p.cameraStatus() = {3, 1, 0.4f, 0.6f};
         p.paintHeaderMenu(c);
       }},
      {"ask panel and prompt field",
       [](EditorProbe& p, dorv::ui::Canvas& c) {
         p.askStatus() = {3, ""};
         p.exampleRows() = {0, 5, 11, 17};
         p.paintAskPanel(c);
       }},
      // Not the grip: the fake controller logs its every read.
      {"About, name, Bypass and cable",
       [](EditorProbe& p, dorv::ui::Canvas& c) {
         p.paintAbout(c);
         p.paintBypass(c);
         p.tileDragSource() = 0;
         p.cableStarted() = true;
         p.paintDragCable(c);
         p.tileDragSource() = -1;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (int warm = 0; warm < 2; ++warm) c.paint(probe, freshCanvas());
    plimbtest::AudioThreadWatch watch;
    for (int i = 0; i < 20; ++i) {
      canvas.begin(editor::kCanvasWidth, editor::kCanvasHeight);
      c.paint(probe, canvas);
    }
    EXPECT_EQ(watch.counts().allocations, 0u);
  }
}

}  // namespace
