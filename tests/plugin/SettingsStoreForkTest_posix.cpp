// Two processes storing into one Settings.txt at once lose neither's last change.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <new>

#include "plugin/SettingsStores.h"
#include "plugin/TempFolder.h"
#include "plugin/state/Settings.h"

namespace {

TEST(SettingsStoreProcesses, TwoProcessesLoseNoChange) {
  plimbtest::TempFolder temp;
  const std::filesystem::path folder = temp / "Settings";
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  // The two processes keep in step through counters in memory they share.
  void* shared = mmap(nullptr, sizeof(plimbtest::StoreSteps), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* steps = new (shared) plimbtest::StoreSteps;
  pid_t children[2] = {-1, -1};
  for (int k = 0; k < 2; ++k) {
    children[k] = fork();
    ASSERT_GE(children[k], 0);
    if (children[k] == 0) {
      // Both start together once the parent closes the gate; exit 3: a store went unlocked or
      // the other process stopped keeping step.
      close(gate[1]);
      char byte;
      while (read(gate[0], &byte, 1) > 0) {
      }
      plimbtest::WarningCount unlocked;
      const bool inStep = plimbtest::storeAlternately(folder, k == 0, *steps);
      _exit(inStep && unlocked.count() == 0 ? 0 : 3);
    }
  }
  close(gate[0]);
  close(gate[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a store went ahead without the lock, or out of step";
  }
  munmap(shared, sizeof(plimbtest::StoreSteps));
  const formant::state::Settings settings =
      formant::state::readSettings(folder, formant::state::kSettingsFileName);
  EXPECT_EQ(settings.theme, "Nova");
  EXPECT_FALSE(settings.hintsShown);
}

}  // namespace
