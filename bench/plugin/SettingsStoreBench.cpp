// One editor choice stored in Settings.txt under the settings folder's lock: alone, and while a
// second instance of the process stores its own choice every few milliseconds (each store then
// waits for the other's to end).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "bench/plugin/BenchInstance.h"
#include "tests/editor/win32/FakeWindow.h"

namespace {

namespace fs = std::filesystem;

// An instance whose window keeps its settings in a fresh folder, removed at the end.
struct StoringInstance {
  explicit StoringInstance(const fs::path& folder) {
    instance.plugin->gui().window = new plimbtest::FakeWindow(folder, {});
  }
  benchplugin::Instance instance;
};

fs::path freshFolder(const char* name) {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const fs::path folder =
      fs::temp_directory_path() / (std::string("plimb-bench-") + name + "-" + std::to_string(stamp));
  fs::create_directories(folder);
  return folder;
}

void BM_StoreSetting(benchmark::State& state) {
  const fs::path folder = freshFolder("settings");
  {
    StoringInstance storing(folder);
    bool odd = false;
    for (auto _ : state) {
      storing.instance.plugin->storeThemeName(odd ? "Nova" : "Comet");
      odd = !odd;
    }
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_StoreSetting)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StoreSettingBesideAnother(benchmark::State& state) {
  const fs::path folder = freshFolder("settings-shared");
  {
    StoringInstance storing(folder);
    std::atomic<bool> stop{false};
    std::thread other([&] {
      StoringInstance neighbour(folder);
      bool shown = false;
      while (!stop) {
        neighbour.instance.plugin->storeHintsShown(shown);
        shown = !shown;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
    bool odd = false;
    for (auto _ : state) {
      storing.instance.plugin->storeThemeName(odd ? "Nova" : "Comet");
      odd = !odd;
      // Quick clicks, not back to back: a store right after a store would keep the neighbour's
      // polling wait for the lock out.
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      state.ResumeTiming();
    }
    stop = true;
    other.join();
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_StoreSettingBesideAnother)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
