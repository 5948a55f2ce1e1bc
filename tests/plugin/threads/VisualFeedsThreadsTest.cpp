#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "plugin/PluginHarness.h"

namespace {

using plimbtest::Block;
using plimbtest::FakeHost;
using plimbtest::Instance;

// The audio thread processes blocks while the editor polls every feed on the main thread: no
// data race, and every answer stays in its range.
TEST(VisualFeedsThreads, TheEditorReadsWhileTheAudioThreadWrites) {
  FakeHost host;
  Instance i(host);
  ASSERT_TRUE(i.clap->activate(i.clap, 48000.0, 1, 512));
  std::atomic<bool> done{false};
  std::atomic<int> blocks{0};

  std::thread audio([&] {
    Block block(512);
    for (std::uint32_t f = 0; f < 512; ++f) block.in[0][f] = block.in[1][f] = 0.5f * std::sin(0.01f * f);
    while (!done.load(std::memory_order_acquire)) {
      EXPECT_EQ(i.clap->process(i.clap, &block.process), CLAP_PROCESS_CONTINUE);
      blocks.fetch_add(1, std::memory_order_release);
    }
  });

  std::vector<plugin::PeakEntry> peaks(133);
  std::vector<float> gains(64), in(2 * 7168), out(2 * 7168);
  std::uint64_t lastColumns = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (blocks.load(std::memory_order_acquire) < 200 && std::chrono::steady_clock::now() < deadline) {
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    const std::uint64_t columns = i.plugin->peakHistory(peaks.data(), peaks.size());
    EXPECT_GE(columns, lastColumns);
    lastColumns = columns;
    for (const plugin::PeakEntry& p : peaks) EXPECT_GE(p.level, 0.0f);
    i.plugin->gainReductionHistory(gains.data(), gains.size());
    for (float g : gains) EXPECT_LE(g, 1.0f);
    i.plugin->scopeFrames(in.data(), out.data(), 7168);
    EXPECT_GE(i.plugin->historyPositionAt(now - 25'000'000), -1.0);
    const float lfo = i.plugin->lfoValueAt(now);
    EXPECT_TRUE(lfo >= -1.0f && lfo <= 1.0f) << lfo;
    const float env = i.plugin->envelopeValueAt(now);
    EXPECT_TRUE(env >= 0.0f && env <= 1.0f) << env;
    plugin::TransportView view;
    if (i.plugin->transportAt(now - 25'000'000, view)) EXPECT_EQ(view.tempo, 120.0);
    EXPECT_EQ(i.plugin->sampleRate(), 48000.0);
  }
  done.store(true, std::memory_order_release);
  audio.join();
  EXPECT_GE(blocks.load(), 200);
  EXPECT_GT(i.plugin->peakHistory(peaks.data(), peaks.size()), 0u);
}

}  // namespace
