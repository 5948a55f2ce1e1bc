// The display's robot face painted in a steady frame: 3,404 dots, the open eyes, the sparkles and
// every spectrum column at full height (about 5,300 shapes). Goal for the whole robot display:
// at most 0.6 ms.
#include <benchmark/benchmark.h>

#include "bench/plugin/BenchInstance.h"
#include "dorv/ui/Canvas.h"
#include "editor/DisplayFlags.h"
#include "editor/Editor.h"
#include "tests/editor/EditorProbe.h"  // the editor's painters are private

namespace {

void BM_RobotFaceSteadyFrame(benchmark::State& state) {
  benchplugin::Instance instance;
  editor::Editor editor(*instance.plugin);
  editor::EditorProbe probe(editor);
  probe.outputBands().fill(0.0f);
  probe.eyeFade() = 1;
  probe.sparkleFade() = 1;
  dorv::ui::Canvas canvas;
  for (auto _ : state) {
    canvas.begin(706, 830);
    probe.paintRobotFace(canvas);
    benchmark::DoNotOptimize(canvas.shapes().data());
  }
  state.counters["shapes"] = double(canvas.shapes().size());
}
BENCHMARK(BM_RobotFaceSteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
