// Placing the editor's controls, which every paint does: the cards in normal mode (with the ask
// button, the spectrum's peaks and a few depth pills) and the preset menu with 100 user presets.
// The editor has its built-in fonts. Goal: at most 20 us each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "plugin/core/Core.h"
#include "tests/editor/EditorProbe.h"

namespace {

// The core with the plug-in's feeds left empty, a ready ask feature and 100 user presets.
class LayoutBenchController : public core::Core {
 public:
  std::vector<std::string> names;

  std::vector<std::string> userPresetNames() override { return names; }
  plugin::AskStatus askStatus(bool) override { return {2, ""}; }
  std::uint64_t peakHistory(plugin::PeakEntry*, std::size_t) override { return 0; }
  std::uint64_t gainReductionHistory(float*, std::size_t) override { return 0; }
  float lfoValueAt(std::int64_t) override { return 0.0f; }
  void queueParamEvent(const core::ParamEvent&) override {}
};

void BM_LayoutControlsNormal(benchmark::State& state) {
  LayoutBenchController controller;
  editor::Editor editor(controller);
  editor::EditorProbe probe(editor);
  const bool robot = editor::robotDisplay();
  editor::setRobotDisplay(false);
  probe.askStatus().code = 2;
  for (const int dial : {0, 4, 9, 12}) editor.setParameter(editor::lfoDepthRow(dial), 0.5);
  for (auto _ : state) {
    editor.layoutControls();
    benchmark::DoNotOptimize(probe.context().placed().data());
  }
  state.counters["placed"] = static_cast<double>(probe.context().placed().size());
  editor::setRobotDisplay(robot);
}
BENCHMARK(BM_LayoutControlsNormal)->Unit(benchmark::kMicrosecond);

void BM_LayoutControlsPresetMenu(benchmark::State& state) {
  LayoutBenchController controller;
  for (int i = 0; i < 100; ++i) controller.names.push_back("User preset " + std::to_string(i));
  editor::Editor editor(controller);
  editor::EditorProbe probe(editor);
  editor.readUserPresets();
  probe.presetMenuOpen() = true;
  probe.firstUserPresetRow() = 40;
  probe.deleteConfirmRow() = 45;
  for (auto _ : state) {
    editor.layoutControls();
    benchmark::DoNotOptimize(probe.context().placed().data());
  }
  state.counters["placed"] = static_cast<double>(probe.context().placed().size());
}
BENCHMARK(BM_LayoutControlsPresetMenu)->Unit(benchmark::kMicrosecond);

}  // namespace
