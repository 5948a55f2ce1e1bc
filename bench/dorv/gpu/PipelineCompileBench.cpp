// A render pipeline through the pipeline compiler, from the request until it is ready plus the
// first frame that uses it (read back, so the work is done), each time on a new device; and the
// same for the canvas renderer's "UI canvas" pipeline:
//   cold       empty pipeline-blob cache and empty Mesa shader cache
//   dawnWarm   the blob cache filled by an earlier run, Mesa's cache empty
//   bothWarm   both caches filled
// Device creation is not timed. Goal: a warm compile takes at most half the time of a cold one.
// Lavapipe compiles at first use, which only Mesa's own cache saves (README of the library).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dorv/gpu/PipelineCompiler.h"
#include "tests/dorv/gpu/CanvasGpu.h"
#include "tests/dorv/gpu/GpuTestDevice.h"

namespace {

namespace fs = std::filesystem;
using dorv::test::GpuTestDevice;

enum Warmth { kCold, kDawnWarm, kBothWarm };

// Compiles the test pipeline and draws one frame with it; false on any failure.
bool compileAndDraw(GpuTestDevice& gpu) {
  dorv::test::TestPipelineDescs descs(gpu.device);
  WGPURenderPipeline pipeline = nullptr;
  bool settled = false, ok = false;
  {
    dorv::PipelineCompiler compiler(
        gpu.device, [&] { settled = ok = true; }, [&](const std::string&) { settled = true; });
    compiler.beginBatch();
    compiler.compileRender(&pipeline, descs.render);
    compiler.endBatch();
    ok = gpu.waitFor(settled) && ok;
  }
  std::vector<uint8_t> pixels;
  ok = ok && pipeline && gpu.renderTestFrame(pipeline, pixels);
  if (pipeline) wgpuRenderPipelineRelease(pipeline);
  return ok;
}

// Times `work` (compile and first frame) on a new device per iteration, with the caches as the
// benchmark's argument says.
void timeFirstFrame(benchmark::State& state, bool (*work)(GpuTestDevice&)) {
  const auto warmth = static_cast<Warmth>(state.range(0));
  const fs::path root = fs::temp_directory_path() /
                        ("plimb-pipeline-bench-" + std::to_string(::getpid()));
  const fs::path keptDawn = root / "dawn", keptMesa = root / "mesa";
  fs::remove_all(root);
  int run = 0;
  auto open = [&](GpuTestDevice& gpu, bool warmDawn, bool warmMesa) {
    ++run;
    fs::path mesa = warmMesa ? keptMesa : root / ("mesa-" + std::to_string(run));
    setenv("MESA_SHADER_CACHE_DIR", mesa.c_str(), 1);
    return gpu.open((warmDawn ? keptDawn : root / ("dawn-" + std::to_string(run))).string());
  };
  if (warmth != kCold) {  // fill the kept caches once
    GpuTestDevice gpu;
    if (!open(gpu, true, true) || !work(gpu)) {
      state.SkipWithError(("cannot fill the caches: " + gpu.error).c_str());
      return;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto gpu = std::make_unique<GpuTestDevice>();
    if (!open(*gpu, warmth != kCold, warmth == kBothWarm) ||
        gpu->backend != WGPUBackendType_Vulkan) {
      state.SkipWithError(("no Vulkan device: " + gpu->error).c_str());
      break;
    }
    state.ResumeTiming();
    if (!work(*gpu)) {
      state.SkipWithError(("compile or draw failed: " + gpu->error).c_str());
      break;
    }
    state.PauseTiming();
    gpu.reset();
    state.ResumeTiming();
  }
  fs::remove_all(root);
  state.SetLabel(warmth == kCold ? "cold" : warmth == kDawnWarm ? "blob cache warm" : "both warm");
}

void BM_PipelineCompileFirstFrame(benchmark::State& state) { timeFirstFrame(state, compileAndDraw); }
BENCHMARK(BM_PipelineCompileFirstFrame)
    ->Arg(kCold)->Arg(kDawnWarm)->Arg(kBothWarm)
    ->Iterations(6)->Unit(benchmark::kMillisecond);

// The "UI canvas" pipeline: the canvas renderer built with a synchronous pipeline, then one
// small canvas drawn and read back.
bool canvasPipelineAndDraw(GpuTestDevice& gpu) {
  dorv::test::CanvasGpu canvasGpu;
  if (!canvasGpu.open(gpu, false)) return false;
  dorv::ui::Canvas canvas;
  canvas.begin(64, 64);
  canvas.fillRoundedRect({4, 4, 56, 56}, dorv::ui::Color{0.2f, 0.4f, 0.8f, 1.0f}, {8, 8, 8, 8});
  dorv::test::CanvasFrame frame;
  return canvasGpu.render(canvas, frame);
}

void BM_CanvasPipelineFirstFrame(benchmark::State& state) { timeFirstFrame(state, canvasPipelineAndDraw); }
BENCHMARK(BM_CanvasPipelineFirstFrame)
    ->Arg(kCold)->Arg(kDawnWarm)->Arg(kBothWarm)
    ->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace
