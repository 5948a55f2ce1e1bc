// Editor choices stored while another process holds the settings folder's lock: the stores
// return at once and reach Settings.txt in order once the lock is free, merged with what the other
// process wrote meanwhile, even when the window or the last instance is gone by then.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "editor/win32/FakeWindow.h"
#include "plugin/PluginHarness.h"
#include "plugin/ProcessState.h"
#include "plugin/SettingsStores.h"
#include "plugin/TempFolder.h"
#include "plugin/files/LockHolderProcess.h"
#include "plugin/files/Utf8Path.h"
#include "plugin/state/Settings.h"
#include "plugin/state/SettingsWriter.h"

namespace {

using formant::state::pathToUtf8;
using formant::state::readSettings;
using formant::state::Settings;
using formant::state::SettingsWriter;

// Another process that holds the folder's lock from its construction until release().
class ForeignLock {
public:
  ForeignLock(const plimbtest::TempFolder& temp, const std::filesystem::path& folder)
      : held_(temp / "held"),
        released_(temp / "released"),
        holder_(PLIMB_LOCK_HOLDER_PATH, {pathToUtf8(folder), pathToUtf8(held_),
                                         pathToUtf8(released_), "120000", "await"}) {}
  ~ForeignLock() { release(); }
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

  // Whether the holder has the lock (a starting process takes a moment).
  bool taken() const { return holder_.started() && plimbtest::waitForMark(held_); }
  // Lets go and waits for the holder's end: its exit code (0: it held the lock).
  int release() {
    if (!exitCode_) {
      plimbtest::writeText(released_, "x");
      exitCode_ = holder_.wait();
    }
    return *exitCode_;
  }

private:
  std::filesystem::path held_, released_;
  plimbtest::ChildProcess holder_;
  std::optional<int> exitCode_;
};

// Waits until the process's settings writer has written everything queued; the deadline only
// bounds a writer that never gets there.
bool waitForQueuedStores() {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (SettingsWriter::instance().pending() != 0) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(SettingsStoreBusyLock, StoresReturnAtOnceAndLandInOrderOnceTheLockIsFree) {
  plimbtest::TempFolder temp;
  const std::filesystem::path folder = temp / "Settings";
  std::filesystem::create_directories(folder);
  plimbtest::WarningCount unlocked;
  ForeignLock foreign(temp, folder);
  ASSERT_TRUE(foreign.taken()) << "the holder never took the lock";
  // What the other process wrote while it held the lock.
  const std::string theirs = "update-check off\nask-model haiku\n";
  plimbtest::writeText(folder / "Settings.txt", theirs);

  plimbtest::FakeHost host;
  plimbtest::Instance instance(host);
  plugin::Plugin& plugin = *instance.plugin;
  plugin.gui().window = new plimbtest::FakeWindow(folder, {});
  plugin.gui().logicalWidth = 1000;  // an editor scale of 1.18 to store on hide
  plugin.gui().logicalHeight = 1176;
  // Each returns while the lock is still held; quick changes of one field, the later one last.
  plugin.storeThemeName("Comet");
  plugin.storeHintsShown(false);
  plugin.storeThemeName("Nova");
  plugin.storeShowRobot(false);
  plugin.storeLedMouth(false);
  plugin.storeHintsShown(true);
  plugin.storeHintsShown(false);
  plugin.storeEditorScale();
  EXPECT_DOUBLE_EQ(plugin.gui().storedEditorScale, 1.18);
  EXPECT_EQ(plimbtest::readText(folder / "Settings.txt"), theirs) << "written without the lock";
  // A window opened now sees the choices that are still to be written.
  const Settings queued = SettingsWriter::instance().read(folder);
  EXPECT_EQ(queued.theme, "Nova");
  EXPECT_FALSE(queued.hintsShown);
  EXPECT_FALSE(queued.updateCheck);

  // The window closes before the lock is free; the queued stores do not need it.
  delete plugin.gui().window;
  plugin.gui().window = nullptr;
  EXPECT_EQ(foreign.release(), 0);
  ASSERT_TRUE(waitForQueuedStores());

  const Settings stored = readSettings(folder, formant::state::kSettingsFileName);
  EXPECT_EQ(stored.theme, "Nova");
  EXPECT_FALSE(stored.hintsShown);
  EXPECT_FALSE(stored.robotDisplay);
  EXPECT_FALSE(stored.ledMouth);
  EXPECT_DOUBLE_EQ(stored.editorSize, 1.18);
  EXPECT_FALSE(stored.updateCheck);
  EXPECT_EQ(stored.askModel, "haiku");
  EXPECT_EQ(unlocked.count(), 0);
}

TEST(SettingsStoreBusyLock, TheLastInstanceWritesAQueuedStoreWhenTheLockStaysBusy) {
  plimbtest::TempFolder temp;
  const std::filesystem::path folder = temp / "Settings";
  std::filesystem::create_directories(folder);
  plimbtest::WarningCount unlocked;
  ForeignLock foreign(temp, folder);
  ASSERT_TRUE(foreign.taken()) << "the holder never took the lock";
  {
    plimbtest::FakeHost host;
    plimbtest::Instance instance(host);
    ASSERT_EQ(plugin::liveInstanceCount(), 1);
    instance.plugin->gui().window = new plimbtest::FakeWindow(folder, {});
    instance.plugin->storeThemeName("Nova");
    EXPECT_EQ(SettingsWriter::instance().pending(), 1u);
  }
  // Its destroy waited a bounded time for the lock, then wrote without it rather than lose it.
  ASSERT_TRUE(waitForQueuedStores());
  EXPECT_EQ(readSettings(folder, formant::state::kSettingsFileName).theme, "Nova");
  EXPECT_EQ(unlocked.count(), 1);
  EXPECT_EQ(foreign.release(), 0);
}

}  // namespace
