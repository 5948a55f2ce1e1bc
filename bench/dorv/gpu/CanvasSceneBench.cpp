// The end-to-end canvas scene frame on the software Vulkan driver: a renderer drawing the
// editor-like scene of the end-to-end test offscreen at 847 x 996.
//   unchanged  the canvases keep their contents: both passes drawn, nothing uploaded
//   changed    the scene repaints both canvases with moved dials and graph every frame
// Each iteration runs the renderer's frame (CPU: update, draw-list build, encoding, submission)
// and then waits until the queue is done (GPU). Goals: CPU at most 2 ms, the changed frame at
// most 16 ms on 8 cores.
//   first frame  a new renderer with warm caches (device, pipelines in the on-disk cache and the
//                driver's, glyph rasterisation, first draw) until its first frame is done.
//                Goal: at most 250 ms, the most the editor holds its first frame back.
// Counters: cpu_ms, gpu_ms, uploaded bytes per frame, quad area per kind (millions of target
// pixels: where the fragment work goes), and the machine's core count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/dorv/gpu/EndToEndScene.h"
#include "tests/dorv/gpu/support/EventPump.h"
#include "tests/dorv/gpu/support/TestRenderer.h"

namespace {

using dorv::test::EndToEndScene;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kWidth = 847;
constexpr std::uint32_t kHeight = 996;

struct SceneOnRenderer {
  explicit SceneOnRenderer(const std::filesystem::path& cacheFolder = {}) {
    dorv::RendererOptions options = dorv::test::testRendererOptions();
    options.cacheFolder = cacheFolder;
    gpu = std::make_unique<dorv::test::TestRenderer>(options);
    auto owned = std::make_unique<EndToEndScene>(PLIMB_DEJAVU_SANS);
    scene = owned.get();
    gpu->renderer->setScene(std::move(owned));
    gpu->renderer->setSize(kWidth, kHeight);
    gpu->renderer->start();
  }
  std::unique_ptr<dorv::test::TestRenderer> gpu;
  EndToEndScene* scene = nullptr;
};

void BM_CanvasSceneFrame(benchmark::State& state) {
  const bool changed = state.range(0) != 0;
  SceneOnRenderer setup;
  dorv::Renderer& renderer = *setup.gpu->renderer;
  if (!dorv::test::waitReady(renderer) || !setup.scene->fontsLoaded()) {
    state.SkipWithError("no renderer");
    return;
  }
  EndToEndScene& scene = *setup.scene;
  scene.repaint = changed;
  double cpuSeconds = 0, gpuSeconds = 0;
  std::uint64_t uploaded = 0;
  int frames = 0;
  auto run = [&](bool timed) {
    if (changed) ++scene.variant;
    const std::uint64_t before = scene.uploadedBytes();
    const auto start = Clock::now();
    renderer.frame(0.0);
    const auto submitted = Clock::now();
    const bool ok = dorv::test::waitQueueDone(renderer);
    const auto done = Clock::now();
    if (timed) {
      cpuSeconds += std::chrono::duration<double>(submitted - start).count();
      gpuSeconds += std::chrono::duration<double>(done - submitted).count();
      uploaded += scene.uploadedBytes() - before;
      ++frames;
    }
    return ok;
  };
  for (int i = 0; i < 3; ++i) run(false);  // glyphs rasterised, pipelines compiled in the driver
  for (auto _ : state) {
    if (!run(true)) {
      state.SkipWithError("the frame did not finish");
      break;
    }
  }
  if (frames == 0) return;
  state.counters["cpu_ms"] = 1e3 * cpuSeconds / frames;
  state.counters["gpu_ms"] = 1e3 * gpuSeconds / frames;
  state.counters["uploaded"] = double(uploaded) / frames;
  state.counters["cores"] = double(std::thread::hardware_concurrency());
  const char* names[10] = {"box", "shadow", "atlas", "preview", "bubble", "segment", "arc", "triangle", "backdrop", "cursor"};
  double area[10] = {};
  for (dorv::ui::Canvas* canvas : {&scene.backCanvas(), &scene.frontCanvas()}) {
    const double scale = (double(kWidth) / canvas->width()) * (double(kHeight) / canvas->height());
    for (const dorv::ui::Shape& s : canvas->shapes()) {
      const auto kind = std::size_t(s.placement.z);
      const double det = std::abs(s.transform.x * s.transform.w - s.transform.y * s.transform.z);
      if (kind < 10) area[kind] += s.quad.z * s.quad.w * det * scale / 1e6;
    }
  }
  for (std::size_t k = 0; k < 10; ++k) {
    if (area[k] > 0) state.counters[std::string("Mpx_") + names[k]] = area[k];
  }
  state.counters["shapes"] = double(scene.backCanvas().shapes().size() + scene.frontCanvas().shapes().size());
  state.SetLabel(changed ? "changed" : "unchanged");
}
BENCHMARK(BM_CanvasSceneFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CanvasSceneFirstFrame(benchmark::State& state) {
  const std::filesystem::path cache =
      std::filesystem::temp_directory_path() / ("plimb-scene-bench-" + std::to_string(::getpid()));
  auto firstFrame = [&]() -> double {
    const auto start = Clock::now();
    SceneOnRenderer setup(cache);
    dorv::Renderer& renderer = *setup.gpu->renderer;
    if (!dorv::test::waitReady(renderer)) return -1;
    renderer.frame(0.0);
    if (!dorv::test::waitQueueDone(renderer)) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  if (firstFrame() < 0) state.SkipWithError("no renderer");  // warms the caches
  double total = 0;
  int frames = 0;
  for (auto _ : state) {
    const double seconds = firstFrame();
    if (seconds < 0) {
      state.SkipWithError("no first frame");
      break;
    }
    state.SetIterationTime(seconds);
    total += seconds;
    ++frames;
  }
  std::error_code ignored;
  std::filesystem::remove_all(cache, ignored);
  if (frames) state.counters["first_frame_ms"] = 1e3 * total / frames;
}
BENCHMARK(BM_CanvasSceneFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
