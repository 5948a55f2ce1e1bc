#include "plugin/files/Utf8Path.h"

#include "plugin/files/AtomicFile.h"
#include "plugin/state/PresetFolder.h"
#include "plugin/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace formant::state;
using plimbtest::TempFolder;

// Names outside ASCII reach the file system as themselves: accents, other scripts, a character
// beyond the 16-bit range (a surrogate pair in a wide string), and characters that the ANSI
// code page of a western Windows cannot hold.
const char* const kNames[] = {"Bässe", "Ωmega ✓", "日本語のパッド", "🎛 Knob", "Zoë & Łukasz"};

TEST(Utf8Path, NamesRoundTripThroughPathsAndTheFileSystem) {
  TempFolder folder;
  for (const std::string name : kNames) {
    const std::string fileName = name + ".ffpreset";
    const auto path = folder.path() / utf8ToPath(fileName);
    EXPECT_EQ(pathToUtf8(utf8ToPath(name)), name);
    ASSERT_TRUE(writeFileAtomically(path, std::string_view("sound"))) << name;
    EXPECT_TRUE(fileIdentity(path)) << name;
    EXPECT_EQ(plimbtest::readText(path), "sound") << name;
  }
  // Read back from the folder itself: the names were stored as given, not as "?" replacements.
  std::vector<std::string> listed;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    listed.push_back(pathToUtf8(entry.path().filename()));
  for (const std::string name : kNames) {
    EXPECT_NE(std::find(listed.begin(), listed.end(), name + ".ffpreset"), listed.end()) << name;
  }
  const auto names = listPresetNames(folder.path());
  EXPECT_EQ(names.size(), std::size(kNames));
  for (const std::string name : kNames) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
}

TEST(Utf8Path, FoldersJoinAsPaths) {
  const auto path = utf8ToPath("Ünter/Presets");
  EXPECT_EQ(pathToUtf8(path.parent_path()), "Ünter");
  EXPECT_EQ(pathToUtf8(path.filename()), "Presets");
  EXPECT_TRUE(utf8ToPath("").empty());
  EXPECT_EQ(pathToUtf8({}), "");
}
