#include "plugin/state/PresetFolder.h"

#include "plugin/TempFolder.h"

#include <gtest/gtest.h>

using namespace formant::state;
using plimbtest::TempFolder;
using plimbtest::writeText;

TEST(PresetFolder, ListingSortsCaseInsensitivelyThenByBytes) {
  TempFolder folder;
  writeText(folder / "banana.ffpreset", "x");
  writeText(folder / "apple.ffpreset", "x");
  writeText(folder / "Cherry.ffpreset", "x");
  // Names differing only in case are one file on Windows volumes: only where they are two.
  writeText(folder / "Banana.ffpreset", "x");
  const bool caseSensitive = std::filesystem::exists(folder / "banana.ffpreset") &&
                             listPresetNames(folder.path()).size() == 4;
  const std::vector<std::string> expected =
      caseSensitive ? std::vector<std::string>{"apple", "Banana", "banana", "Cherry"}
                    : std::vector<std::string>{"apple", "banana", "Cherry"};
  EXPECT_EQ(listPresetNames(folder.path()), expected);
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
