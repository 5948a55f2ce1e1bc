#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/PluginHarness.h"

namespace {

using plimbtest::Block;
using plimbtest::FakeHost;
using plimbtest::Instance;

struct FeedsTestClock {
  std::int64_t ns = 1'000'000'000;
  plugin::FeedClock clock() {
    return {[](void* c) { return static_cast<FeedsTestClock*>(c)->ns; }, this};
  }
};

// A stopped host transport with a tempo and a time signature.
clap_event_transport_t stoppedTransport(double tempo, std::uint16_t numerator, std::uint16_t denominator) {
  clap_event_transport_t transport{};
  transport.header = {sizeof(transport), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
  transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_TIME_SIGNATURE;
  transport.tempo = tempo;
  transport.tsig_num = numerator;
  transport.tsig_denom = denominator;
  return transport;
}

std::int64_t nsOf(double frames, double rate) { return std::llround(frames / rate * 1e9); }

struct PluginFeeds : ::testing::Test {
  void activate(double rate) {
    ASSERT_NE(i.plugin, nullptr);
    i.plugin->setFeedClock(clock.clock());
    ASSERT_TRUE(i.clap->activate(i.clap, rate, 1, 4096));
  }
  void process(std::uint32_t frames, const clap_event_transport_t* transport = nullptr) {
    Block block(frames);
    for (std::uint32_t f = 0; f < frames; ++f) block.in[0][f] = block.in[1][f] = 0.5f * std::sin(0.05f * f);
    block.process.transport = transport;
    ASSERT_EQ(i.clap->process(i.clap, &block.process), CLAP_PROCESS_CONTINUE);
  }
  FakeHost host;
  Instance i{host};
  FeedsTestClock clock;
};

TEST_F(PluginFeeds, BeforeAnyBlockThereIsNoHistory) {
  plugin::TransportView view;
  for (int activated = 0; activated < 2; ++activated) {
    if (activated) activate(48000.0);
    EXPECT_EQ(i.plugin->historyPositionAt(clock.ns), -1.0);
    EXPECT_FALSE(i.plugin->transportAt(clock.ns, view));
    EXPECT_EQ(i.plugin->lfoValueAt(clock.ns), 0.0f);
    EXPECT_EQ(i.plugin->envelopeValueAt(clock.ns), 0.0f);
  }
}

TEST_F(PluginFeeds, TheFirstColumnAt120BpmIs1600Samples) {
  activate(48000.0);
  process(1024);
  process(575);
  plugin::PeakEntry peaks[133];
  EXPECT_EQ(i.plugin->peakHistory(peaks, 133), 0u);
  process(1);
  ASSERT_EQ(i.plugin->peakHistory(peaks, 133), 1u);
  for (int k = 0; k < 132; ++k) EXPECT_EQ(peaks[k].level, 0.0f) << k;
  EXPECT_GT(peaks[132].level, 0.0f);
}

TEST_F(PluginFeeds, TheColumnFollowsTheHostsMetreAndTempo) {
  activate(192000.0);
  const clap_event_transport_t transport = stoppedTransport(30.0, 7, 4);
  plugin::PeakEntry peak;
  for (int b = 0; b < 43; ++b) process(1024, &transport);  // 44032
  process(767, &transport);                               // 44799
  EXPECT_EQ(i.plugin->peakHistory(&peak, 1), 0u);
  process(1, &transport);
  EXPECT_EQ(i.plugin->peakHistory(&peak, 1), 1u);
}

// One host buffer handed over as two blocks 0.1 ms apart counts as one 128-frame block: the
// sample heard is the elapsed time's worth less 128 frames in flight (not 64).
TEST_F(PluginFeeds, AHostBufferSplitInTwoIsTimedAsOne) {
  activate(48000.0);
  const std::int64_t start = clock.ns;
  process(64);
  clock.ns += 100'000;
  process(64);
  EXPECT_NEAR(i.plugin->historyPositionAt(start + nsOf(928, 48000.0)), 0.5, 1e-6);  // sample 800
}

TEST_F(PluginFeeds, HistoryPositionAndTransportFollowTheHeardSample) {
  activate(48000.0);
  const clap_event_transport_t transport = stoppedTransport(90.0, 3, 4);
  const std::int64_t start = clock.ns;
  for (int b = 0; b < 4; ++b, clock.ns += nsOf(1024, 48000.0)) process(1024, &transport);
  // 3 x 48000 / 90 = 1600 samples a column; sample 2400 is heard 2400 + 1024 frames after start.
  EXPECT_NEAR(i.plugin->historyPositionAt(start + nsOf(2400 + 1024, 48000.0)), 1.5, 1e-6);
  plugin::TransportView view;
  ASSERT_TRUE(i.plugin->transportAt(start + nsOf(2400 + 1024, 48000.0), view));
  EXPECT_EQ(view.tempo, 90.0);
  EXPECT_EQ(view.beatsPerBar, 3.0);
  const float lfo = i.plugin->lfoValueAt(start + nsOf(2400 + 1024, 48000.0));
  EXPECT_GE(lfo, -1.0f);
  EXPECT_LE(lfo, 1.0f);
}

// The scope keeps the input even when the host processes in place.
TEST_F(PluginFeeds, TheScopeHoldsTheInputOfAnInPlaceBlock) {
  activate(48000.0);
  std::vector<float> ramp;
  for (int b = 0; b < 3; ++b) {
    Block block(4000);
    for (std::uint32_t f = 0; f < 4000; ++f) {
      block.in[0][f] = static_cast<float>(b * 4000 + f) * 1e-5f;
      block.in[1][f] = -block.in[0][f];
      ramp.push_back(block.in[0][f]);
    }
    block.outPort.data32 = block.inPtr;  // in place
    ASSERT_EQ(i.clap->process(i.clap, &block.process), CLAP_PROCESS_CONTINUE);
  }
  std::vector<float> in(20000, 7.0f), out(20000, 7.0f);
  EXPECT_EQ(i.plugin->scopeFrames(in.data(), out.data(), 10000), 12000u);
  for (std::size_t k = 0; k < 7168; ++k) {
    ASSERT_EQ(in[2 * k], ramp[12000 - 7168 + k]) << k;
    ASSERT_EQ(in[2 * k + 1], -ramp[12000 - 7168 + k]) << k;
  }
  EXPECT_EQ(in[2 * 7168], 7.0f);
}

}  // namespace
