// The editor's log file under many logging threads while the log is kept again: lines stay
// whole and the file stays near its limit.
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "editor/win32/EditorLog.h"
#include "plugin/TempFolder.h"

namespace editor {
namespace {

TEST(EditorLogThreadsTest, LinesStayWholeAndTheFileRestartsNearTheLimit) {
  constexpr int kThreads = 8;
  constexpr int kLines = 5000;
  plimbtest::TempFolder folder;
  const std::filesystem::path file = folder / "editor.log";
  keepLogIn(folder.path());
  // The longest line: the time, "warning: " and the longest message.
  const std::uintmax_t longestLine = 24 + 9 + std::string("thread 7 line 4999 of the log file test").size() + 1;

  // Starts at the full count rather than being raised by each thread, so the loop below cannot see
  // 0 before the threads have begun.
  std::atomic<int> running{kThreads};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &running] {
      for (int i = 0; i < kLines; ++i) {
        dorv::log(i % 2 ? dorv::LogLevel::Warning : dorv::LogLevel::Info,
                  "thread %d line %d of the log file test", t, i);
      }
      --running;
    });
  }
  std::uintmax_t largest = 0;
  while (running > 0) {
    // Keeps the log again and again while the writers are busy, which is the overlap under test.
    keepLogIn(folder.path());
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(file, error);
    // A failed size query is skipped, so a moment without a readable file does not end the test.
    if (!error && size > largest) largest = size;
    std::this_thread::yield();
  }
  for (auto& thread : threads) thread.join();
  // Removes the sink only after every writer has joined, and before the file is read.
  dorv::logConfig().setSink({});

  std::string text = plimbtest::readText(file);
  // The allowance is one line: a write that begins under the limit may end past it by at most its
  // own length.
  EXPECT_LE(largest, kEditorLogLimit + longestLine);
  EXPECT_LE(text.size(), kEditorLogLimit + longestLine);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  const std::regex whole(
      R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (warning: )?thread [0-7] line \d{1,4} of the log file test)");
  std::istringstream lines(text);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    // The whole line must match, so two lines run together or a cut one fails. Line numbers run
    // from 0 to 4999, hence one to four digits.
    ASSERT_TRUE(std::regex_match(line, whole)) << "line " << count << ": " << line;
    ++count;
  }
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace editor
