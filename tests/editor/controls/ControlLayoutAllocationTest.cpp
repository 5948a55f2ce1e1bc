// Laying the controls out on every paint allocates nothing once the editor is warm, in the modes
// with the most controls, with the built-in fonts loaded.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "editor/controls/CanvasGeometry.h"
#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/EditorFixture.h"
#include "support/AudioThreadWatch.h"

namespace {

using editor::Editor;
using editor::EditorProbe;

struct ControlLayoutAllocationTest : plimbtest::EditorFixture {
  // The fonts are loaded in the constructor, before the test body makes its first editor; the
  // check on editorFont below stops the test if an editor still has none.
  ControlLayoutAllocationTest() { plimbtest::useBuiltInEditorFonts(); }
};

TEST_F(ControlLayoutAllocationTest, SteadyLayoutsAllocateNothing) {
  // Only 16 user rows fit in the preset menu, so 100 names make it scroll.
  for (int i = 0; i < 100; ++i)
    controller.userPresets.push_back("User preset " + std::to_string(i));
  struct Case {
    const char* name;
    std::function<void(Editor&, EditorProbe&)> set;
  };
  const Case cases[] = {
      {"normal",
       [](Editor& e, EditorProbe& p) {
         editor::setRobotDisplay(false);
         p.askStatus().code = 2;
         for (const int dial : {0, 4, 9, 12}) e.setParameter(editor::lfoDepthRow(dial), 0.5);
       }},
      {"preset menu with 100 user presets",
       [](Editor& e, EditorProbe& p) {
         e.readUserPresets();
         p.presetMenuOpen() = true;
         // From row 40 the menu shows rows 40 to 55. Row 45 is among them, so the two confirmation
         // buttons are placed as well.
         p.firstUserPresetRow() = 40;
         p.deleteConfirmRow() = 45;
       }},
      {"ask panel",
       [](Editor&, EditorProbe& p) {
         p.panelOpen() = p.panelIsAsk() = p.keyView() = true;
         p.askStatus().code = 2;
         p.textFieldMode() = 5;
         p.textFieldRect() = editor::askKeyRect();
       }},
      {"ask panel with chips",
       [](Editor&, EditorProbe& p) {
         p.panelOpen() = p.panelIsAsk() = true;
         p.askStatus().code = 2;
         p.exampleRows() = {0, 5, 11, 17};
         p.textFieldMode() = 4;
         p.textFieldRect() = editor::askKeyRect();
       }},
      {"header menu",
       [](Editor&, EditorProbe& p) {
         p.headerMenuOpen() = true;
         p.availableUpdate() = "2.0";
         p.cameraStatus().state = 1;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<Editor> e{makeEditor()};
    EditorProbe probe{*e};
    ASSERT_TRUE(probe.editorFont().has_value());
    c.set(*e, probe);
    // The first layout stays outside the watch, as it may still grow buffers that later ones
    // reuse.
    e->layoutControls();
    const std::size_t placed = probe.context().placed().size();
    // Started only now, the watch does not count what making the editor and setting up the case
    // allocate.
    plimbtest::AudioThreadWatch watch;
    for (int i = 0; i < 100; ++i) e->layoutControls();
    EXPECT_EQ(watch.counts().allocations, 0u);
    // An unchanged count shows that each layout starts its list of placed controls afresh instead
    // of adding to the last one, and that the hundred layouts still did their work.
    EXPECT_EQ(probe.context().placed().size(), placed);
  }
}

}  // namespace
