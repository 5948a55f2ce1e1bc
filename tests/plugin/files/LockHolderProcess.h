#pragma once
// Runs plimb-lock-holder (probe/LockHolder.cpp) as a second process that holds a presets-folder
// lock, for the lock tests of every platform.

#include "plugin/files/PresetFolderLock.h"
#include "plugin/TempFolder.h"
#include "plugin/files/Utf8Path.h"
#include "plugin/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace plimbtest {

// How long a holder keeps the lock after it said so, so that a waiter that did not wait would be
// seen taking it early.
inline constexpr int kLockHoldMs = 300;

// A starting process takes a moment (under an emulator up to a few seconds); this only bounds
// a holder that never comes.
inline bool waitForMark(const std::filesystem::path& mark) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(mark)) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A holder process takes the lock through one spelling of a folder; this process then asks
// for it through another and must get it only after the holder let go.
inline void expectAnotherProcessWaits(const TempFolder& scratch, const std::filesystem::path& holderSpelling,
                                      const std::filesystem::path& waiterSpelling) {
  using formant::state::pathToUtf8;
  const auto held = scratch / "held";
  const auto released = scratch / "released";
  ChildProcess holder(PLIMB_LOCK_HOLDER_PATH, {pathToUtf8(holderSpelling), pathToUtf8(held),
                                               pathToUtf8(released), std::to_string(kLockHoldMs), "release"});
  ASSERT_TRUE(holder.started());
  ASSERT_TRUE(waitForMark(held)) << "the holder never took the lock";
  {
    formant::state::PresetFolderLock lock(waiterSpelling);
    EXPECT_TRUE(lock.held());
    EXPECT_TRUE(std::filesystem::exists(released)); // taken only after the holder let go
  }
  EXPECT_EQ(holder.wait(), 0);
}

}  // namespace plimbtest
