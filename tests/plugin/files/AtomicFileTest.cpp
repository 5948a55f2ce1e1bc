#include "plugin/files/AtomicFile.h"

#include "plugin/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace formant::state;
using plimbtest::readText;
using plimbtest::TempFolder;
using plimbtest::writeText;

TEST(AtomicFile, TempNamesSitBesideTheTargetAndNeverRepeat) {
  const std::filesystem::path target = "folder/Bass.ffpreset";
  const auto a = tempFileName(target);
  const auto b = tempFileName(target);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.parent_path(), target.parent_path());
  const std::string name = a.filename().string();
  EXPECT_EQ(name.rfind("Bass.ffpreset.", 0), 0u) << name;
  EXPECT_EQ(a.extension(), ".tmp");
}

TEST(AtomicFile, WriteCreatesAndReplacesTheTarget) {
  TempFolder folder;
  const auto target = folder / "Settings.txt";
  ASSERT_TRUE(writeFileAtomically(target, std::string_view("first")));
  EXPECT_EQ(readText(target), "first");
  ASSERT_TRUE(writeFileAtomically(target, std::vector<std::uint8_t>{'2', 'n', 'd'}));
  EXPECT_EQ(readText(target), "2nd");
  ASSERT_TRUE(writeFileAtomically(target, std::string_view()));
  EXPECT_EQ(readText(target), "");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"Settings.txt"});
}

TEST(AtomicFile, FailedWritesLeaveNoTemporaryFile) {
  TempFolder folder;
  // The final rename fails: a folder that is not empty holds the name.
  std::filesystem::create_directories(folder / "taken" / "inside");
  EXPECT_FALSE(writeFileAtomically(folder / "taken", std::string_view("bytes")));
  // The temporary file cannot be made at all.
  EXPECT_FALSE(writeFileAtomically(folder / "missing" / "file", std::string_view("bytes")));
  EXPECT_FALSE(writeFileAtomically("", std::string_view("bytes")));
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"taken"});
  EXPECT_TRUE(std::filesystem::is_directory(folder / "taken" / "inside"));
}

TEST(AtomicFile, CreateNoReplaceMakesANewFileWithItsIdentity) {
  TempFolder folder;
  const auto target = folder / "Pad.ffpreset";
  const CreatedFile created = createFileNoReplace(target, std::string_view("sound"));
  ASSERT_EQ(created.error, 0);
  EXPECT_EQ(readText(target), "sound");
  EXPECT_EQ(fileIdentity(target), created.identity); // the move kept the identity
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"Pad.ffpreset"});
}

TEST(AtomicFile, CreateNoReplaceLeavesAnExistingTargetIntact) {
  TempFolder folder;
  const auto target = folder / "Pad.ffpreset";
  writeText(target, "old");
  const auto before = fileIdentity(target);

  EXPECT_EQ(createFileNoReplace(target, std::string_view("new")).error, kFileExistsError);
  EXPECT_EQ(createFileNoReplace(target, std::vector<std::uint8_t>{'n'}).error, kFileExistsError);
  EXPECT_EQ(readText(target), "old");
  EXPECT_EQ(fileIdentity(target), before);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"Pad.ffpreset"});
}

TEST(AtomicFile, CreateNoReplaceReportsOtherErrors) {
  TempFolder folder;
  EXPECT_EQ(createFileNoReplace(folder / "missing" / "Pad.ffpreset", std::string_view("x")).error, ENOENT);
  EXPECT_NE(createFileNoReplace("", std::string_view("x")).error, 0);
  EXPECT_TRUE(folder.entries().empty());
}
