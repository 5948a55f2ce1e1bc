// The model layer's frames on the software Vulkan driver, all 23 knobs shown (26 lights):
// - ChangedPlace: the CPU half of a changed frame, the three prepare calls (a knob turns every
//   frame); counter place_us. Goal: 300 us, as for the model renderer's frame preparation.
// - ChangedDraw: the whole draw of a changed frame, encoding included; counter draw_us.
// - UnchangedDraw: a draw whose inputs equal the last ones (the comparison only).
// - ThemeChange: a changed frame whose theme changed kNamePink, so the name is recoloured and
//   uploaded again; counters place_us and uploaded_bytes per frame.
// Every iteration waits for the queue (untimed), so Dawn's queued work does not pile up. The
// counters are CPU time of this thread (Dawn's own work on it included).
#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <functional>

#include "GpuTestDevice.h"
#include "editor/scene/ModelLayer.h"

namespace {

using Knobs = std::array<editor::KnobInstance, editor::kKnobSlots>;

double processCpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

Knobs shownKnobs() {
  Knobs knobs;
  for (int i = 0; i < editor::kKnobSlots; ++i) {
    knobs[i].angle = -135.0f + 10.0f * float(i);
    knobs[i].colour = dorv::ui::Color::fromHsl(30.0f * float(i % 12), 80, 60, 1);
    knobs[i].large = i % 3 == 1;
    knobs[i].shown = true;
  }
  return knobs;
}

// A ready layer on a device, with a theme the benchmark may change.
struct Bench {
  dorv::test::GpuTestDevice gpu;
  editor::ModelTheme theme;
  std::unique_ptr<editor::ModelLayer> layer;
  Knobs knobs = shownKnobs();
  std::array<float, 5> weights = {0, 0.5f, 0.5f, 0, 0};

  bool open(benchmark::State& state) {
    gpu.requiredFeatures = {WGPUFeatureName_TextureCompressionBC};
    if (!gpu.open()) {
      state.SkipWithError(gpu.error.c_str());
      return false;
    }
    layer = std::make_unique<editor::ModelLayer>([this] { return theme; });
    bool ready = false;
    layer->initialize(gpu.device, [&ready] { ready = true; });
    if (!gpu.waitFor(ready) || !layer->mouthReady() || !layer->knobReady() ||
        !layer->nameReady()) {
      state.SkipWithError("the model layer did not become ready");
      return false;
    }
    draw();
    return true;
  }
  // One draw, submitted and waited for; returns the CPU seconds of the draw call.
  double draw() {
    WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
    const double start = processCpuSeconds();
    layer->draw(encoder, weights, knobs, 1, nullptr);
    const double spent = processCpuSeconds() - start;
    WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
    wgpuQueueSubmit(gpu.queue, 1, &commands);
    wgpuCommandBufferRelease(commands);
    wgpuCommandEncoderRelease(encoder);
    gpu.waitQueueDone();
    return spent;
  }
  double place() {
    const double start = processCpuSeconds();
    layer->place(weights, knobs, 1, theme);
    const double spent = processCpuSeconds() - start;
    gpu.waitQueueDone();
    return spent;
  }
};

// Runs `frame` (which returns its own CPU seconds) with the benchmark's timer paused around the
// waiting, and reports the mean as `counter` in microseconds.
void measure(benchmark::State& state, const char* counter, const std::function<double()>& frame) {
  double spent = 0;
  for (auto _ : state) spent += frame();
  state.counters[counter] = spent * 1e6 / static_cast<double>(state.iterations());
}

void BM_ModelLayerChangedPlace(benchmark::State& state) {
  Bench bench;
  if (!bench.open(state)) return;
  measure(state, "place_us", [&] {
    bench.knobs[3].angle = bench.knobs[3].angle > 100 ? -100.0f : bench.knobs[3].angle + 1;
    return bench.place();
  });
}
BENCHMARK(BM_ModelLayerChangedPlace)->Unit(benchmark::kMicrosecond);

void BM_ModelLayerChangedDraw(benchmark::State& state) {
  Bench bench;
  if (!bench.open(state)) return;
  measure(state, "draw_us", [&] {
    bench.knobs[3].angle = bench.knobs[3].angle > 100 ? -100.0f : bench.knobs[3].angle + 1;
    return bench.draw();
  });
}
BENCHMARK(BM_ModelLayerChangedDraw)->Unit(benchmark::kMicrosecond);

void BM_ModelLayerUnchangedDraw(benchmark::State& state) {
  Bench bench;
  if (!bench.open(state)) return;
  const uint64_t passes = bench.layer->counters().modelPasses;
  measure(state, "draw_us", [&] { return bench.draw(); });
  if (bench.layer->counters().modelPasses != passes) state.SkipWithError("a pass was encoded");
}
BENCHMARK(BM_ModelLayerUnchangedDraw)->Unit(benchmark::kMicrosecond);

void BM_ModelLayerThemeChange(benchmark::State& state) {
  Bench bench;
  if (!bench.open(state)) return;
  const uint64_t bytes = bench.layer->counters().uploadedBytes;
  int flip = 0;
  measure(state, "place_us", [&] {
    bench.theme.colours.namePink = ++flip % 2 ? dorv::ui::Color::fromHsl(300, 90, 60, 1)
                                              : dorv::ui::Color::fromHsl(330, 90, 68, 1);
    ++bench.theme.generation;
    return bench.place();
  });
  state.counters["uploaded_bytes"] =
      double(bench.layer->counters().uploadedBytes - bytes) / double(state.iterations());
}
BENCHMARK(BM_ModelLayerThemeChange)->Unit(benchmark::kMicrosecond);

}  // namespace
