// Whole editor sessions played step by step over the FakeController, asserting what the editor
// told the plug-in and what it drew after each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "SessionDriver.h"
#include "editor/theme/BuiltinThemes.h"
#include "editor/controls/DialGeometry.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"
#include "plugin/state/FactoryPresets.h"

namespace {

using plimbtest::SessionDriver;

int rowOf(std::uint32_t id) { return formant::kParamRowById[id]; }

// Position of a row's value in its range, 0..1.
double normalised(int row, double value) {
  const auto& info = formant::kParams[std::size_t(row)];
  return (value - info.minimum) / (info.maximum - info.minimum);
}

// Values from "performEdit <row> <value>" lines of that row.
std::vector<double> performed(const std::vector<std::string>& log, int row) {
  std::vector<double> out;
  const std::string prefix = "performEdit " + std::to_string(row) + " ";
  for (const auto& line : log) {
    if (line.rfind(prefix, 0) == 0) out.push_back(std::stod(line.substr(prefix.size())));
  }
  return out;
}

long count(const std::vector<std::string>& log, const std::string& line) {
  return std::count(log.begin(), log.end(), line);
}

TEST_F(SessionDriver, EditLoadThemeAndClose) {
  const int cutoff = rowOf(formant::kIdCutoff);
  const int drive = rowOf(formant::kIdDrive);

  // 1. Open.
  EXPECT_TRUE(recorded("Custom"));
  for (const char* title : {"Filter", "Formant", "Output", "Repeat", "Modulation", "Sequencer", "Cutoff"}) {
    EXPECT_TRUE(recorded(title)) << title;
  }
  takeLog();

  // 2. Drag Cutoff up 100 px in ten moves with a tick between, released away from the knob.
  controller.values[std::size_t(cutoff)] = formant::kParams[std::size_t(cutoff)].minimum;
  editor->syncFromController();
  const double pressValue = controller.values[std::size_t(cutoff)];
  press(91, 302);
  for (int i = 1; i <= 10; ++i) {
    move(91, 302 - 10.0f * float(i));
    EXPECT_FALSE(recorded("Cutoff")) << "while dragging the label shows the value, move " << i;
    step();
  }
  release(300, 700);
  std::vector<std::string> log = takeLog();
  EXPECT_EQ(count(log, "beginEdit " + std::to_string(cutoff)), 1);
  EXPECT_EQ(count(log, "endEdit " + std::to_string(cutoff)), 1);
  const std::vector<double> values = performed(log, cutoff);
  ASSERT_FALSE(values.empty());
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_NEAR(normalised(cutoff, values.back()) - normalised(cutoff, pressValue), 0.5, 0.0005);
  step();
  EXPECT_TRUE(recorded("Cutoff"));

  // 3. Ctrl-Z: the plug-in undoes; the next tick reads its value back.
  controller.canUndoAnswer = controller.undoAnswer = true;
  step();
  takeLog();
  key(41, kCtrl);  // Ctrl+Z
  log = takeLog();
  EXPECT_EQ(count(log, "undo"), 1);
  controller.values[std::size_t(cutoff)] = pressValue;
  step();
  EXPECT_EQ(probe.values()[std::size_t(cutoff)], controller.values[std::size_t(cutoff)]);

  // 4. The preset bar opens the menu.
  click(353, 30);
  EXPECT_TRUE(probe.presetMenuOpen());
  EXPECT_TRUE(recordedStarting("01 - "));

  // 5. Type a one-word factory preset's name that begins no other, then Enter.
  int growl = -1;
  for (std::size_t i = 0; i < formant::state::kFactoryPresetCount; ++i) {
    std::string name = formant::state::kFactoryPresets[i].name;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (name == "growl") {
      growl = int(i);
    } else {
      ASSERT_NE(name.rfind("growl", 0), 0u) << name;
    }
  }
  ASSERT_GE(growl, 0);
  takeLog();
  type("growl");
  key(kEnter);
  log = takeLog();
  EXPECT_EQ(count(log, "loadFactoryPreset " + std::to_string(growl)), 1);
  controller.factoryIndex = growl;
  step();
  EXPECT_FALSE(probe.presetMenuOpen());
  EXPECT_TRUE(recorded("Growl"));

  // 6. The name button opens the theme menu; Nebula's row makes it current.
  editor::applyTheme(5);  // from Umbra
  step();
  const int generation = editor::themeGeneration();
  const dorv::ui::Point name = centreOf(probe.headerControls().chooseTheme);
  click(name.x, name.y);
  step();
  click(24, 106);
  step();
  log = takeLog();
  EXPECT_EQ(count(log, "storeThemeName Nebula"), 1);
  EXPECT_NE(editor::themeGeneration(), generation);
  click(name.x, name.y);
  step();
  EXPECT_TRUE(probe.headerMenuOpen());
  EXPECT_EQ(editor::currentThemeIndex(), 0);
  EXPECT_TRUE(recorded("Nebula"));

  // 7. A drag on Drive still open when the editor goes: one endEdit, nothing after it.
  key(4);  // Escape closes the menu
  step();
  const auto dial = std::find(editor::kDialRows.begin(), editor::kDialRows.end(), drive);
  ASSERT_NE(dial, editor::kDialRows.end());
  const dorv::ui::Point knob = centreOf(probe.cardControls().dials[std::size_t(dial - editor::kDialRows.begin())]);
  press(knob.x, knob.y);
  move(knob.x, knob.y - 10);
  takeLog();
  editor.reset();
  log = takeLog();
  ASSERT_EQ(count(log, "endEdit " + std::to_string(drive)), 1);
  EXPECT_EQ(log.back(), "endEdit " + std::to_string(drive));
}

}  // namespace

namespace {

TEST_F(SessionDriver, LfoJackDraggedOntoResonance) {
  const int resonance = rowOf(formant::kIdResonance);
  const auto dial = std::find(editor::kDialRows.begin(), editor::kDialRows.end(), resonance);
  ASSERT_NE(dial, editor::kDialRows.end());
  const int index = int(dial - editor::kDialRows.begin());
  const int depthRow = editor::lfoDepthRow(index);
  takeLog();

  press(547, 528);
  for (int i = 1; i <= 10; ++i) {
    move(547 + (65 - 547) * float(i) / 10, 528 + (395 - 528) * float(i) / 10);
    step();
  }
  EXPECT_GE(probe.tileDragSource(), 0) << "the cable is being dragged";
  release(65, 395);
  step();
  const std::vector<std::string> log = takeLog();
  const std::vector<double> depths = performed(log, depthRow);
  ASSERT_FALSE(depths.empty());
  EXPECT_DOUBLE_EQ(depths.back(), 0.25);
  EXPECT_DOUBLE_EQ(controller.values[std::size_t(depthRow)], 0.25);

  // Hovering the depth pill shows its amount.
  const dorv::ui::Point pill = centreOf(probe.cardControls().lfoDepthPills[std::size_t(index)]);
  ASSERT_GE(pill.x, 0);
  move(pill.x, pill.y);
  step();
  EXPECT_TRUE(recorded("lfo 25%"));
}

}  // namespace
