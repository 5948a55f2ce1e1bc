// The shader-cache warm-up, one case per process (each run leaves its renderer alive for good).
// The per-user folders point into a fresh temporary folder, so the log and the cache are the
// test's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ask/HttpsGet.h"
#include "editor/scene/EditorScene.h"
#include "editor/scene/EffectsLayer.h"
#include "editor/scene/ModelLayer.h"
#include "editor/win32/WarmShaderCache.h"
#include "plugin/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using plimbtest::TempFolder;

void setVariable(const char* name, const fs::path& value) {
#ifdef _WIN32
  _putenv_s(name, value.string().c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

void unsetVariable(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

// Points the cache folder (and on Linux the settings folder) into `root`, the cache unset when
// `withCache` is false, and answers where the log and the cache then are. Windows keeps the log
// in the user's own settings folder, shared by the tests: they read what was appended after
// `logStart`.
struct Folders {
  fs::path log;
  fs::path cache;
  std::uintmax_t logStart = 0;
};
std::uintmax_t sizeOf(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? 0 : size;
}
Folders useFolders(const fs::path& root, bool withCache) {
  Folders folders;
#ifdef _WIN32
  if (withCache) setVariable("LOCALAPPDATA", root / "local");
  else unsetVariable("LOCALAPPDATA");
  folders.cache = root / "local" / "Plimb" / "ShaderCache";
#else
  setVariable("XDG_CONFIG_HOME", root / "config");
  if (withCache) {
    setVariable("XDG_CACHE_HOME", root / "cache");
  } else {
    unsetVariable("XDG_CACHE_HOME");
    unsetVariable("HOME");
  }
  folders.cache = root / "cache" / "Plimb" / "ShaderCache";
#endif
  folders.log = plugin::appDataFolder() / "editor.log";
  folders.logStart = sizeOf(folders.log);
  return folders;
}

// The log's lines written since the folders were set.
std::string newLog(const Folders& folders) {
  std::ifstream in(folders.log, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(folders.logStart));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int filesUnder(const fs::path& folder) {
  std::error_code error;
  if (!fs::exists(folder, error)) return 0;
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
    if (entry.is_regular_file(error)) ++count;
  }
  return count;
}

template <typename Run>
double secondsOf(Run run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(WarmShaderCache, FillsTheCacheFolderAndLogsTheOutcome) {
  TempFolder root;
  const Folders folders = useFolders(root.path(), true);
  editor::warmShaderCacheForCaller();
  const std::string log = newLog(folders);
  EXPECT_NE(log.find("Plimb editor: shader cache warmed in "), std::string::npos) << log;
  EXPECT_GT(filesUnder(folders.cache), 0);
  EXPECT_EQ(editor::warmUpsAlive(), 1);
}

TEST(WarmShaderCache, ASecondCallWarmsAgainAndKeepsBothRenderers) {
  TempFolder root;
  useFolders(root.path(), true);
  EXPECT_TRUE(editor::warmShaderCache(30.0));
  EXPECT_TRUE(editor::warmShaderCache(30.0));
  EXPECT_EQ(editor::warmUpsAlive(), 2);
}

TEST(WarmShaderCache, WithoutACacheFolderStillWarmsAndStoresNothing) {
  TempFolder root;
  const Folders folders = useFolders(root.path(), false);
  editor::warmShaderCacheForCaller();
  EXPECT_NE(newLog(folders).find("Plimb editor: shader cache warmed in "), std::string::npos);
  // Below the temporary folder at most the log (Linux keeps the settings folder there).
  const int logs = folders.log.string().starts_with(root.path().string()) ? 1 : 0;
  EXPECT_EQ(filesUnder(root.path()), logs);
}

// Run with a Vulkan driver list naming a missing file: the renderer finds no adapter.
TEST(WarmShaderCache, WithoutAnAdapterLogsTheReasonAndNotWarmed) {
  TempFolder root;
  const Folders folders = useFolders(root.path(), true);
  const double seconds = secondsOf([] { editor::warmShaderCacheForCaller(); });
  const std::string log = newLog(folders);
  const auto reason = log.find("Plimb editor: ");
  const auto outcome = log.find("Plimb editor: shader cache not warmed in ");
  ASSERT_NE(outcome, std::string::npos) << log;
  EXPECT_LT(reason, outcome) << log;
  EXPECT_LT(seconds, 25.0) << "a renderer failure ends the warm-up at once";
  EXPECT_EQ(filesUnder(folders.cache), 0);
}

// The effects' WGSL broken: that layer never becomes ready, so the warm-up runs to its deadline.
// The model layer is held (it counts as done compiling), so the outcome hangs on the effects
// alone, and no model pipelines are left compiling after the short deadline (a process with GPU
// compiles still running ends only when they do, under Wine minutes later). The deadline counts
// from the logged compile error, however long a busy machine takes to get there.
TEST(WarmShaderCache, WithBrokenEffectsShadersRunsToTheDeadlineAndNotWarmed) {
  TempFolder root;
  const Folders folders = useFolders(root.path(), true);
  editor::ModelLayer::holdNotReady(true);
  const auto breakEffects = [](editor::EditorScene& scene) {
    editor::EffectsShaderTexts texts = editor::defaultEffectsShaderTexts();
    texts.sonogram += "\nfn broken( {\n";
    scene.effectsLayer().setShaderTexts(texts);
  };
  const std::string compileError = "Plimb editor: the effects' pipelines didn't compile: ";
  // An error that never comes starts the clock after a generous wait, and the test fails below.
  const auto started = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point clockStart{};
  const auto errorLogged = [&] {
    const auto now = std::chrono::steady_clock::now();
    if (newLog(folders).find(compileError) == std::string::npos &&
        now - started < std::chrono::seconds(120)) {
      return false;
    }
    clockStart = now;
    return true;
  };
  editor::warmShaderCacheForCaller(2.0, breakEffects, errorLogged);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - clockStart).count();
  EXPECT_GE(seconds, 2.0) << "the warm-up gave up before its deadline";
  const std::string log = newLog(folders);
  EXPECT_NE(log.find(compileError), std::string::npos) << log;
  EXPECT_NE(log.find("Plimb editor: shader cache not warmed in "), std::string::npos) << log;
  editor::ModelLayer::holdNotReady(false);
}

}  // namespace
