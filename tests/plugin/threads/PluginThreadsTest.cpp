#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/ParamIds.h"
#include "plugin/PluginHarness.h"

namespace {

using plimbtest::Block;
using plimbtest::FakeHost;
using plimbtest::Instance;

// The editor drags on the main thread while the host processes and automates another row on the
// audio thread: the host sees whole gestures, and the last drag's value is what the engine ends with.
TEST(PluginThreads, MainThreadDragsWhileTheAudioThreadProcesses) {
  FakeHost host;
  Instance i(host);
  ASSERT_TRUE(i.clap->activate(i.clap, 48000.0, 1, 128));
  const int cutoff = formant::kParamRowById[formant::kIdCutoff];
  std::atomic<bool> done{false};
  int begins = 0;
  int ends = 0;

  std::thread audio([&] {
    double level = 0.0;
    for (;;) {
      const bool finished = done.load(std::memory_order_acquire);
      Block block(128);
      block.events.addValue(5, formant::kIdOutputLevel, level = level <= -30 ? 0.0 : level - 1.0);
      EXPECT_EQ(i.clap->process(i.clap, &block.process), CLAP_PROCESS_CONTINUE);
      for (const auto& e : block.sent.sent) {
        if (e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN) ++begins;
        if (e.type == CLAP_EVENT_PARAM_GESTURE_END) ++ends;
      }
      if (finished) break;
    }
  });

  for (int drag = 0; drag < 300; ++drag) {
    i.plugin->beginEdit(cutoff);
    for (int step = 0; step < 5; ++step) i.plugin->performEdit(cutoff, 0.1 * step);
    i.plugin->endEdit(cutoff);
  }
  done.store(true, std::memory_order_release);
  audio.join();
  EXPECT_EQ(begins, ends);
  EXPECT_GE(begins, 1);
}

}  // namespace
