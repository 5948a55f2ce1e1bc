#include "plugin/files/PresetFolderLock.h"

#include "LockHolderProcess.h"
#include "plugin/TempFolder.h"
#include "plugin/files/Utf8Path.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace formant::state;
using plimbtest::TempFolder;

TEST(PresetFolderLock, IsNotHeldForAFolderThatCannotBeIdentified) {
  TempFolder folder;
  PresetFolderLock missing(folder / "missing");
  EXPECT_FALSE(missing.held());
  plimbtest::writeText(folder / "file", "x");
  PresetFolderLock notAFolder(folder / "file");
  EXPECT_FALSE(notAFolder.held());
}

TEST(PresetFolderLock, EmptyFolderMeansTheCurrentFolder) {
  PresetFolderLock lock("");
  EXPECT_TRUE(lock.held());
}

TEST(PresetFolderLock, AnotherProcessWaitsUntilReleasedWhateverTheSpelling) {
  TempFolder folder;
  const auto presets = folder.path() / utf8ToPath("Pré sets");
  std::filesystem::create_directory(presets);
  plimbtest::expectAnotherProcessWaits(folder, presets, presets / ".." / utf8ToPath("Pré sets"));
}

TEST(PresetFolderLock, ALockOnAnotherFolderDoesNotWait) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "A");
  std::filesystem::create_directory(folder / "B");
  PresetFolderLock a(folder / "A");
  PresetFolderLock b(folder / "B"); // would hang here if the locks shared a key
  EXPECT_TRUE(a.held());
  EXPECT_TRUE(b.held());
}

TEST(PresetFolderLock, AnotherLockInTheSameProcessWaits) {
  TempFolder folder;
  std::atomic<bool> released{false};
  bool sawReleased = false;
  std::thread waiter;
  {
    PresetFolderLock first(folder.path());
    ASSERT_TRUE(first.held());
    waiter = std::thread([&] {
      PresetFolderLock second(folder.path() / ".");
      sawReleased = second.held() && released.load();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(plimbtest::kLockHoldMs));
    released = true;
  }
  waiter.join();
  EXPECT_TRUE(sawReleased);
}

TEST(PresetFolderLock, AHolderThatEndsReleasesTheLock) {
  TempFolder folder;
  const auto presets = folder / "Presets";
  std::filesystem::create_directory(presets);
  // The holder ends while holding the lock, without running destructors.
  ASSERT_EQ(plimbtest::runProcess(PLIMB_LOCK_HOLDER_PATH,
                                  {pathToUtf8(presets), pathToUtf8(folder / "held"), pathToUtf8(folder / "released"),
                                   "0", "abandon"}),
            0);
  EXPECT_TRUE(std::filesystem::exists(folder / "held"));
  PresetFolderLock lock(presets);
  EXPECT_TRUE(lock.held());
}
