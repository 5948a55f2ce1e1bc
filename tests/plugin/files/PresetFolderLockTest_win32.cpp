#include "plugin/files/PresetFolderLock.h"

#include "LockHolderProcess.h"
#include "plugin/TempFolder.h"

#include <gtest/gtest.h>

using plimbtest::TempFolder;

// Windows file names ignore letter case: another case is another spelling of the same folder.
TEST(PresetFolderLock, AnotherProcessWaitsWhateverTheLetterCase) {
  TempFolder folder;
  const auto presets = folder / "Presets";
  std::filesystem::create_directory(presets);
  plimbtest::expectAnotherProcessWaits(folder, presets, folder / "PRESETS");
}
