// The editor's three prepare calls on their three renderers (1 mouth instance, 23 knob instances
// with 26 lights, 1 name instance) in the steady state, the mouth's weights changing every frame,
// on the software Vulkan driver. Each iteration also encodes the three shadow passes and waits
// for the queue (untimed), so Dawn's queued work does not pile up.
// Counter: prepare_us, the CPU time of the three calls (Dawn's own work on this thread included).
// Goal: 300 us.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

#include "EditorSceneFrame.h"

namespace {

[[maybe_unused]] const bool kDriverChosen = [] {
  return setenv("VK_ICD_FILENAMES", PLIMB_LAVAPIPE_ICD, 0) == 0;
}();

double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void BM_EditorScenePrepare(benchmark::State& state) {
  dorv::test::GpuTestDevice gpu;
  if (!gpu.open()) {
    state.SkipWithError(gpu.error.c_str());
    return;
  }
  {
    dorv::test::editor_scene::EditorFrame scene(gpu.device);
    if (!scene.loaded()) {
      state.SkipWithError("the editor's models did not load");
      return;
    }
    scene.prepare(gpu);
    gpu.waitQueueDone();
    double preparing = 0;
    float phase = 0;
    for (auto _ : state) {
      phase += 0.05f;
      scene.vowelMix = 0.5f + 0.5f * std::sin(phase);
      const double start = cpuSeconds();
      scene.place();
      preparing += cpuSeconds() - start;
      state.PauseTiming();
      WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.device, nullptr);
      for (auto* slot : {&scene.mouth, &scene.knob, &scene.name}) {
        slot->renderer->drawShadows(encoder, {});
      }
      WGPUCommandBuffer commands = wgpuCommandEncoderFinish(encoder, nullptr);
      wgpuQueueSubmit(gpu.queue, 1, &commands);
      wgpuCommandBufferRelease(commands);
      wgpuCommandEncoderRelease(encoder);
      gpu.waitQueueDone();
      state.ResumeTiming();
    }
    state.counters["prepare_us"] = preparing * 1e6 / static_cast<double>(state.iterations());
  }
}
BENCHMARK(BM_EditorScenePrepare)->Unit(benchmark::kMicrosecond);

}  // namespace
