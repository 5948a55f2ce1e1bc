// The preset menu open with 16 user presets, and the layout inspector with the pointer over the
// Cutoff dial, each painted in a steady frame with the built-in fonts. Goal: at most 0.5 ms each.
// Also the whole editor's frame with the inspector off (0) and on (1).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/editor/ScriptedCore.h"
#include "dorv/ui/canvas/Canvas.h"
#include "editor/Editor.h"
#include "tests/editor/EditorProbe.h"  // the editor's painters are private

namespace {

// A core whose user presets folder holds 16 presets.
class PresetsCore : public benchedit::ScriptedCore {
public:
  std::vector<std::string> userPresetNames() override {
    std::vector<std::string> names;
    for (int i = 0; i < 16; ++i) names.push_back("User preset " + std::to_string(i + 1));
    return names;
  }
};

void BM_PresetMenuWith16UserPresets(benchmark::State& state) {
  PresetsCore core;
  editor::Editor editor(core);
  editor::EditorProbe probe(editor);
  editor.readUserPresets();
  probe.presetMenuOpen() = true;
  editor.layoutControls();
  editor.pointer(1, 500, 140, 0);  // resting on a user row: its icons show
  dorv::ui::Canvas canvas;
  for (auto _ : state) {
    canvas.begin(706, 830);
    probe.paintPresetBar(canvas);
    probe.paintPresetMenu(canvas);
    benchmark::DoNotOptimize(canvas.shapes().data());
  }
  state.counters["shapes"] = double(canvas.shapes().size());
}
BENCHMARK(BM_PresetMenuWith16UserPresets)->Unit(benchmark::kMicrosecond);

void BM_InspectorOverADial(benchmark::State& state) {
  PresetsCore core;
  editor::Editor editor(core);
  editor::EditorProbe probe(editor);
  editor.setLayoutInspector(true);
  editor.layoutControls();
  dorv::ui::Point cutoff{353, 500};
  for (const auto& placed : probe.context().placed()) {
    if (placed.control == &probe.cardControls().dials[0]) {
      cutoff = {placed.rect.x + placed.rect.width / 2, placed.rect.y + placed.rect.height / 2};
    }
  }
  editor.pointer(1, cutoff.x, cutoff.y, 0);
  dorv::ui::Canvas canvas;
  for (auto _ : state) {
    canvas.begin(706, 830);
    probe.inspectorRecordsClear();
    // Labels for the inspector to list: the header's.
    probe.paintPresetBar(canvas);
    probe.paintBypass(canvas);
    probe.paintLayoutInspector(canvas);
    benchmark::DoNotOptimize(canvas.shapes().data());
  }
  state.counters["shapes"] = double(canvas.shapes().size());
  state.counters["boxes"] = double(probe.inspectorBoxNames().size());
}
BENCHMARK(BM_InspectorOverADial)->Unit(benchmark::kMicrosecond);

// The same pointer with the whole editor painted around the inspector (every label recorded),
// beside the same frame with the inspector off.
void BM_WholeFrameInspector(benchmark::State& state) {
  PresetsCore core;
  editor::Editor editor(core);
  editor::EditorProbe probe(editor);
  editor.setLayoutInspector(state.range(0) != 0);
  editor.layoutControls();
  editor.pointer(1, 120, 500, 0);
  dorv::ui::Canvas canvas;
  for (auto _ : state) {
    editor.paint(canvas, 706, 830);
    benchmark::DoNotOptimize(canvas.shapes().data());
  }
  state.counters["shapes"] = double(canvas.shapes().size());
}
BENCHMARK(BM_WholeFrameInspector)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
