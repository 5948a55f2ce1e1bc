// The display painted in a steady frame. Goal: the robot display (bezel, screen, 3,404 dots, the
// open eyes and the sparkles: about 3,800 shapes) in at most 0.6 ms. For reference: the same with
// every spectrum column at full height, the face alone with its columns, and the analyser.
#include <benchmark/benchmark.h>

#include "bench/plugin/BenchInstance.h"
#include "dorv/ui/canvas/Canvas.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "tests/editor/EditorProbe.h"  // the editor's painters are private

namespace {

// An editor over a plug-in instance showing the robot face (or the analyser) with the output
// bands at `outputDb`.
struct DisplayBenchEditor {
  DisplayBenchEditor(bool robot, float outputDb) : editor(*instance.plugin), probe(editor) {
    editor::setRobotDisplay(robot);
    editor.layoutControls();
    probe.outputBands().fill(outputDb);
    probe.inputBands().fill(outputDb);
    probe.eyeFade() = 1;
    probe.sparkleFade() = 1;
  }
  ~DisplayBenchEditor() { editor::setRobotDisplay(true); }

  benchplugin::Instance instance;
  editor::Editor editor;
  editor::EditorProbe probe;
  dorv::ui::Canvas canvas;
};

void paintWholeDisplay(editor::EditorProbe& probe, dorv::ui::Canvas& canvas) {
  probe.paintDisplay(canvas);
}

template <typename Paint>
void runDisplayFrames(benchmark::State& state, DisplayBenchEditor& e, Paint paint) {
  for (auto _ : state) {
    e.canvas.begin(706, 830);
    paint(e.probe, e.canvas);
    benchmark::DoNotOptimize(e.canvas.shapes().data());
  }
  state.counters["shapes"] = double(e.canvas.shapes().size());
}

void BM_RobotDisplaySteadyFrame(benchmark::State& state) {
  DisplayBenchEditor e(true, -78.0f);  // silence: eyes and sparkles
  runDisplayFrames(state, e, paintWholeDisplay);
}
BENCHMARK(BM_RobotDisplaySteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_RobotDisplayAllColumnsLit(benchmark::State& state) {
  DisplayBenchEditor e(true, 0.0f);
  runDisplayFrames(state, e, paintWholeDisplay);
}
BENCHMARK(BM_RobotDisplayAllColumnsLit)->Unit(benchmark::kMicrosecond);

void BM_RobotFaceSteadyFrame(benchmark::State& state) {
  DisplayBenchEditor e(true, 0.0f);
  runDisplayFrames(state, e,
                   [](editor::EditorProbe& p, dorv::ui::Canvas& c) { p.paintRobotFace(c); });
}
BENCHMARK(BM_RobotFaceSteadyFrame)->Unit(benchmark::kMicrosecond);

void BM_AnalyserDisplaySteadyFrame(benchmark::State& state) {
  DisplayBenchEditor e(false, -30.0f);
  runDisplayFrames(state, e, paintWholeDisplay);
}
BENCHMARK(BM_AnalyserDisplaySteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
