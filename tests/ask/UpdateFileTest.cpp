#include "ask/UpdateFile.h"

#include <gtest/gtest.h>

#include "ask/UpdateState.h"
#include "plugin/TempFolder.h"

namespace {

TEST(UpdateFile, VersionFilesReadOnlyThreeShortNumbersOnTheFirstLine) {
  struct Case {
    const char* bytes;
    const char* version;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFv1.0.13\r\nnotes\r\n", "1.0.13"},
      {"1.0.12", "1.0.12"},
      {" \tV2.003.0 \r\n", "2.3.0"},
      {"999999.0.1\n", "999999.0.1"},
      {"2.0", ""},
      {"1.0.12a", ""},
      {"1.0.1234567", ""},
      {"1..2", ""},
      {"1.2.3.4", ""},
      {"v", ""},
      {"", ""},
      {"\nv1.2.3", ""},
      {"\xEF\xBB", ""},
      {"\xEF\xBB\xBF", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(plugin::parseVersionFile(c.bytes), c.version) << c.bytes;
}

TEST(UpdateFile, NewerMeansGreaterAtTheFirstDifferentNumber) {
  struct Case {
    const char* latest;
    bool newer;
  };
  const Case cases[] = {{"1.0.13", true}, {"1.1.0", true},  {"2.0.0", true},  {"1.0.12", false},
                        {"1.0.9", false}, {"0.9.99", false}, {"1.0", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(plugin::isNewerVersion(c.latest, "1.0.12"), c.newer) << c.latest;
}

TEST(UpdateFile, ReadsWhatItWroteAndIgnoresDamagedLines) {
  plimbtest::TempFolder folder;
  ASSERT_TRUE(plugin::writeUpdateFile(folder.path(), {"1.0.13", 1700000000}));
  EXPECT_EQ(plimbtest::readText(folder / "Update.txt"), "latest 1.0.13\nnext-check 1700000000\n");
  const plugin::UpdateRecord back = plugin::readUpdateFile(folder.path());
  EXPECT_EQ(back.latest, "1.0.13");
  EXPECT_EQ(back.nextCheck, 1700000000);

  ASSERT_TRUE(plugin::writeUpdateFile(folder.path(), {"", 5}));
  EXPECT_EQ(plimbtest::readText(folder / "Update.txt"), "next-check 5\n");

  struct Case {
    const char* text;
    const char* latest;
    std::int64_t nextCheck;
  };
  const Case cases[] = {
      {"latest 1.0.13\r\nnext-check 42\r\n", "1.0.13", 42},
      {"latest 1.0.13\nlatest junk\n", "", 0},
      {"latest junk\nlatest 2.0.1\n", "2.0.1", 0},
      {"next-check -5\n", "", 0},
      {"next-check 0\n", "", 0},
      {"next-check soon\nnext-check 7\nnext-check 1e9\n", "", 1},
      {"garbage\n\n   \nlatest\nnext-check\n", "", 0},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    plimbtest::writeText(folder / "Update.txt", c.text);
    const plugin::UpdateRecord r = plugin::readUpdateFile(folder.path());
    EXPECT_EQ(r.latest, c.latest) << c.text;
    EXPECT_EQ(r.nextCheck, c.nextCheck) << c.text;
  }
  EXPECT_EQ(plugin::readUpdateFile(folder / "missing").nextCheck, 0);
  EXPECT_EQ(plugin::readUpdateFile({}).latest, "");
  EXPECT_FALSE(plugin::writeUpdateFile({}, {"1.0.13", 1}));
}

}  // namespace
