// The dials and the Formant card painted in a steady frame. Goals: the Formant centre with the
// grille and the LED mouth at most 0.3 ms; the 18 dials with their modulation rings and depth
// pills at most 0.2 ms.
#include <benchmark/benchmark.h>

#include "bench/plugin/BenchInstance.h"
#include "dorv/ui/canvas/Canvas.h"
#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/theme/Theme.h"
#include "tests/editor/EditorProbe.h"  // the editor's painters are private

namespace {

void BM_FormantCentreWithGrilleAndLedMouth(benchmark::State& state) {
  benchplugin::Instance instance;
  editor::Editor editor(*instance.plugin);
  editor::EditorProbe probe(editor);
  editor::setLedMouth(true);
  // Between A and E: lips and tongue.
  probe.paintedValues()[std::size_t(editor::kDialRows[4])] = 0.1;
  dorv::ui::Canvas canvas;
  for (auto _ : state) {
    canvas.begin(706, 830);
    probe.paintFormantGrille(canvas);
    probe.paintFormantCentre(canvas);
    benchmark::DoNotOptimize(canvas.shapes().data());
  }
  state.counters["shapes"] = double(canvas.shapes().size());
}
BENCHMARK(BM_FormantCentreWithGrilleAndLedMouth)->Unit(benchmark::kMicrosecond);

void BM_EighteenDialsWithRingsAndPills(benchmark::State& state) {
  benchplugin::Instance instance;
  editor::Editor editor(*instance.plugin);
  editor::EditorProbe probe(editor);
  // Every modulated dial at its middle with an LFO and an envelope depth.
  for (int dial = 0; dial < editor::kDialCount; ++dial) {
    auto& values = probe.paintedValues();
    values[std::size_t(editor::kDialRows[std::size_t(dial)])] = 0.5;
    if (editor::lfoDepthRow(dial) >= 0) values[std::size_t(editor::lfoDepthRow(dial))] = 0.3;
    if (editor::envDepthRow(dial) >= 0) values[std::size_t(editor::envDepthRow(dial))] = -0.2;
  }
  dorv::ui::Canvas canvas;
  for (auto _ : state) {
    canvas.begin(706, 830);
    for (const int dial : {0, 1, 2, 17}) probe.paintKnob(canvas, dial);
    for (const int dial : {10, 3, 8, 9, 11, 12, 13, 14, 15, 16}) {
      probe.paintSliderDial(canvas, dial);
    }
    for (int dial = 0; dial < editor::kModulatedDialCount; ++dial) {
      if (dial >= 5 && dial <= 7) continue;
      probe.paintDepthPill(canvas, dial, 0, true);
      probe.paintDepthPill(canvas, dial, 1, true);
    }
    benchmark::DoNotOptimize(canvas.shapes().data());
  }
  state.counters["shapes"] = double(canvas.shapes().size());
}
BENCHMARK(BM_EighteenDialsWithRingsAndPills)->Unit(benchmark::kMicrosecond);

}  // namespace
