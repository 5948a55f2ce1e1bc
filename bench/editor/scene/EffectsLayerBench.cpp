// The effects layer on the software Vulkan driver. Lavapipe runs on the CPU, so the GPU times are
// relative figures only.
//   BM_BreathFrame/1, /3   one frame of 1 or 3 breath substeps (with the shade), wall time from
//                          submit to the queue's work-done callback
//   BM_SteadyUploads       bytes written per frame with the sonogram at 60 rows a second and the
//                          breath on, at the editor's 15 ms tick (counters, per frame)
//   BM_EffectsCompile      the nine pipelines from initialize to onReady on a new device: cold
//                          (empty pipeline-blob and Mesa caches), blob cache warm, both warm
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "tests/dorv/gpu/GpuTestDevice.h"
#include "editor/theme/BuiltinThemes.h"
#include "editor/scene/EffectsLayer.h"

namespace {

namespace fs = std::filesystem;
using dorv::test::GpuTestDevice;
using editor::BreathParams;
using editor::EffectsInput;
using editor::EffectsLayer;
using editor::SonogramRing;

// Encodes one frame of the layer, submits it and waits; the seconds from submit to done.
double frame(GpuTestDevice& gpu, EffectsLayer& layer, const EffectsInput& input) {
  WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
  layer.draw(encoder, input, nullptr);
  WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
  const auto start = std::chrono::steady_clock::now();
  wgpuQueueSubmit(gpu.queue, 1, &commands);
  const bool done = gpu.waitQueueDone();
  const auto end = std::chrono::steady_clock::now();
  wgpuCommandBufferRelease(commands);
  wgpuCommandEncoderRelease(encoder);
  return done ? std::chrono::duration<double>(end - start).count() : -1;
}

bool startLayer(GpuTestDevice& gpu, EffectsLayer& layer) {
  bool settled = false;
  layer.initialize(gpu.device, [&] { settled = true; });
  return gpu.waitFor(settled) && layer.ready();
}

// A new device with a ready layer, in the default theme; false (the benchmark skipped) otherwise.
bool openLayer(benchmark::State& state, GpuTestDevice& gpu, EffectsLayer& layer) {
  editor::applyTheme(editor::defaultThemeIndex());
  if (gpu.open() && startLayer(gpu, layer)) return true;
  state.SkipWithError(("no effects layer: " + gpu.error).c_str());
  return false;
}

BreathParams breathing() {
  BreathParams breath;
  breath.strength = 0.8f;
  breath.spin = 0.3f;
  breath.mouthX = 0.2f;
  breath.mouthY = 0.1f;
  breath.colour = {0.8f, 0.3f, 0.5f, 1};
  breath.on = true;
  return breath;
}

void BM_BreathFrame(benchmark::State& state) {
  GpuTestDevice gpu;
  EffectsLayer layer;
  if (!openLayer(state, gpu, layer)) return;
  const int substeps = int(state.range(0));
  BreathParams breath = breathing();
  frame(gpu, layer, {true, nullptr, &breath});  // starts the breath
  for (int k = 0; k < 30; ++k) {               // some smoke first
    breath.time += 1 / 60.0;
    frame(gpu, layer, {true, nullptr, &breath});
  }
  for (auto _ : state) {
    breath.time += substeps / 60.0;
    const double seconds = frame(gpu, layer, {true, nullptr, &breath});
    if (seconds < 0 || layer.lastFrame().substeps != substeps) {
      state.SkipWithError("the frame did not finish or stepped otherwise");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.SetLabel(std::to_string(substeps) + " substeps, submit to done");
}
BENCHMARK(BM_BreathFrame)->Arg(1)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SteadyUploads(benchmark::State& state) {
  GpuTestDevice gpu;
  EffectsLayer layer;
  if (!openLayer(state, gpu, layer)) return;
  constexpr double kTick = 0.015;
  SonogramRing ring;
  ring.on = true;
  BreathParams breath = breathing();
  double rowBytes = 0, uniformBytes = 0, frames = 0;
  for (int k = 0; k < 200; ++k) {  // past the first whole-ring upload
    ring.rowFraction += float(60 * kTick);
    while (ring.rowFraction >= 1) {
      ring.rowFraction -= 1;
      ++ring.rowCounter;
    }
    breath.time += kTick;
    frame(gpu, layer, {true, &ring, &breath});
    if (k < 10) continue;
    rowBytes += double(layer.lastFrame().rowBytes);
    uniformBytes += double(layer.lastFrame().uniformBytes);
    ++frames;
  }
  for (auto _ : state) benchmark::DoNotOptimize(frames);
  state.counters["rowBytes"] = rowBytes / frames;
  state.counters["uniformBytes"] = uniformBytes / frames;
  state.counters["bytes"] = (rowBytes + uniformBytes) / frames;
}
BENCHMARK(BM_SteadyUploads)->Iterations(1);

enum Warmth { kCold, kDawnWarm, kBothWarm };

void BM_EffectsCompile(benchmark::State& state) {
  editor::applyTheme(editor::defaultThemeIndex());
  const auto warmth = static_cast<Warmth>(state.range(0));
  const fs::path root =
      fs::temp_directory_path() / ("plimb-effects-bench-" + std::to_string(::getpid()));
  const fs::path keptDawn = root / "dawn", keptMesa = root / "mesa";
  fs::remove_all(root);
  int run = 0;
  auto open = [&](GpuTestDevice& gpu, bool warmDawn, bool warmMesa) {
    ++run;
    const fs::path mesa = warmMesa ? keptMesa : root / ("mesa-" + std::to_string(run));
    setenv("MESA_SHADER_CACHE_DIR", mesa.c_str(), 1);
    return gpu.open((warmDawn ? keptDawn : root / ("dawn-" + std::to_string(run))).string());
  };
  if (warmth != kCold) {  // fill the kept caches once
    GpuTestDevice gpu;
    EffectsLayer layer;
    if (!open(gpu, true, true) || !startLayer(gpu, layer)) {
      state.SkipWithError(("cannot fill the caches: " + gpu.error).c_str());
      return;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto gpu = std::make_unique<GpuTestDevice>();
    auto layer = std::make_unique<EffectsLayer>();
    if (!open(*gpu, warmth != kCold, warmth == kBothWarm)) {
      state.SkipWithError(("no device: " + gpu->error).c_str());
      break;
    }
    state.ResumeTiming();
    if (!startLayer(*gpu, *layer)) {
      state.SkipWithError("the pipelines did not compile");
      break;
    }
    state.PauseTiming();
    layer.reset();
    gpu.reset();
    state.ResumeTiming();
  }
  fs::remove_all(root);
  state.SetLabel(warmth == kCold ? "cold" : warmth == kDawnWarm ? "blob cache warm" : "both warm");
}
BENCHMARK(BM_EffectsCompile)
    ->Arg(kCold)->Arg(kDawnWarm)->Arg(kBothWarm)
    ->Iterations(4)->Unit(benchmark::kMillisecond);

}  // namespace
