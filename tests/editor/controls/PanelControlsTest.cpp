// The panels' and the header menu's remaining controls: "Generate", the dial menu's catcher,
// "Update available" and the oversampling pills.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/EditorFixture.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"

namespace {

using editor::Editor;
using editor::EditorProbe;
using Lines = std::vector<std::string>;

// These tests press one control at a time and check the controller's log together with the
// editor's own flags. The editor must be created before the probe that refers to it, and the log
// is cleared once both exist.
struct PanelControlsTest : plimbtest::EditorFixture {
  std::unique_ptr<Editor> e{makeEditor()};
  EditorProbe probe{*e};
  editor::EditorPanelControls& panel = probe.panelControls();
  PanelControlsTest() { controller.log.clear(); }
};

TEST_F(PanelControlsTest, OversamplingPillsSetTheOversamplingRow) {
  // The row is looked up by parameter id, so the test still holds if the table is reordered; the
  // name check below confirms that the lookup found the right entry.
  const int row = formant::kParamRowById[formant::kIdOversampling];
  EXPECT_EQ(std::string(formant::kParams[row].name), "Oversampling");
  auto& pills = probe.cardControls().oversampling;
  ASSERT_EQ(pills.size(), 3u);
  const char* labels[] = {"Off", "2x", "4x"};
  for (int k = 2; k >= 0; --k) {
    SCOPED_TRACE(labels[k]);
    controller.log.clear();
    // A pill sends its index, not the factor on its label: "4x" is pill 2 and sends 2.
    pills[static_cast<std::size_t>(k)].action();
    EXPECT_EQ(pills[static_cast<std::size_t>(k)].label, labels[k]);
    const std::string r = std::to_string(row);
    EXPECT_EQ(controller.log, (Lines{"beginEdit " + r, "performEdit " + r + " " + std::to_string(k),
                                     "endEdit " + r}));
  }
}

TEST_F(PanelControlsTest, GenerateStopsAnAskAndOtherwiseLeavesTheFieldToCommit) {
  // Code 3 stands for an ask in progress, where the button cancels; with code 2 further down, the
  // same button takes its other path.
  probe.askStatus().code = 3;
  panel.generate.action();
  EXPECT_EQ(controller.log, (Lines{"cancelAsk", "askStatus false"}));  // and the status re-read

  controller.log.clear();
  probe.askStatus().code = 2;
  panel.generate.action();  // no field open: nothing to commit
  EXPECT_EQ(controller.log, Lines{});
}

TEST_F(PanelControlsTest, CloseMenuClosesTheDialMenu) {
  probe.dialMenuRow() = 3;
  // Cleared beforehand, so that a true value afterwards can only come from the action.
  probe.relayout() = false;
  panel.closeMenu.action();
  EXPECT_EQ(probe.dialMenuRow(), -1);
  EXPECT_TRUE(probe.relayout());
  EXPECT_TRUE(probe.needsRedraw());
}

// The web page is the update check's host; a build without one opens nothing.
TEST_F(PanelControlsTest, UpdateAvailableOpensTheUpdateHostsPage) {
  // The menu has to close and the layout be redone in either build; only the logged call depends
  // on the macro.
  probe.headerMenuOpen() = true;
  probe.headerControls().updateAvailable.action();
  EXPECT_FALSE(probe.headerMenuOpen());
  EXPECT_TRUE(probe.relayout());
#ifdef PLIMB_UPDATE_HOST
  EXPECT_EQ(controller.log, (Lines{std::string("openUrl https://") + PLIMB_UPDATE_HOST + "/"}));
#else
  EXPECT_EQ(controller.log, Lines{});
#endif
}

}  // namespace
