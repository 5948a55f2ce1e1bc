// set_sound against other writers of the presets folder, a lock held by another process, and
// a whole ask whose tools reach the plug-in through the main thread's tasks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "ask/AskFixtures.h"
#include "ask/AskState.h"
#include "ask/SoundTools.h"
#include "dorv/json/JsonParse.h"
#include "editor/win32/FakeWindow.h"
#include "plugin/PluginHarness.h"
#include "plugin/TempFolder.h"
#include "plugin/files/Utf8Path.h"
#include "plugin/state/PresetFolder.h"
#include "plugin/state/SoundFile.h"
#include "plugin/support/ChildProcess.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using dorv::JsonValue;
using formant::ask::SoundTools;
namespace fs = std::filesystem;

using plimbtest::textOf;

JsonValue saveInput(const std::string& name) {
  return *dorv::parseJson(R"({"name":")" + name + R"(","settings":{"Drive":"40%"}})");
}

// Saves the same name `count` times and expects `count` distinct files with intact contents.
void expectDistinctFiles(const fs::path& folder, std::size_t count) {
  const std::vector<std::string> names = formant::state::listPresetNames(folder);
  EXPECT_EQ(names.size(), count);
  for (const std::string& name : names) {
    EXPECT_TRUE(formant::state::readPresetFile(folder / (name + ".ffpreset"))) << name;
  }
}

TEST(SetSoundThreads, TwoToolsSavingOneNameMakeDistinctFiles) {
  plimbtest::TempFolder temp;
  constexpr int kEach = 20;
  auto saveMany = [&] {
    SoundTools tools(temp / "Settings", temp / "Presets");
    tools.answerWaitMs = 0;  // no window: the link gives up at once
    for (int i = 0; i < kEach; ++i) {
      const JsonValue result = tools.setSound(saveInput("Same"));
      EXPECT_EQ(textOf(result).rfind("Saved as \"Same", 0), 0u) << textOf(result);
    }
  };
  std::thread other(saveMany);
  saveMany();
  other.join();
  expectDistinctFiles(temp / "Presets", 2 * kEach);
}

#ifndef _WIN32
TEST(SetSoundThreads, TwoProcessesSavingOneNameMakeDistinctFiles) {
  plimbtest::TempFolder temp;
  constexpr int kEach = 10;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  SoundTools tools(temp / "Settings", temp / "Presets");
  tools.answerWaitMs = 0;  // no window: the link gives up at once
  int failures = 0;
  for (int i = 0; i < kEach; ++i) {
    failures += textOf(tools.setSound(saveInput("Shared"))).rfind("Saved as \"Shared", 0) != 0;
  }
  if (child == 0) _exit(failures == 0 ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(failures, 0);
  expectDistinctFiles(temp / "Presets", 2 * kEach);
}
#endif

TEST(SetSoundThreads, ACancelEndsTheWaitForALockHeldElsewhere) {
  plimbtest::TempFolder temp;
  const fs::path presets = temp / "Presets";
  fs::create_directories(presets);
  const fs::path held = temp / "held", released = temp / "released";
  using formant::state::pathToUtf8;
  plimbtest::ChildProcess holder(PLIMB_LOCK_HOLDER_PATH,
                                 {pathToUtf8(presets), pathToUtf8(held), pathToUtf8(released), "4000", "release"});
  ASSERT_TRUE(holder.started());
  for (int i = 0; i < 6000 && !fs::exists(held); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(held));

  // A cancel reaches a waiting save.
  std::atomic<bool> cancel{false};
  SoundTools tools(temp / "Settings", presets);
  tools.answerWaitMs = 0;  // no window: the link gives up at once
  tools.cancel = &cancel;
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancel = true;
  });
  JsonValue result = tools.setSound(saveInput("Blocked"));
  canceller.join();
  EXPECT_TRUE(result.getBool("isError", false));
  EXPECT_EQ(textOf(result), "The preset couldn't be saved to " + pathToUtf8(presets / "Blocked.ffpreset") + ".");
  EXPECT_FALSE(fs::exists(released));  // gave up while the other process still held it

  // So does the limit, without a cancel.
  tools.cancel = nullptr;
  tools.lockWait = std::chrono::milliseconds(120);
  result = tools.setSound(saveInput("Blocked"));
  EXPECT_TRUE(result.getBool("isError", false));
  EXPECT_FALSE(fs::exists(released));
  EXPECT_EQ(holder.wait(), 0);
  EXPECT_TRUE(formant::state::listPresetNames(presets).empty());
}

// A whole ask: the model reads the presets, sets a sound, and answers; the plug-in loads the
// saved preset as one undoable step when the test, playing the editor's tick, runs the tasks.
TEST(SetSoundThreads, AnAskSavesAndLoadsASound) {
  plimbtest::TempFolder temp;
  plimbtest::FakeHost host;
  plimbtest::Instance instance(host);
  plugin::Plugin& plugin = *instance.plugin;
  auto* window = new plimbtest::FakeWindow(temp / "Settings", temp / "Presets");
  plugin.gui().window = window;

  plimbtest::ScriptedPost post;
  plimbtest::MemorySecrets secrets;
  secrets.stored = "sk-ant-0123456789abcdefghij";
  post.answer(200, R"({"content":[{"type":"tool_use","id":"p","name":"plimb_presets","input":{}}],"stop_reason":"tool_use"})");
  post.answer(200, R"({"content":[{"type":"tool_use","id":"s","name":"plimb_set_sound","input":)"
                   R"({"name":"Dark Wobble","settings":{"Cutoff":"500 Hz","Cutoff LFO":"40%"},"start_from":"current"}}],)"
                   R"("stop_reason":"tool_use"})");
  post.answer(200, R"({"content":[{"type":"text","text":"Dark, with a slow wobble."}],"stop_reason":"end_turn"})");

  const double cutoffBefore = plugin.getParameter(0);
  auto ask = std::make_unique<plugin::AskState>(&plugin, secrets.hooks(post.hook()));
  ask->ask("a dark wobble");
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (ask->status(false).code == 3 && std::chrono::steady_clock::now() < giveUp) {
    ask->runTasks();  // the editor's tick
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ask->joinWorker();
  const plugin::AskStatus status = ask->status(false);
  EXPECT_EQ(status.code, 4);
  EXPECT_EQ(status.text, "Dark, with a slow wobble.");

  EXPECT_TRUE(fs::exists(temp / "Presets" / "Dark Wobble.ffpreset"));
  ASSERT_NE(plugin.loadedPreset(), nullptr);
  EXPECT_EQ(plugin.loadedPreset()->name, "Dark Wobble");
  EXPECT_NEAR(plugin.getParameter(0), 0.4660, 1e-3);  // 500 Hz
  const auto requests = post.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[0].body.find("What's in the window now:\\nThe window has the preset \\\"Init\\\""), std::string::npos);
  EXPECT_NE(requests[2].body.find("Saved as \\\"Dark Wobble\\\" and loaded into the plimb window."), std::string::npos);
  ASSERT_TRUE(plugin.undo());  // one step back to before the ask
  EXPECT_EQ(plugin.getParameter(0), cutoffBefore);
  EXPECT_FALSE(plugin.canUndo());
}

}  // namespace
