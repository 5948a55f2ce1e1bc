#include "plugin/PresetFolder.h"

#include "plugin/TempFolder.h"

#include <gtest/gtest.h>

using namespace formant::state;
using plimbtest::TempFolder;
using plimbtest::writeText;

TEST(PresetFolder, ListingSortsCaseInsensitivelyThenByBytes) {
  TempFolder folder;
  for (const char* name : {"banana", "apple", "Banana"}) {
    writeText(folder / (std::string(name) + ".ffpreset"), "x");
  }
  EXPECT_EQ(listPresetNames(folder.path()), (std::vector<std::string>{"apple", "Banana", "banana"}));
}

TEST(PresetFolder, ListingKeepsOnlyVisibleRegularPresetFiles) {
  TempFolder folder;
  writeText(folder / "Keep.ffpreset", "x");
  writeText(folder / "Keep.FFPRESET", "x");       // extension must match exactly
  writeText(folder / "notes.txt", "x");
  writeText(folder / ".hidden.ffpreset", "x");
  writeText(folder / "Keep.ffpreset.123-1.tmp", "x"); // a crashed write's leftover
  std::filesystem::create_directory(folder / "Folder.ffpreset");
  EXPECT_EQ(listPresetNames(folder.path()), (std::vector<std::string>{"Keep"}));
}

TEST(PresetFolder, ListingOfAMissingFolderIsEmpty) {
  TempFolder folder;
  EXPECT_TRUE(listPresetNames(folder / "missing").empty());
  EXPECT_TRUE(listPresetNames("").empty());
}

TEST(PresetFolder, OnDiskPathIsTheEntryThatIsTheFile) {
  TempFolder folder;
  const auto file = folder / "Bass.ffpreset";
  writeText(file, "x");
  EXPECT_EQ(onDiskPresetPath(file), file);

  // A second name for the same file does not hide the exact entry.
  std::filesystem::create_hard_link(file, folder / "Alias.ffpreset");
  EXPECT_EQ(onDiskPresetPath(file), file);

  EXPECT_TRUE(onDiskPresetPath(folder / "Missing.ffpreset").empty());
}
