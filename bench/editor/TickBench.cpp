// The editor's polling on the GUI tick. Goals: needsRedraw inside the 25 ms gate at most twice a
// bare steady-clock read (about 0.1 us); tick idle past the gate 20 us, animating (modulation on,
// histories moving, no new audio) 50 us, with new audio 0.2 ms; syncFromController 5 us.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/editor/ScriptedCore.h"
#include "editor/controls/DialGeometry.h"
#include "editor/Editor.h"
#include "engine/ParamIds.h"

namespace {

constexpr std::int64_t kTickStepNs = 15'000'000;

// The editor paints nothing here: each step starts from a drawn state.
struct TickScene {
  explicit TickScene(bool moving, bool newAudio) {
    core.moving = moving;
    core.newAudio = newAudio;
    if (moving) {
      // The LFO on Cutoff and Repeat on: the smoothed LFO and the transport move too.
      edit(editor::lfoDepthRow(0), 0.5);
      edit(formant::kParamRowById[formant::kIdRepeat], 1.0);
    }
    editorPtr = std::make_unique<editor::Editor>(core);
    now = editor::steadyClockNs();
    editorPtr->tick(now);
  }
  void edit(int row, double value) {
    core.beginEdit(row);
    core.performEdit(row, value);
    core.endEdit(row);
  }
  benchedit::ScriptedCore core;
  std::unique_ptr<editor::Editor> editorPtr;
  std::int64_t now = 0;
};

void BM_SteadyClockRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(std::chrono::steady_clock::now());
}
BENCHMARK(BM_SteadyClockRead);

void BM_EditorNeedsRedrawIdle(benchmark::State& state) {
  TickScene scene(false, false);
  for (auto _ : state) benchmark::DoNotOptimize(scene.editorPtr->needsRedraw());
}
BENCHMARK(BM_EditorNeedsRedrawIdle);

void BM_EditorTick(benchmark::State& state, bool moving, bool newAudio) {
  TickScene scene(moving, newAudio);
  for (auto _ : state) {
    scene.now += kTickStepNs;
    benchmark::DoNotOptimize(scene.editorPtr->tick(scene.now));
  }
  if (!moving && scene.editorPtr->isAnimating()) state.SkipWithError("the idle editor animates");
  if (moving && !scene.editorPtr->isAnimating()) state.SkipWithError("nothing moves");
}
BENCHMARK_CAPTURE(BM_EditorTick, Idle, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EditorTick, Animating, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EditorTick, NewAudio, true, true)->Unit(benchmark::kMicrosecond);

void BM_EditorSyncFromController(benchmark::State& state) {
  TickScene scene(false, false);
  for (auto _ : state) scene.editorPtr->syncFromController();
}
BENCHMARK(BM_EditorSyncFromController)->Unit(benchmark::kMicrosecond);

}  // namespace
