#include "plugin/PresetFolderLock.h"

#include "plugin/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace formant::state;
using plimbtest::TempFolder;

// How long a holder keeps the lock after the waiter started, so that a waiter that did not
// wait would be seen taking it early.
constexpr auto kHoldTime = std::chrono::milliseconds(150);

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
  const auto presets = folder / "Presets";
  std::filesystem::create_directory(presets);
  std::filesystem::create_directory_symlink(presets, folder / "Alias");
  const auto releasedMark = folder / "released";

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int status = 1;
    {
      PresetFolderLock lock(presets);
      if (lock.held()) {
        (void)!write(ready[1], "1", 1);
        std::this_thread::sleep_for(kHoldTime);
        plimbtest::writeText(releasedMark, "x");
        status = 0;
      }
    }
    _exit(status);
  }
  close(ready[1]);
  char signal = 0;
  ASSERT_EQ(read(ready[0], &signal, 1), 1);
  close(ready[0]);
  {
    PresetFolderLock lock(folder / "Alias");
    EXPECT_TRUE(lock.held());
    EXPECT_TRUE(std::filesystem::exists(releasedMark)); // taken only after the child let go
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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
    std::this_thread::sleep_for(kHoldTime);
    released = true;
  }
  waiter.join();
  EXPECT_TRUE(sawReleased);
}

TEST(PresetFolderLock, AHolderThatEndsReleasesTheLock) {
  TempFolder folder;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Ends while holding the lock, without running destructors.
    static PresetFolderLock* leaked = new PresetFolderLock(folder.path());
    _exit(leaked->held() ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  PresetFolderLock lock(folder.path());
  EXPECT_TRUE(lock.held());
}
