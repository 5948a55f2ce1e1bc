// Two instances that store editor choices into one Settings.txt at once, from two threads or two
// processes: one stores the theme name, the other the hints flag, alternately, ending with the
// theme "Nova" and the hints off. They keep in step: each store waits until the other instance
// has finished its previous one, so both ask for the folder's lock for the same step, and the one
// that got it cannot take it again before the other has had its turn. A store then waits for the
// lock at most one store of the other's, well within the lock's limit on a busy machine (a fixed
// pause between stores did not hold: a waiter polling the lock could keep missing the other's
// short breaks for longer than the limit). Counts the stores that went ahead without the lock.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "dorv/log/Log.h"
#include "editor/win32/FakeWindow.h"
#include "plugin/PluginHarness.h"

namespace plimbtest {

inline constexpr int kStoresEach = 200;

// The stores each instance has finished (index 0 the theme's, 1 the hints'). Lock-free, so that
// two processes can share it in shared memory.
struct StoreSteps {
  std::atomic<int> done[2] = {0, 0};
};
static_assert(std::atomic<int>::is_always_lock_free);

// Stores kStoresEach times through a fresh instance whose window keeps its settings in folder,
// each store once the other instance has finished its previous one. False when the other stopped
// keeping step (a generous deadline for each store).
inline bool storeAlternately(const std::filesystem::path& folder, bool theme, StoreSteps& steps) {
  FakeHost host;
  Instance instance(host);
  instance.plugin->gui().window = new FakeWindow(folder, {});
  const int self = theme ? 0 : 1;
  for (int i = 0; i < kStoresEach; ++i) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (steps.done[1 - self].load() < i) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool odd = i % 2 == 1;
    if (theme) {
      instance.plugin->storeThemeName(odd ? "Nova" : "Comet");
    } else {
      instance.plugin->storeHintsShown(!odd);
    }
    steps.done[self].store(i + 1);
  }
  return true;
}

// Counts the warnings logged while it lives (a store without the lock logs one).
class WarningCount {
public:
  WarningCount() {
    dorv::logConfig().setSink([this](dorv::LogLevel level, std::string_view) {
      if (level == dorv::LogLevel::Warning) ++count_;
    });
  }
  ~WarningCount() { dorv::logConfig().setSink({}); }
  WarningCount(const WarningCount&) = delete;
  WarningCount& operator=(const WarningCount&) = delete;
  int count() const { return count_.load(); }

private:
  std::atomic<int> count_{0};
};

}  // namespace plimbtest
