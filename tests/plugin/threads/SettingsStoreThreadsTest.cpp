// Two instances of one process storing into one Settings.txt at once lose neither's last change.
#include <gtest/gtest.h>

#include <thread>

#include "plugin/SettingsStores.h"
#include "plugin/TempFolder.h"
#include "plugin/state/Settings.h"

namespace {

TEST(SettingsStoreThreads, TwoInstancesLoseNoChange) {
  plimbtest::TempFolder temp;
  const std::filesystem::path folder = temp / "Settings";
  plimbtest::WarningCount unlocked;
  std::thread theme(plimbtest::storeAlternately, folder, true);
  std::thread hints(plimbtest::storeAlternately, folder, false);
  theme.join();
  hints.join();
  EXPECT_EQ(unlocked.count(), 0);
  const formant::state::Settings settings =
      formant::state::readSettings(folder, formant::state::kSettingsFileName);
  EXPECT_EQ(settings.theme, "Nova");
  EXPECT_FALSE(settings.hintsShown);
}

}  // namespace
