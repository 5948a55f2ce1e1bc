// One editor-like canvas frame drawn by the canvas renderer on the software Vulkan driver into an
// 847 x 996 target: the shared editor-like frame with three labels in each panel in place of its
// graph (about 6,500 shapes, about 2,100 of them distance-glyph quads placed by Canvas::drawText on
// the font's own glyph atlas). Each iteration encodes the frame (CPU time in draw), submits it and
// waits until the queue is done (GPU time):
//   unchanged  the same canvas drawn again over the target: nothing uploaded
//   changed    a new revision of the same frame: uploaded, then drawn
// Counters: draw_ms, gpu_ms, gpu_cpu_ms (CPU time of every thread while the queue works: the
// driver's work, steadier than gpu_ms on a busy machine), uploaded bytes per frame, and the
// machine's core count (lavapipe spreads a frame over the cores). Ranges: unchanged or changed,
// and an RGBA8UnormSrgb or an RGBA8Unorm (encoded output) target. Goal: the changed frame in at
// most 16 ms on 8 cores.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "bench/dorv/ui/EditorLabels.h"
#include "tests/dorv/gpu/CanvasGpu.h"

namespace {

using dorv::test::CanvasGpu;
using Clock = std::chrono::steady_clock;

// CPU time of every thread of the process: the driver's work, however busy the machine is.
double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_CanvasFrame(benchmark::State& state) {
  const bool changed = state.range(0) != 0;
  const bool encoded = state.range(1) != 0;
  CanvasGpu gpu;
  if (!gpu.open(encoded) || gpu.gpu->backend != WGPUBackendType_Vulkan) {
    state.SkipWithError(("no Vulkan device: " + gpu.error).c_str());
    return;
  }
  WGPUTextureDescriptor desc{};
  desc.usage = WGPUTextureUsage_RenderAttachment;
  desc.size = {847, 996, 1};
  desc.format = encoded ? WGPUTextureFormat_RGBA8Unorm : WGPUTextureFormat_RGBA8UnormSrgb;
  WGPUTexture target = wgpuDeviceCreateTexture(gpu.gpu->device, &desc);
  gpu.textures.push_back(target);
  WGPUTextureView view = wgpuTextureCreateView(target, nullptr);

  const auto frame = std::make_unique<canvasframe::EditorLikeFrame>();
  const bench::labels::PanelLabels labels;
  dorv::ui::Canvas canvas;
  auto build = [&] {
    frame->draw(canvas, &labels);
    canvas.refreshGlyphs();
  };
  build();
  double drawSeconds = 0, gpuSeconds = 0, processSeconds = 0;
  std::uint64_t uploaded = 0;
  int frames = 0;
  auto run = [&](bool timed) {
    if (changed) build();  // a new revision of the same frame
    const std::uint64_t before = gpu.uploaded;
    WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.gpu->device, nullptr);
    const auto start = Clock::now();
    gpu.renderer->draw(encoder, view, canvas, gpu.buffers, gpu.uploaded, nullptr, !changed);
    const auto encoded = Clock::now();
    const double cpuBefore = processCpuSeconds();
    const bool ok = gpu.finish(encoder);
    const auto done = Clock::now();
    const double cpuAfter = processCpuSeconds();
    wgpuCommandEncoderRelease(encoder);
    if (timed) {
      drawSeconds += std::chrono::duration<double>(encoded - start).count();
      gpuSeconds += std::chrono::duration<double>(done - encoded).count();
      processSeconds += cpuAfter - cpuBefore;
      uploaded += gpu.uploaded - before;
      ++frames;
    }
    return ok;
  };
  run(false);  // first use compiles the pipeline in the driver
  for (auto _ : state) {
    if (!run(true)) {
      state.SkipWithError("the frame did not finish");
      break;
    }
  }
  wgpuTextureViewRelease(view);
  if (frames == 0) return;
  state.counters["shapes"] = static_cast<double>(canvas.shapes().size());
  state.counters["glyph_quads"] = static_cast<double>(canvas.glyphQuads().size());
  state.counters["draw_ms"] = 1e3 * drawSeconds / frames;
  state.counters["gpu_ms"] = 1e3 * gpuSeconds / frames;
  state.counters["gpu_cpu_ms"] = 1e3 * processSeconds / frames;
  state.counters["uploaded"] = static_cast<double>(uploaded) / frames;
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
  // Quad area per kind in target pixels (millions): where the fragment work goes.
  const double scale = (847.0 / canvas.width()) * (996.0 / canvas.height());
  double area[10] = {};
  for (const dorv::ui::Shape& s : canvas.shapes()) {
    const auto kind = static_cast<std::size_t>(s.placement.z);
    const double det = std::abs(s.transform.x * s.transform.w - s.transform.y * s.transform.z);
    if (kind < 10) area[kind] += s.quad.z * s.quad.w * det * scale / 1e6;
  }
  const char* names[10] = {"box", "shadow", "atlas", "preview", "bubble", "segment", "arc", "triangle", "backdrop", "cursor"};
  for (std::size_t k = 0; k < 10; ++k) {
    if (area[k] > 0) state.counters[std::string("Mpx_") + names[k]] = area[k];
  }
  state.SetLabel(std::string(changed ? "changed" : "unchanged") + (encoded ? ", RGBA8Unorm" : ", RGBA8UnormSrgb"));
}
BENCHMARK(BM_CanvasFrame)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
