// The shader-cache warm-up on a thread of its own while the main thread switches the built-in
// themes over and over, as an editor may while an installer warms the cache: the warm-up reads
// nothing that the theme change writes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "editor/theme/BuiltinThemes.h"
#include "editor/win32/WarmShaderCache.h"

namespace editor {
namespace {

TEST(WarmShaderCacheThreads, WarmsWhileTheMainThreadSwitchesThemes) {
  const int startTheme = currentThemeIndex();
  std::atomic<bool> done{false};
  bool warmed = false;
  std::thread warmUp([&] {
    // Far beyond a loaded machine's compile time: the outcome, not the time, is under test.
    warmed = warmShaderCache(300.0);
    done = true;
  });
  int switches = 0;
  while (!done) applyTheme(switches++ % kBuiltinThemeCount);
  warmUp.join();
  applyTheme(startTheme);
  EXPECT_TRUE(warmed);
  EXPECT_GT(switches, 0);
}

}  // namespace
}  // namespace editor
