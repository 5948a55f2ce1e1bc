#include "plugin/files/FileIdentity.h"

#include "plugin/files/AtomicFile.h"
#include "plugin/TempFolder.h"

#include <gtest/gtest.h>

using namespace formant::state;
using plimbtest::TempFolder;
using plimbtest::writeText;

TEST(FileIdentity, IsAbsentForAMissingPath) {
  TempFolder folder;
  EXPECT_FALSE(fileIdentity(folder / "missing"));
  EXPECT_FALSE(fileIdentity(""));
}

TEST(FileIdentity, DescribesFilesAndFolders) {
  TempFolder folder;
  const auto file = folder / "a.ffpreset";
  writeText(file, "12345");
  const auto identity = fileIdentity(file);
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->size, 5u);
  EXPECT_GT(identity->lastWriteTime, 116444736000000000ull); // after 1970 in FILETIME ticks
  EXPECT_EQ(fileIdentity(file), identity);

  const auto folderIdentity = fileIdentity(folder.path());
  ASSERT_TRUE(folderIdentity);
  EXPECT_FALSE(isSameFile(*folderIdentity, *identity));
}

TEST(FileIdentity, StaysAcrossARenameAndChangesWithAnAtomicReplace) {
  TempFolder folder;
  const auto first = folder / "a.ffpreset";
  const auto second = folder / "b.ffpreset";
  ASSERT_TRUE(writeFileAtomically(first, std::string_view("one")));
  const auto before = fileIdentity(first);
  ASSERT_TRUE(before);

  std::filesystem::rename(first, second);
  EXPECT_EQ(fileIdentity(second), before);

  // Same size and content: only the new file's number and time tell them apart.
  ASSERT_TRUE(writeFileAtomically(second, std::string_view("one")));
  const auto after = fileIdentity(second);
  ASSERT_TRUE(after);
  EXPECT_NE(*after, *before);
  EXPECT_FALSE(isSameFile(*after, *before));
}
