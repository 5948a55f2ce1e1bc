// The host's automation stores values on the audio thread while the editor edits on the main
// thread. Run under ThreadSanitizer by the threads lane.
#include "plugin/RecordingCore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace plimbtest;

namespace {

TEST(CoreThreads, HostStoresOnTheAudioThreadRaceCleanlyWithEdits) {
  RecordingCore core;
  std::atomic<bool> stop{false};
  std::atomic<bool> badValue{false};

  std::thread audio([&] {
    for (int i = 0; !stop.load(); ++i) {
      core.storeHostValue(kTripletRow, (i & 1) ? 1.0 : 0.0);
      core.storeHostValue(kCutoffRow, 0.25);
      const double cutoff = core.getParameter(kCutoffRow);
      if (cutoff < 0 || cutoff > 1) badValue = true;
      (void)core.isTouched(kCutoffRow);
      (void)core.tripletOn();
    }
  });

  for (int i = 0; i < 2000; ++i) {
    core.drag(kTripletRow, {1.0});
    core.drag(kCutoffRow, {0.5, 0.75});
    core.drag(kTripletRow, {0.0});
    if (i % 3 == 0) core.undo();
  }
  stop = true;
  audio.join();

  EXPECT_FALSE(badValue);
  // Every crossing of 0.5 was noticed exactly once, whichever thread made it: starting off,
  // an odd count of notices means the switch ended on.
  EXPECT_EQ(core.valueTextNotices.load() % 2 == 1, core.tripletOn());
}

}  // namespace
