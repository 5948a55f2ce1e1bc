// The shader-cache warm-up's wall time with an empty cache folder and with a filled one, and what
// it saves the first editor: the model layer's "pipelines compiled in N ms" for a new view in a
// new process (this program, run again with --view-compile), with an empty cache and after a
// warm-up filled it.
//
// Every warm-up keeps its renderer until the process ends, so the iterations are few.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "dorv/log/Log.h"
#include "editor/scene/GpuView.h"
#include "editor/win32/WarmShaderCache.h"

namespace {

namespace fs = std::filesystem;

// A new, empty cache folder for this process, set as the user's cache folder.
fs::path useNewCacheFolder() {
  static int made = 0;
  const fs::path folder = fs::temp_directory_path() /
                          ("plimb-warm-up-bench-" + std::to_string(getpid()) + "-" + std::to_string(made++));
  fs::remove_all(folder);
  fs::create_directories(folder);
  setenv("XDG_CACHE_HOME", folder.c_str(), 1);
  return folder;
}

void BM_WarmShaderCacheEmptyCache(benchmark::State& state) {
  int warmed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    useNewCacheFolder();
    state.ResumeTiming();
    warmed += editor::warmShaderCache(editor::kWarmUpSeconds) ? 1 : 0;
  }
  state.counters["warmed"] = warmed;
}
BENCHMARK(BM_WarmShaderCacheEmptyCache)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_WarmShaderCacheFilledCache(benchmark::State& state) {
  useNewCacheFolder();
  if (!editor::warmShaderCache(editor::kWarmUpSeconds)) state.SkipWithError("the first warm-up failed");
  int warmed = 0;
  for (auto _ : state) warmed += editor::warmShaderCache(editor::kWarmUpSeconds) ? 1 : 0;
  state.counters["warmed"] = warmed;
}
BENCHMARK(BM_WarmShaderCacheFilledCache)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The new process: a new view frames until its model layer logs its compile time, which it prints
// (-1 when it did not within a minute).
int viewCompileMain() {
  std::atomic<long long> compiled{-1};
  dorv::logConfig().setSink([&](dorv::LogLevel, std::string_view message) {
    static const std::regex line("the 3D models' pipelines compiled in ([0-9]+) ms");
    std::match_results<std::string_view::const_iterator> match;
    if (std::regex_search(message.begin(), message.end(), match, line)) compiled = std::stoll(match[1].str());
  });
  std::unique_ptr<editor::GpuView> view = editor::acquireGpuView(nullptr, nullptr);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (compiled < 0 && view->renderer().state() >= 0 && std::chrono::steady_clock::now() < deadline) {
    view->markDirty();
    view->frame(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::printf("%lld\n", compiled.load());
  std::fflush(stdout);
  // The view's GPU work may still run; the process ends without tearing it down.
  std::_Exit(0);
}

// Runs this program as a new process that opens a view on the current cache folder; its model
// layer's compile time in milliseconds, or -1.
double viewCompileMs() {
  const std::string command = fs::read_symlink("/proc/self/exe").string() + " --view-compile";
  FILE* child = popen(command.c_str(), "r");
  if (!child) return -1;
  long long ms = -1;
  if (std::fscanf(child, "%lld", &ms) != 1) ms = -1;
  pclose(child);
  return double(ms);
}

void BM_ModelPipelinesInANewProcess(benchmark::State& state) {
  const bool warmed = state.range(0) != 0;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    useNewCacheFolder();
    if (warmed && !editor::warmShaderCache(editor::kWarmUpSeconds)) state.SkipWithError("the warm-up failed");
    state.ResumeTiming();
    const double ms = viewCompileMs();
    if (ms < 0) state.SkipWithError("the new view's models did not compile");
    total += ms;
  }
  state.counters["compiled_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ModelPipelinesInANewProcess)
    ->ArgName("after_warm_up")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("VK_ICD_FILENAMES", PLIMB_LAVAPIPE_ICD, 0);
  if (argc > 1 && std::string(argv[1]) == "--view-compile") return viewCompileMain();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
