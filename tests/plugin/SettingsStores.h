// Two instances that store editor choices into one Settings.txt at once, from two threads or two
// processes: one stores the theme name, the other the hints flag, alternately, ending with the
// theme "Nova" and the hints off, at the pace of fast clicks (10 ms after each store: longer than
// the lock's 5 ms polling step, so the other instance gets its turn even on a slow, loaded build).
// Counts the stores that went ahead without the folder's lock.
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

// Stores kStoresEach times through a fresh instance whose window keeps its settings in folder.
inline void storeAlternately(const std::filesystem::path& folder, bool theme) {
  FakeHost host;
  Instance instance(host);
  instance.plugin->gui().window = new FakeWindow(folder, {});
  for (int i = 0; i < kStoresEach; ++i) {
    const bool odd = i % 2 == 1;
    if (theme) {
      instance.plugin->storeThemeName(odd ? "Nova" : "Comet");
    } else {
      instance.plugin->storeHintsShown(!odd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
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
