// The editor's GPU view on the software Vulkan driver, offscreen at the window's default 847 x 996.
//
// First frame, from the view's construction (adapter, device, scene, pipelines) to its first
// presented frame finished on the GPU. Goal: at most 250 ms warm.
//   cold  empty pipeline-cache and driver shader-cache folders, a new WebGPU instance
//   warm  both caches filled by an earlier view, a new WebGPU instance
//   kept  the kept view of a closed window, reused by the next one
// Counter held_frames: first frames drawn because the 250 ms hold ran out (the scene was still
// compiling its pipelines when the frame was drawn).
//
// Frame: one editor frame after a 15 ms editor tick, animating (the LFO on Vowel, histories and
// transport moving) or idle (nothing moves; the frame is asked for all the same). Iteration time:
// the view's frame and the GPU finishing it. Counters:
//   cpu_ms    main-thread CPU time of GpuView::frame: the scene update (Editor::paint) and the
//             encoding and submission of the frame
//   paint_ms  main-thread CPU time of the scene update alone (Editor::paint and the camera
//             picture), measured apart. Goal: at most 2 ms animating.
//   gpu_ms    from the submission to the queue finishing
//   tick_us   an idle tick of the view (nothing dirty): event processing only
#include <benchmark/benchmark.h>

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench/editor/ScriptedCore.h"
#include "dorv/gpu/Renderer.h"
#include "editor/controls/DialGeometry.h"
#include "editor/Editor.h"
#include "editor/scene/EditorScene.h"
#include "editor/scene/GpuView.h"
#include "tests/dorv/gpu/support/EventPump.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::int64_t kTickStepNs = 15'000'000;

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// Frames the view until it presented; false after a minute. `held` tells whether the frame was
// drawn while the scene was still busy (the hold ran out).
bool frameUntilPresented(editor::GpuView& view, bool& held) {
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (!view.frame(true)) {
    if (view.renderer().state() < 0 || Clock::now() > end) return false;
    std::this_thread::yield();
  }
  held = view.renderer().isSceneBusy();
  return dorv::test::waitQueueDone(view.renderer());
}

// The cache folders of the process: our pipeline cache under XDG_CACHE_HOME, the driver's shader
// cache in MESA_SHADER_CACHE_DIR. Both are read when an instance (and its device) is made.
void useCacheFolders(const fs::path& root) {
  fs::create_directories(root);
  setenv("XDG_CACHE_HOME", root.c_str(), 1);
  setenv("MESA_SHADER_CACHE_DIR", (root / "mesa").c_str(), 1);
}

void BM_GpuViewFirstFrame(benchmark::State& state) {
  const int kind = int(state.range(0));  // 0 cold, 1 warm, 2 kept
  const fs::path base = fs::temp_directory_path() / ("plimb-view-bench-" + std::to_string(::getpid()));
  benchedit::ScriptedCore core;
  editor::Editor editor(core);
  int held = 0, frames = 0, run = 0;
  double total = 0;
  // A new view on a new instance (or the kept view), framed to its first frame: seconds, or -1.
  auto firstFrame = [&](bool timed) -> double {
    if (kind != 2) {
      editor::deleteKeptGpuView();
      editor::releaseSharedInstance();
      useCacheFolders(kind == 0 ? base / ("cold-" + std::to_string(run++)) : base / "warm");
    }
    const auto start = Clock::now();
    std::unique_ptr<editor::GpuView> view = editor::acquireGpuView(&editor, nullptr);
    bool wasHeld = false;
    if (!frameUntilPresented(*view, wasHeld)) return -1;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    editor::releaseGpuView(std::move(view));
    if (timed) held += wasHeld;
    return seconds;
  };
  // Warm and kept start from a view that filled the caches (and, for kept, was kept).
  if (kind != 0 && firstFrame(false) < 0) state.SkipWithError("no renderer");
  for (auto _ : state) {
    const double seconds = firstFrame(true);
    if (seconds < 0) {
      state.SkipWithError("no first frame");
      break;
    }
    state.SetIterationTime(seconds);
    total += seconds;
    ++frames;
  }
  editor::deleteKeptGpuView();
  editor::releaseSharedInstance();
  std::error_code ignored;
  fs::remove_all(base, ignored);
  if (frames) state.counters["first_frame_ms"] = 1e3 * total / frames;
  state.counters["held_frames"] = held;
  state.SetLabel(kind == 0 ? "cold" : kind == 1 ? "warm" : "kept");
}
BENCHMARK(BM_GpuViewFirstFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

struct AnimatedEditor {
  explicit AnimatedEditor(bool moving) {
    core.moving = moving;
    if (moving) {
      core.beginEdit(editor::lfoDepthRow(4));
      core.performEdit(editor::lfoDepthRow(4), 0.5);
      core.endEdit(editor::lfoDepthRow(4));
    }
    editor = std::make_unique<editor::Editor>(core);
    for (; now < 1'000'000'000; now += kTickStepNs) editor->tick(now);
  }
  bool tick() { return editor->tick(now += kTickStepNs); }
  benchedit::ScriptedCore core;
  std::unique_ptr<editor::Editor> editor;
  std::int64_t now = 0;
};

void BM_GpuViewFrame(benchmark::State& state) {
  const bool moving = state.range(0) != 0;
  AnimatedEditor scene(moving);
  std::unique_ptr<editor::GpuView> view = editor::acquireGpuView(scene.editor.get(), nullptr);
  bool held = false;
  if (!frameUntilPresented(*view, held)) {
    state.SkipWithError("no renderer");
    return;
  }
  if (moving != scene.editor->isAnimating()) {
    state.SkipWithError(moving ? "nothing moves" : "the idle editor animates");
    return;
  }
  for (int i = 0; i < 3; ++i) {  // glyphs rasterised, pipelines compiled in the driver
    scene.tick();
    view->markDirty();
    frameUntilPresented(*view, held);
  }
  double cpu = 0, gpu = 0;
  int frames = 0;
  for (auto _ : state) {
    scene.tick();
    view->markDirty();
    const auto start = Clock::now();
    const double cpuStart = threadCpuSeconds();
    const bool presented = view->frame(true);
    const double cpuEnd = threadCpuSeconds();
    const auto submitted = Clock::now();
    if (!presented || !dorv::test::waitQueueDone(view->renderer())) {
      state.SkipWithError("the frame did not finish");
      break;
    }
    const auto done = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(done - start).count());
    cpu += cpuEnd - cpuStart;
    gpu += std::chrono::duration<double>(done - submitted).count();
    ++frames;
  }
  if (frames == 0) return;

  // The scene update alone, on the same editor and view.
  constexpr int kUpdates = 50;
  double paint = 0;
  for (int i = 0; i < kUpdates; ++i) {
    scene.tick();
    const double cpuStart = threadCpuSeconds();
    view->scene().update(0.0);
    paint += threadCpuSeconds() - cpuStart;
  }
  // A tick of the view with nothing to draw.
  constexpr int kIdleTicks = 200;
  frameUntilPresented(*view, held);
  const auto idleStart = Clock::now();
  for (int i = 0; i < kIdleTicks; ++i) view->frame(true);
  const double idleTick = std::chrono::duration<double>(Clock::now() - idleStart).count() / kIdleTicks;

  state.counters["cpu_ms"] = 1e3 * cpu / frames;
  state.counters["gpu_ms"] = 1e3 * gpu / frames;
  state.counters["paint_ms"] = 1e3 * paint / kUpdates;
  state.counters["tick_us"] = 1e6 * idleTick;
  state.counters["cores"] = double(std::thread::hardware_concurrency());
  state.SetLabel(moving ? "animating" : "idle");
  view.reset();
  editor::releaseSharedInstance();
}
BENCHMARK(BM_GpuViewFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
