#include "dorv/log/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dorv {
namespace {

struct Captured {
  LogLevel level;
  std::string text;
};

// Installs a recording sink for one test and restores the defaults after it.
class LogTest : public ::testing::Test {
protected:
  void SetUp() override {
    logConfig().threshold = 1;
    logConfig().setSink([this](LogLevel level, std::string_view text) {
      std::lock_guard lock(mutex);
      lines.push_back({level, std::string(text)});
    });
  }
  void TearDown() override {
    logConfig().setSink({});
    logConfig().threshold = 1;
  }
  std::mutex mutex;
  std::vector<Captured> lines;
};

TEST_F(LogTest, SinkReceivesFormattedTextAndLevelWithoutLineFeed) {
  log(LogLevel::Warning, "adapter %s: %d MB", "lvp", 512);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, LogLevel::Warning);
  EXPECT_EQ(lines[0].text, "adapter lvp: 512 MB");
}

TEST_F(LogTest, ThresholdAndLevelFourDecideWhatIsWritten) {
  struct Case {
    int threshold;
    LogLevel level;
    bool written;
  };
  const Case cases[] = {
      {1, LogLevel::Info, true},     {1, LogLevel::Error, true},   {1, LogLevel::Off, false},
      {2, LogLevel::Info, false},    {2, LogLevel::Warning, true}, {3, LogLevel::Warning, false},
      {3, LogLevel::Error, true},    {4, LogLevel::Error, false},  {4, LogLevel::Off, false},
  };
  for (const Case& c : cases) {
    lines.clear();
    logConfig().threshold = c.threshold;
    log(c.level, "message %d", 1);
    logText(c.level, "fixed text");
    EXPECT_EQ(lines.size(), c.written ? 2u : 0u)
        << "threshold " << c.threshold << " level " << static_cast<int>(c.level);
  }
}

TEST_F(LogTest, LongMessagesAreFormattedWhole) {
  std::string big(5000, 'x');
  log(LogLevel::Error, "[%s]", big.c_str());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "[" + big + "]");
}

TEST(LogStreams, WithoutSinkInfoGoesToStdoutAndWarningsToStderr) {
  logConfig().setSink({});
  logConfig().threshold = 1;
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  log(LogLevel::Info, "info %d", 1);
  log(LogLevel::Warning, "warning %d", 2);
  log(LogLevel::Error, "error %d", 3);
  std::fflush(stdout);
  std::string err = ::testing::internal::GetCapturedStderr();
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "info 1\n");
  EXPECT_EQ(err, "warning 2\nerror 3\n");
}

TEST(LogSinkSwap, InstallingSinksWhileOtherThreadsLogIsSafe) {
  std::atomic<int> received{0};
  std::atomic<bool> stop{false};
  auto counting = [&received](LogLevel, std::string_view text) {
    if (text == "from a worker 7") ++received;
  };
  logConfig().setSink(counting);
  std::vector<std::thread> writers;
  for (int i = 0; i < 4; ++i) {
    writers.emplace_back([&] {
      while (!stop) log(LogLevel::Error, "from a worker %d", 7);
    });
  }
  // Swap sinks until the writers have been heard many times (or give up after a while).
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int swaps = 0; swaps < 200 || (received < 1000 && std::chrono::steady_clock::now() < end);
       ++swaps) {
    logConfig().setSink(counting);
  }
  stop = true;
  for (auto& writer : writers) writer.join();
  logConfig().setSink({});
  EXPECT_GE(received.load(), 1000);
}

}  // namespace
}  // namespace dorv
