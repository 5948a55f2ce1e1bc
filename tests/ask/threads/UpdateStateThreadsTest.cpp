#include "ask/UpdateState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include "ask/UpdateLock.h"
#include "plugin/TempFolder.h"

#ifndef _WIN32
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using plugin::UpdateRecord;
using plugin::UpdateState;

constexpr std::int64_t kNow = 1'700'000'000;
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kHour = 3600;
const char kUrl[] = "https://updates.invalid/plimb-version.txt";
const char kVersionFile[] = "\xEF\xBB\xBFv1.0.13\r\n";

// A fake fetch and clock for an UpdateState: the fetch counts its calls and answers what
// `answer` gives.
struct FakeSite {
  std::atomic<std::int64_t> now{kNow};
  std::atomic<int> calls{0};
  std::function<std::optional<std::string>()> answer = [] { return std::string(kVersionFile); };

  UpdateState makeState(const std::filesystem::path& folder) {
    return UpdateState(
        folder,
        [this](const std::string& url, std::size_t maxBytes) {
          EXPECT_EQ(url, kUrl);
          EXPECT_EQ(maxBytes, 4096u);
          ++calls;
          return answer();
        },
        [this] { return now.load(); }, kUrl);
  }
};

// Waits (at most a generous 120 s, for a loaded machine) until the flag is set.
bool waitFor(const std::function<bool()>& done) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Runs one check to its end (stop alone would skip a check that has not fetched yet).
void check(UpdateState& state, bool enabled = true) {
  state.start(enabled);
  EXPECT_TRUE(waitFor([&] { return !state.running(); }));
  state.stop();
}

TEST(UpdateState, SchedulesTheNextCheckByTheOutcome) {
  struct Case {
    const char* what;
    std::function<std::optional<std::string>()> answer;
    std::int64_t nextCheck;
    const char* latest;
    const char* offered;
  };
  const Case cases[] = {
      {"newer version", [] { return std::string(kVersionFile); }, kNow + kDay, "1.0.13", "1.0.13"},
      {"same version", [] { return std::string("1.0.12\n"); }, kNow + kDay, "1.0.12", ""},
      {"older version", [] { return std::string("1.0.9"); }, kNow + kDay, "1.0.9", ""},
      {"no answer", [] { return std::nullopt; }, kNow + kHour, "", ""},
      {"two numbers", [] { return std::string("2.0"); }, kNow + kHour, "", ""},
      {"letter after", [] { return std::string("1.0.12a"); }, kNow + kHour, "", ""},
      {"seven digits", [] { return std::string("1.0.1234567"); }, kNow + kHour, "", ""},
      {"throwing fetch", []() -> std::optional<std::string> { throw std::runtime_error("x"); },
       kNow + kHour, "", ""},
  };
  for (const Case& c : cases) {
    plimbtest::TempFolder folder;
    FakeSite site;
    site.answer = c.answer;
    UpdateState state = site.makeState(folder / "Plimb");
    check(state);
    EXPECT_EQ(site.calls, 1) << c.what;
    EXPECT_EQ(state.snapshot().nextCheck, c.nextCheck) << c.what;
    EXPECT_EQ(state.snapshot().latest, c.latest) << c.what;
    EXPECT_EQ(state.newerVersion(), c.offered) << c.what;
    const UpdateRecord file = plugin::readUpdateFile(folder / "Plimb");
    EXPECT_EQ(file.nextCheck, c.nextCheck) << c.what;
    EXPECT_EQ(file.latest, c.latest) << c.what;
    EXPECT_FALSE(state.running());
  }
}

TEST(UpdateState, ChecksAgainOnlyWhenDue) {
  plimbtest::TempFolder folder;
  FakeSite site;
  site.answer = [] { return std::nullopt; };
  UpdateState state = site.makeState(folder.path());
  check(state);
  site.now = kNow + kHour - 1;
  check(state);
  EXPECT_EQ(site.calls, 1);
  site.now = kNow + kHour;
  site.answer = [] { return std::string(kVersionFile); };
  check(state);
  EXPECT_EQ(site.calls, 2);
  EXPECT_EQ(state.snapshot().nextCheck, kNow + kHour + kDay);
}

TEST(UpdateState, TheLaterNextCheckWinsAndAnEmptyLatestKeepsAKnownOne) {
  plimbtest::TempFolder folder;
  FakeSite site;
  UpdateState state = site.makeState(folder.path());
  check(state);  // knows 1.0.13, next check in a day
  site.now = kNow + 10;
  struct Case {
    const char* file;
    UpdateRecord known;
  };
  const Case cases[] = {
      {"latest 9.9.9\nnext-check 1700000010\n", {"1.0.13", kNow + kDay}},     // earlier: ignored
      {"next-check 1700086401\n", {"1.0.13", kNow + kDay + 1}},                // empty latest
      {"latest 1.0.14\nnext-check 1700086402\n", {"1.0.14", kNow + kDay + 2}}, // later: taken
      {"latest junk\nnext-check -3\nnoise\n", {"1.0.14", kNow + kDay + 2}},
  };
  for (const Case& c : cases) {
    plimbtest::writeText(folder / "Update.txt", c.file);
    state.start(false);
    EXPECT_EQ(state.snapshot().latest, c.known.latest) << c.file;
    EXPECT_EQ(state.snapshot().nextCheck, c.known.nextCheck) << c.file;
  }
  EXPECT_EQ(site.calls, 1);
}

TEST(UpdateState, ADisabledCheckStillOffersARecordedVersion) {
  plimbtest::TempFolder folder;
  plimbtest::writeText(folder / "Update.txt", "latest 1.0.13\nnext-check 1700003600\n");
  FakeSite site;
  UpdateState state = site.makeState(folder.path());
  check(state, false);
  EXPECT_EQ(site.calls, 0);
  EXPECT_EQ(state.newerVersion(), "1.0.13");
  site.now = kNow + kHour;
  check(state, false);
  EXPECT_EQ(site.calls, 0);

  UpdateState noFetch(folder.path(), {}, [] { return kNow + kHour; }, kUrl);
  check(noFetch);
  EXPECT_EQ(noFetch.newerVersion(), "1.0.13");
}

TEST(UpdateState, ANextCheckFarAheadCountsAsDue) {
  plimbtest::TempFolder folder;
  plimbtest::writeText(folder / "Update.txt", "latest 1.0.13\nnext-check 2015000000\n");
  FakeSite site;
  site.answer = [] { return std::string("1.0.14"); };
  UpdateState state = site.makeState(folder.path());
  check(state);
  EXPECT_EQ(site.calls, 1);
  EXPECT_EQ(plugin::readUpdateFile(folder.path()).nextCheck, kNow + kDay);

  // A clock set back by two days: the schedule in memory and on disk lies too far ahead.
  site.now = kNow - 2 * kDay;
  check(state);
  EXPECT_EQ(site.calls, 2);
  EXPECT_EQ(state.snapshot().nextCheck, kNow - kDay);
  EXPECT_EQ(state.newerVersion(), "1.0.14");
}

TEST(UpdateState, WithoutAUsableFolderTheCheckRunsAndWritesNothing) {
  plimbtest::TempFolder folder;
  plimbtest::writeText(folder / "file", "");
  for (const std::filesystem::path& place : {std::filesystem::path(), folder / "file" / "Plimb"}) {
    FakeSite site;
    UpdateState state = site.makeState(place);
    check(state);
    EXPECT_EQ(site.calls, 1);
    EXPECT_EQ(state.snapshot().nextCheck, kNow + kDay);
    EXPECT_EQ(state.newerVersion(), "1.0.13");
    check(state);
    EXPECT_EQ(site.calls, 1);  // the in-memory schedule moved on
  }
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"file"});
}

TEST(UpdateState, AHeldLockSkipsTheCheck) {
  plimbtest::TempFolder folder;
  FakeSite site;
  UpdateState state = site.makeState(folder.path());
  {
    plugin::UpdateLock other(folder.path());
    ASSERT_TRUE(other.held());
    check(state);
    EXPECT_EQ(site.calls, 0);
    EXPECT_EQ(state.snapshot().nextCheck, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "Update.txt"));
  }
  check(state);
  EXPECT_EQ(site.calls, 1);
  EXPECT_TRUE(std::filesystem::exists(folder / "Update.lock"));
}

TEST(UpdateState, StopWaitsForAFetchInProgressAndStartsNoSecondThread) {
  plimbtest::TempFolder folder;
  FakeSite site;
  std::atomic<bool> began{false};
  std::atomic<bool> finished{false};
  site.answer = [&] {
    began = true;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    finished = true;
    return std::string(kVersionFile);
  };
  UpdateState state = site.makeState(folder.path());
  state.start(true);
  ASSERT_TRUE(waitFor([&] { return began.load(); }));
  state.start(true);  // one is running: nothing more starts
  state.stop();
  EXPECT_TRUE(finished);
  EXPECT_EQ(site.calls, 1);
  EXPECT_EQ(plugin::readUpdateFile(folder.path()).latest, "1.0.13");
  EXPECT_EQ(state.newerVersion(), "1.0.13");
}

#ifndef _WIN32

// Waits up to 10 s for one byte on fd.
bool readByte(int fd) {
  pollfd entry{fd, POLLIN, 0};
  char byte;
  return poll(&entry, 1, 10000) == 1 && read(fd, &byte, 1) == 1;
}

TEST(UpdateState, OfTwoProcessesCheckingAtOnceOneFetchesAndTheOtherSkips) {
  plimbtest::TempFolder folder;
  int toParent[2];
  int toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child fetches and holds the lock until the parent has tried.
    FakeSite site;
    site.answer = [&] {
      const bool told = write(toParent[1], "f", 1) == 1;
      return told && readByte(toChild[0]) ? std::optional<std::string>(kVersionFile) : std::nullopt;
    };
    UpdateState state = site.makeState(folder.path());
    check(state);
    _exit(site.calls == 1 && state.newerVersion() == "1.0.13" ? 0 : 1);
  }
  ASSERT_TRUE(readByte(toParent[0]));
  FakeSite site;
  UpdateState state = site.makeState(folder.path());
  check(state);
  EXPECT_EQ(site.calls, 0);
  EXPECT_EQ(write(toChild[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
  EXPECT_EQ(plugin::readUpdateFile(folder.path()).latest, "1.0.13");
  state.start(false);  // the next editor of this process learns the other's result
  EXPECT_EQ(state.newerVersion(), "1.0.13");
}

#endif

}  // namespace
