#include "plugin/files/PresetFolderLock.h"

#include "LockHolderProcess.h"
#include "plugin/TempFolder.h"

#include <gtest/gtest.h>

using plimbtest::TempFolder;

// A symbolic link is a spelling that shares no text with the folder's own.
TEST(PresetFolderLock, AnotherProcessWaitsThroughASymbolicLink) {
  TempFolder folder;
  const auto presets = folder / "Presets";
  std::filesystem::create_directory(presets);
  std::filesystem::create_directory_symlink(presets, folder / "Alias");
  plimbtest::expectAnotherProcessWaits(folder, presets, folder / "Alias");
}
