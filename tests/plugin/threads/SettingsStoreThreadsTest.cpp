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
  plimbtest::StoreSteps steps;
  bool inStep[2] = {false, false};
  std::thread theme([&] { inStep[0] = plimbtest::storeAlternately(folder, true, steps); });
  std::thread hints([&] { inStep[1] = plimbtest::storeAlternately(folder, false, steps); });
  theme.join();
  hints.join();
  EXPECT_TRUE(inStep[0] && inStep[1]);
  EXPECT_EQ(unlocked.count(), 0);
  const formant::state::Settings settings =
      formant::state::readSettings(folder, formant::state::kSettingsFileName);
  EXPECT_EQ(settings.theme, "Nova");
  EXPECT_FALSE(settings.hintsShown);
}

}  // namespace
