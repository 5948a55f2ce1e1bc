#include "plugin/files/FileOps.h"

#include "plugin/files/AtomicFile.h"
#include "plugin/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace formant::state;
using plimbtest::readText;
using plimbtest::TempFolder;
using plimbtest::writeText;

TEST(FileOps, CreateExclusiveNeverOpensAnExistingFile) {
  TempFolder folder;
  const auto path = folder / "new.tmp";
  ASSERT_EQ(createFileExclusive(path, "bytes"), 0);
  EXPECT_EQ(readText(path), "bytes");
  EXPECT_EQ(createFileExclusive(path, "other"), kFileExistsError);
  EXPECT_EQ(readText(path), "bytes");
  EXPECT_EQ(createFileExclusive(folder / "missing" / "new.tmp", "x"), ENOENT);
}

// Each move between a source and a target that exist or not, with the result and which
// content ends where.
TEST(FileOps, ReplaceAndNoReplaceMoves) {
  struct Case {
    const char* what;
    bool replace;
    bool sourceExists;
    bool targetExists;
    int error;
  };
  const Case cases[] = {
      {"replace over a target", true, true, true, 0},
      {"replace to a new name", true, true, false, 0},
      {"replace from nothing", true, false, true, ENOENT},
      {"no-replace over a target", false, true, true, kFileExistsError},
      {"no-replace to a new name", false, true, false, 0},
      {"no-replace from nothing", false, false, false, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const auto from = folder / "from.tmp";
    const auto to = folder / "to.ffpreset";
    if (c.sourceExists) writeText(from, "new");
    if (c.targetExists) writeText(to, "old");
    const auto moved = fileIdentity(from);

    EXPECT_EQ(c.replace ? replaceFile(from, to) : moveFileNoReplace(from, to), c.error);
    if (c.error == 0) {
      EXPECT_FALSE(std::filesystem::exists(from));
      EXPECT_EQ(readText(to), "new");
      EXPECT_EQ(fileIdentity(to), moved); // the file itself moved, identity and all
    } else {
      EXPECT_EQ(std::filesystem::exists(from), c.sourceExists);
      EXPECT_EQ(std::filesystem::exists(to), c.targetExists);
      if (c.targetExists) {
        EXPECT_EQ(readText(to), "old");
      }
    }
  }
}
