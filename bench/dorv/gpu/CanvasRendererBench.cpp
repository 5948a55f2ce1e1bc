// One editor-like canvas frame drawn by the canvas renderer on the software Vulkan driver into an
// 847 x 996 target: the shared editor-like frame (about 7,000 shapes) plus 2,000 distance-glyph
// quads from one glyph page, as text adds them. Each iteration encodes the frame (CPU time in
// draw), submits it and waits until the queue is done (GPU time):
//   unchanged  the same canvas drawn again over the target: nothing uploaded
//   changed    a new revision of the same frame: uploaded, then drawn
// Counters: draw_ms, gpu_ms, uploaded bytes per frame, and the machine's core count (lavapipe
// spreads a frame over the cores). Goal: the changed frame in at most 16 ms on 8 cores.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <cstdlib>
#include <thread>

#include "tests/dorv/gpu/CanvasGpu.h"
#include "tests/dorv/ui/EditorLikeFrame.h"

namespace {

using dorv::test::CanvasGpu;
using Clock = std::chrono::steady_clock;

[[maybe_unused]] const bool kDriverChosen = [] {
  return setenv("VK_ICD_FILENAMES", PLIMB_LAVAPIPE_ICD, 0) == 0;
}();

// A page of small distance-field discs on a 16-texel grid.
struct GridPages : dorv::GlyphPages {
  GridPages() : texels(kPageBytes) {
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) {
        float dx = static_cast<float>(x % 16) + 0.5f - 8.0f, dy = static_cast<float>(y % 16) + 0.5f - 8.0f;
        float field = 0.5f + (5.0f - std::sqrt(dx * dx + dy * dy)) / 8.0f;
        texels[static_cast<std::size_t>(y * 256 + x) * 2] =
            static_cast<std::uint8_t>(std::clamp(field, 0.0f, 1.0f) * 255.0f);
      }
    }
  }
  std::uint64_t generation() const override { return 0; }
  int pageCount() const override { return 1; }
  std::span<const std::uint8_t> pageTexels(int) const override { return texels; }
  std::uint64_t pageVersion(int) const override { return 1; }
  std::vector<std::uint8_t> texels;
};

void addGlyphs(dorv::ui::Canvas& canvas) {
  for (int i = 0; i < 2000; ++i) {
    const float x = 8.0f + static_cast<float>(i % 80) * 8.5f, y = 10.0f + static_cast<float>(i / 80) * 32.0f;
    dorv::ui::Shape& s = canvas.push(dorv::ui::Shape::kAtlasQuad, {x, y, 8, 12});
    const float u = static_cast<float>((i % 16) * 16) / 256.0f;
    s.uv = {u, 0, u + 8.0f / 256, 12.0f / 256};
    s.box = {u + 0.5f / 256, 0.5f / 256, u + 7.5f / 256, 11.5f / 256};
    s.box2 = {0, 0, -1, -1};
    s.texture = {0, 2, 4, 0};
    s.fill = {0.9f, 0.9f, 0.9f, 1.0f};
    s.params = {0, 0, 8, 0};
  }
}

void BM_CanvasFrame(benchmark::State& state) {
  const bool changed = state.range(0) != 0;
  CanvasGpu gpu;
  if (!gpu.open(false) || gpu.gpu->backend != WGPUBackendType_Vulkan) {
    state.SkipWithError(("no Vulkan device: " + gpu.error).c_str());
    return;
  }
  auto pages = std::make_shared<GridPages>();
  gpu.renderer->setGlyphPagesOf([pages](const dorv::ui::Canvas&) { return pages; });
  WGPUTextureDescriptor desc{};
  desc.usage = WGPUTextureUsage_RenderAttachment;
  desc.size = {847, 996, 1};
  desc.format = WGPUTextureFormat_RGBA8UnormSrgb;
  WGPUTexture target = wgpuDeviceCreateTexture(gpu.gpu->device, &desc);
  gpu.textures.push_back(target);
  WGPUTextureView view = wgpuTextureCreateView(target, nullptr);

  const auto frame = std::make_unique<canvasframe::EditorLikeFrame>();
  dorv::ui::Canvas canvas;
  auto build = [&] {
    frame->draw(canvas);
    addGlyphs(canvas);
  };
  build();
  double drawSeconds = 0, gpuSeconds = 0;
  std::uint64_t uploaded = 0;
  int frames = 0;
  auto run = [&](bool timed) {
    if (changed) build();  // a new revision of the same frame
    const std::uint64_t before = gpu.uploaded;
    WGPUCommandEncoder encoder = wgpuDeviceCreateCommandEncoder(gpu.gpu->device, nullptr);
    const auto start = Clock::now();
    gpu.renderer->draw(encoder, view, canvas, gpu.buffers, gpu.uploaded, nullptr, !changed);
    const auto encoded = Clock::now();
    const bool ok = gpu.finish(encoder);
    const auto done = Clock::now();
    wgpuCommandEncoderRelease(encoder);
    if (timed) {
      drawSeconds += std::chrono::duration<double>(encoded - start).count();
      gpuSeconds += std::chrono::duration<double>(done - encoded).count();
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
  state.counters["draw_ms"] = 1e3 * drawSeconds / frames;
  state.counters["gpu_ms"] = 1e3 * gpuSeconds / frames;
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
  state.SetLabel(changed ? "changed" : "unchanged");
}
BENCHMARK(BM_CanvasFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
