// Cost of each factory preset: ten seconds of the demo signal at 48 kHz through the engine alone,
// in 1024-frame blocks under a playing transport, from a freshly prepared engine (set-up not
// timed). range(0): the preset's index. Counter x_realtime: seconds of audio per CPU second.
#include <benchmark/benchmark.h>

#include <memory>

#include "tools/plimb-engine-renders/EnginePresetRender.h"
#include "tools/plimb-signal/DemoSignal.h"

namespace {

constexpr int kPresetRate = 48000;
constexpr std::uint32_t kPresetBlock = 1024;
constexpr int kPresetBlocks = 470;  // whole blocks of ten seconds and a little more

void BM_FactoryPreset(benchmark::State& state) {
  static const render::StereoAudio input = render::demoSignal(kPresetRate, kPresetBlocks * kPresetBlock / double{kPresetRate});
  const auto& preset = formant::state::kFactoryPresets[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(preset.loadKey);
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<formant::Engine>();
    render::setUpPreset(*engine, preset, kPresetRate);
    state.ResumeTiming();
    const render::StereoAudio out = render::renderThroughEngine(*engine, input, kPresetBlock);
    benchmark::DoNotOptimize(out.left.data());
  }
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(input.left.size()) / kPresetRate * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FactoryPreset)->DenseRange(0, static_cast<int>(formant::state::kFactoryPresetCount) - 1)->Unit(benchmark::kMillisecond);

}  // namespace
