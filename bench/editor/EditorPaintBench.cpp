// The whole editor's draw list built by Editor::paint in a steady frame, in a few states: 0 the
// default, 1 the spectrum with new audio, 2 the preset menu, 3 the layout inspector over Cutoff,
// 4 the ask panel, 5 the window at scale 2.4 with its side tiles. Goal: the default at most 2 ms
// on one core, none above 4 ms. Counters: shapes, data entries, and bytes (shapes x 224 + data
// entries x 16).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/editor/ScriptedCore.h"
#include "dorv/ui/canvas/Canvas.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "tests/editor/EditorProbe.h"

namespace {

constexpr std::int64_t kTick = 15'000'000;

void BM_EditorPaint(benchmark::State& state) {
  const int which = int(state.range(0));
  benchedit::ScriptedCore core;
  editor::setRobotDisplay(which != 1);
  core.newAudio = which == 1;
  editor::Editor editor(core);
  editor::EditorProbe probe(editor);
  float width = 706, height = 830;
  if (which == 5) {
    const editor::EditorFit fit = editor::fitEditor(2200, 1992);
    width = 2200 / fit.scale;
    height = 1992 / fit.scale;
    editor.setPixelRatio(fit.scale);
  } else {
    editor.setPixelRatio(847.0f / 706.0f);
  }
  editor.setViewSize(width, height);
  std::int64_t now = 0;
  for (; now < 1'000'000'000; now += kTick) editor.tick(now);
  if (which == 2) {
    editor.pointer(0, 353, 30, 0);
    editor.pointer(2, 353, 30, 0);
  } else if (which == 3) {
    editor.setLayoutInspector(true);
    editor.pointer(1, 91, 302, 0);
  } else if (which == 4) {
    probe.panelOpen() = true;
    probe.panelIsAsk() = true;
    probe.panelFade() = 1.0f;
  }
  for (int i = 0; i < 80; ++i) editor.tick(now += kTick);
  dorv::ui::Canvas canvas;
  for (auto _ : state) {
    editor.paint(canvas, width, height);
    benchmark::DoNotOptimize(canvas.shapes().data());
  }
  const double shapes = double(canvas.shapes().size()), data = double(canvas.data().size());
  state.counters["shapes"] = shapes;
  state.counters["data"] = data;
  state.counters["bytes"] = shapes * 224 + data * 16;
  editor::setRobotDisplay(true);
}
BENCHMARK(BM_EditorPaint)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace
