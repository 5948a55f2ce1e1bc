// The editor's log file: the line format, the size limit when the log is kept and while lines
// are appended, and the once-per-process sink.
#include "editor/win32/EditorLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "plugin/TempFolder.h"

namespace editor {
namespace {

using plimbtest::readText;
using plimbtest::TempFolder;
using plimbtest::writeText;

// Restores the standard streams after each test that installs a sink.
class EditorLogTest : public ::testing::Test {
protected:
  // The sink outlives a test: one left in place would go on writing to a removed folder, or into
  // the last test's local vector after it is gone.
  void TearDown() override { dorv::logConfig().setSink({}); }
};

TEST_F(EditorLogTest, LineHasLocalTimeLevelPrefixAndMessage) {
  // Year to milliseconds, with one-digit parts that show the padding: two places, and three for
  // the milliseconds.
  const LocalTime time{2026, 1, 2, 3, 4, 5, 6};
  struct Case {
    dorv::LogLevel level;
    std::string_view message;
    std::string line;
  };
  // Info has no prefix and Off is written like an error. A line break inside a message and UTF-8
  // bytes pass through unchanged, and an empty message still leaves the blank after the time.
  const Case cases[] = {
      {dorv::LogLevel::Warning, "slow frame", "2026-01-02 03:04:05.006 warning: slow frame\n"},
      {dorv::LogLevel::Info, "opened", "2026-01-02 03:04:05.006 opened\n"},
      {dorv::LogLevel::Error, "lost device", "2026-01-02 03:04:05.006 error: lost device\n"},
      {dorv::LogLevel::Off, "x", "2026-01-02 03:04:05.006 error: x\n"},
      {dorv::LogLevel::Info, "two\nlines", "2026-01-02 03:04:05.006 two\nlines\n"},
      {dorv::LogLevel::Info, "Pr\xC3\xA9set \xE2\x98\xBA", "2026-01-02 03:04:05.006 Pr\xC3\xA9set \xE2\x98\xBA\n"},
      {dorv::LogLevel::Info, "", "2026-01-02 03:04:05.006 \n"},
  };
  for (const Case& c : cases) EXPECT_EQ(logLine(c.level, c.message, time), c.line) << c.line;
  // A year of five digits is written in full, which makes this line one character longer than
  // usual.
  EXPECT_EQ(logLine(dorv::LogLevel::Info, "m", LocalTime{12345, 12, 31, 23, 59, 59, 999}),
            "12345-12-31 23:59:59.999 m\n");
}

TEST_F(EditorLogTest, KeepingTheLogDeletesOnlyAFileOverTheLimit) {
  // The limit itself is still allowed; one byte more is over it.
  for (std::uintmax_t size : {kEditorLogLimit, kEditorLogLimit + 1}) {
    TempFolder folder;
    writeText(folder / "editor.log", std::string(size, 'a'));
    keepLogIn(folder.path());
    bool kept = size == kEditorLogLimit;
    EXPECT_EQ(std::filesystem::exists(folder / "editor.log"), kept) << size;
    if (kept) {
      // Installing the sink writes nothing: the file stays the same size until a message is
      // logged.
      EXPECT_EQ(std::filesystem::file_size(folder / "editor.log"), size);
    }
  }
}

TEST_F(EditorLogTest, KeptLogReceivesMessagesAndMakesItsFolder) {
  TempFolder folder;
  // Neither folder exists yet, and the inner name isn't plain ASCII, so both the creation and the
  // path's encoding are tried.
  std::filesystem::path nested = folder / "a" / "Pr\xC3\xA9set \xE2\x98\xBA";
  keepLogIn(nested);
  dorv::log(dorv::LogLevel::Warning, "value %d", 7);
  std::string text = readText(nested / "editor.log");
  // The time is the real one, so only its length is checked: 23 characters for date, time and
  // milliseconds, and a blank. The exact size also shows that just one line was written.
  ASSERT_EQ(text.size(), 24 + std::string("warning: value 7\n").size()) << text;
  EXPECT_EQ(text.substr(23), " warning: value 7\n");
}

TEST_F(EditorLogTest, EmptyFolderInstallsNoSink) {
  keepLogIn({});
  EXPECT_EQ(dorv::logConfig().sink(), nullptr);
}

TEST_F(EditorLogTest, FileGrownPastTheLimitRestartsAtTheNextLine) {
  TempFolder folder;
  for (std::uintmax_t size : {kEditorLogLimit, kEditorLogLimit + 1}) {
    writeText(folder / "editor.log", std::string(size, 'a'));
    appendLogLine(folder / "editor.log", dorv::LogLevel::Info, "next");
    std::string text = readText(folder / "editor.log");
    if (size == kEditorLogLimit) {
      // 23 for the time, a blank, 4 for "next" and the line break make 29. The size is checked
      // before the line is added, so a file at the limit may grow past it once and restarts at the
      // line after.
      EXPECT_EQ(text.size(), size + 29);
    } else {
      EXPECT_EQ(text.size(), 29u) << "restarted with only the new line";
    }
    EXPECT_EQ(text.substr(text.size() - 6), " next\n");
  }
}

TEST_F(EditorLogTest, UnwritableLogFailsQuietly) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "editor.log");  // a folder where the file goes
  keepLogIn(folder.path());
  dorv::log(dorv::LogLevel::Error, "goes nowhere");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "editor.log"));
  // Appending doesn't create a missing folder, unlike keepLogIn, and must neither throw nor leave
  // anything behind.
  appendLogLine(folder / "missing" / "editor.log", dorv::LogLevel::Info, "nowhere");
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

TEST_F(EditorLogTest, SecondKeepLogChangesNothing) {
  TempFolder config;
#ifndef _WIN32
  // The per-user settings folder follows XDG_CONFIG_HOME: keep the real one untouched.
  ASSERT_EQ(setenv("XDG_CONFIG_HOME", config.path().c_str(), 1), 0);
#endif
  keepLog();
  // This needs the first keepLog call of the process: TearDown clears sinks, and a later call
  // would install none. The other tests use keepLogIn, which doesn't use up that one call.
  EXPECT_NE(dorv::logConfig().sink(), nullptr);
  std::vector<std::string> recorded;
  // Stands in for a sink set by someone else after the first call. The second keepLog must leave
  // it, so the message arrives here exactly once.
  dorv::logConfig().setSink([&](dorv::LogLevel, std::string_view text) { recorded.emplace_back(text); });
  keepLog();
  dorv::log(dorv::LogLevel::Info, "still mine");
  EXPECT_EQ(recorded, std::vector<std::string>{"still mine"});
}

}  // namespace
}  // namespace editor
