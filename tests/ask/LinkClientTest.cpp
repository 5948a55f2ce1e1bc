// The client side of the file link on its own: clearing up left-overs, waiting for an answer,
// and asking when no window is there.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <set>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include "ask/LinkClient.h"
#include "ask/LinkFixtures.h"
#include "ask/SoundTools.h"
#include "plugin/files/Utf8Path.h"

namespace {

namespace fs = std::filesystem;

TEST(LinkClient, CleaningRemovesOnlyOldEntriesAndNeverFollowsLinks) {
  plimbtest::TempFolder temp;
  const fs::path mcp = temp / "Mcp";
  const fs::path outside = temp / "Outside";
  fs::create_directories(mcp / "old.claim");
  fs::create_directories(mcp / "full.claim" / "inner");
  fs::create_directories(outside);
  plimbtest::writeText(outside / "keep.txt", "x");
  plimbtest::writeText(mcp / "old.request", "x");
  plimbtest::writeText(mcp / "young.request", "x");
  plimbtest::writeText(mcp / "full.claim" / "inner" / "f", "x");
  fs::create_directory(mcp / "young.claim");
  plimbtest::backDate(mcp / "old.request", 121);
  plimbtest::backDate(mcp / "old.claim", 300);
  plimbtest::backDate(mcp / "full.claim", 300);
  plimbtest::backDate(mcp / "young.request", 100);

  std::set<std::string> kept = {"young.request", "young.claim"};
#ifndef _WIN32
  // A stale link to a folder elsewhere goes as a link; the folder and its file stay.
  fs::create_directory_symlink(outside, mcp / "link.claim");
  const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 500, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (mcp / "link.claim").c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  fs::create_directory_symlink(outside, mcp / "fresh.claim");
  kept.insert("fresh.claim");
#endif
  formant::link::cleanLinkFolder(mcp);
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(mcp)) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, kept);
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));
  formant::link::cleanLinkFolder(temp / "Missing");  // nothing to list: nothing happens
}

TEST(LinkClient, WaitingReadsAtOnceAndOnlyTakesAnswers) {
  plimbtest::TempFolder temp;
  const fs::path path = temp / "a.answer";
  const auto past = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  EXPECT_FALSE(formant::link::waitForLinkAnswer(path, past));
  plimbtest::writeText(path, "preset Pad\n");  // not an answer yet
  EXPECT_FALSE(formant::link::waitForLinkAnswer(path, past));
  plimbtest::writeText(path, "preset Pad\ndone\n");
  const auto answer = formant::link::waitForLinkAnswer(path, past);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->ok);
  EXPECT_EQ(answer->preset, "Pad");
  plimbtest::writeText(path, "done\n" + std::string(4096, '#'));  // too long to read
  EXPECT_FALSE(formant::link::waitForLinkAnswer(path, past));
}

TEST(LinkClient, WithoutAWindowTheClientClaimsAndGivesUpAtOnce) {
  plimbtest::TempFolder temp;
  formant::ask::SoundTools tools(temp / "Settings", temp / "Presets");
  tools.answerWaitMs = 0;
  tools.claimedWaitMs = 600'000;  // a wait here would never end the test
  std::string error;
  EXPECT_FALSE(tools.windowSound(error));
  EXPECT_EQ(error, tools.noWindowAnswered());
  EXPECT_FALSE(tools.loadIntoWindow("Pad"));
  EXPECT_TRUE(fs::is_empty(tools.linkFolder()));  // request and claim cleared

  // A request that cannot be written.
  plimbtest::writeText(temp / "File", "x");
  formant::ask::SoundTools blocked(temp / "File", temp / "Presets");
  const auto answer = blocked.loadIntoWindow("Pad");
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->ok);
  EXPECT_EQ(answer->reason, "the request couldn't be written to " +
                                formant::state::pathToUtf8(temp / "File" / "Mcp"));
}

}  // namespace
