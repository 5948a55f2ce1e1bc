// The Repeat strip, the sequencer lane and the Output card painted in steady frames. Goals: the
// strip in 4/4 at its heaviest (1/16 triplet, 32 plays, Tape at +24) 0.5 ms, the same in a
// 1024-beat bar 3 ms (shape count reported); the sequencer lane at 16 steps 0.2 ms; the Output
// card 0.1 ms.
#include <benchmark/benchmark.h>

#include "bench/plugin/BenchInstance.h"
#include "dorv/ui/canvas/Canvas.h"
#include "editor/Editor.h"
#include "editor/input/ParamRows.h"
#include "engine/ParamIds.h"
#include "tests/editor/EditorProbe.h"  // the editor's painters are private

namespace {

// An editor with Repeat at its heaviest, every step a vowel with an octave, a running transport
// and full meters.
struct CardPaintScene {
  explicit CardPaintScene(double beatsPerBar) : editor(*instance.plugin), probe(editor) {
    using formant::kParamRowById;
    probe.rowValue(kParamRowById[formant::kIdRepeat]) = 1;
    probe.rowValue(editor::kRowRepeatRate) = 0;
    probe.rowValue(editor::kRowRepeatTriplet) = 1;
    probe.rowValue(kParamRowById[formant::kIdRepeatCount]) = 32;
    probe.rowValue(kParamRowById[formant::kIdRepeatPitch]) = 24;
    probe.rowValue(kParamRowById[formant::kIdRepeatPitchMode]) = 0;
    probe.rowValue(kParamRowById[formant::kIdRepeatDecay]) = 0.1;
    probe.rowValue(editor::kRowVowelSteps) = 0x29CB4E5A5A5A5A5Aull & 0xFFFFFFFFFFFFull;
    probe.rowValue(editor::kRowVowelStepOctaves) = 0x99999999u;
    probe.transportValid() = true;
    probe.transport() = {1000.3, beatsPerBar, 120, 0, 0};
    probe.peakCounter() = 133;
    probe.waveformScroll() = 133;
    for (auto& column : probe.waveformColumns()) column = {0.7f, 1};
    probe.meters() = {-3, -2, -0.05f, -1};
    probe.peakHolds() = {-1.5f, 0.2f};
    probe.gainReductionDb() = 4;
    probe.cardHoverFades()[4] = 0.5f;
  }
  benchplugin::Instance instance;
  editor::Editor editor;
  editor::EditorProbe probe;
  dorv::ui::Canvas canvas;
};

void BM_RepeatStrip(benchmark::State& state) {
  CardPaintScene scene(double(state.range(0)));
  for (auto _ : state) {
    scene.canvas.begin(706, 830);
    scene.probe.paintRepeatStrip(scene.canvas);
    benchmark::DoNotOptimize(scene.canvas.shapes().data());
  }
  state.counters["shapes"] = double(scene.canvas.shapes().size());
}
BENCHMARK(BM_RepeatStrip)->Arg(4)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_SequencerLane(benchmark::State& state) {
  CardPaintScene scene(4);
  for (auto _ : state) {
    scene.canvas.begin(706, 830);
    scene.probe.paintVowelSteps(scene.canvas);
    scene.probe.paintStepOctaves(scene.canvas);
    scene.probe.paintGlideSlider(scene.canvas);
    scene.probe.paintSequencerSwitch(scene.canvas);
    benchmark::DoNotOptimize(scene.canvas.shapes().data());
  }
  state.counters["shapes"] = double(scene.canvas.shapes().size());
}
BENCHMARK(BM_SequencerLane)->Unit(benchmark::kMillisecond);

void BM_OutputCard(benchmark::State& state) {
  CardPaintScene scene(4);
  for (auto _ : state) {
    scene.canvas.begin(706, 830);
    scene.probe.paintOutputCard(scene.canvas);
    benchmark::DoNotOptimize(scene.canvas.shapes().data());
  }
  state.counters["shapes"] = double(scene.canvas.shapes().size());
}
BENCHMARK(BM_OutputCard)->Unit(benchmark::kMillisecond);

}  // namespace
