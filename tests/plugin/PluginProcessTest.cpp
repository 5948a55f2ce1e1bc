#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <vector>

#include "engine/ParamIds.h"
#include "plugin/PluginHarness.h"

namespace {

using plimbtest::Block;
using plimbtest::FakeHost;
using plimbtest::Instance;
using plimbtest::PieceRecorder;
using Piece = PieceRecorder::Piece;

constexpr double kCutoffDefault = 1.0;

struct Recorder {
  FakeHost host;
  PieceRecorder plugin{host.host()};
  Recorder() {
    plugin.init();
    EXPECT_TRUE(plugin.activate(48000.0, 1, 4096));
  }
};

TEST(PluginProcess, ABlockWithoutTwoChannelsOnEachSideIsAnErrorThatTouchesNothing) {
  FakeHost host;
  Instance i(host);
  ASSERT_TRUE(i.clap->activate(i.clap, 48000.0, 1, 256));
  i.plugin->beginEdit(0);
  const std::uint64_t read = i.plugin->eventRing().readCount();
  for (auto [inChannels, outChannels] : {std::pair{1u, 2u}, std::pair{2u, 1u}, std::pair{1u, 1u}}) {
    Block block(256, inChannels, outChannels);
    EXPECT_EQ(i.clap->process(i.clap, &block.process), CLAP_PROCESS_ERROR);
    EXPECT_TRUE(block.sent.sent.empty());
  }
  Block noPorts(256);
  noPorts.process.audio_inputs_count = 0;
  EXPECT_EQ(i.clap->process(i.clap, &noPorts.process), CLAP_PROCESS_ERROR);
  EXPECT_EQ(i.plugin->eventRing().readCount(), read);
  i.plugin->endEdit(0);
}

TEST(PluginProcess, ProcessingNeedsAnActiveInstance) {
  FakeHost host;
  Instance i(host);
  Block block(64);
  EXPECT_EQ(i.clap->process(i.clap, &block.process), CLAP_PROCESS_ERROR);
  ASSERT_TRUE(i.clap->activate(i.clap, 48000.0, 1, 64));
  EXPECT_EQ(i.clap->process(i.clap, &block.process), CLAP_PROCESS_CONTINUE);
}

TEST(PluginProcess, SplitsABlockAtEventTimesIntoPiecesOfAtMost1024Frames) {
  struct Case {
    std::vector<std::uint32_t> eventTimes;  // Cutoff goes to 0.1, 0.2, ... at these frames
    std::vector<Piece> pieces;
    double cutoffAfter;
  };
  const Case cases[] = {
      {{}, {{0, 1024, 1.0}, {1024, 2048, 1.0}, {2048, 3072, 1.0}, {3072, 4096, 1.0}}, 1.0},
      {{100},
       {{0, 100, 1.0}, {100, 1124, 0.1}, {1124, 2148, 0.1}, {2148, 3172, 0.1}, {3172, 4096, 0.1}},
       0.1},
      {{0, 0, 4095},
       {{0, 1024, 0.2}, {1024, 2048, 0.2}, {2048, 3072, 0.2}, {3072, 4095, 0.2}, {4095, 4096, 0.3}},
       0.3},
      // Past the block: applied after every frame is rendered.
      {{5000}, {{0, 1024, 1.0}, {1024, 2048, 1.0}, {2048, 3072, 1.0}, {3072, 4096, 1.0}}, 0.1},
  };
  for (const Case& c : cases) {
    Recorder r;
    Block block(4096);
    const double values[] = {0.1, 0.2, 0.3};
    for (std::size_t n = 0; n < c.eventTimes.size(); ++n)
      block.events.addValue(c.eventTimes[n], formant::kIdCutoff, values[n]);
    ASSERT_EQ(r.plugin.process(block.process), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(r.plugin.pieces, c.pieces) << c.eventTimes.size();
    EXPECT_DOUBLE_EQ(r.plugin.getParameter(0), c.cutoffAfter);
  }
}

TEST(PluginProcess, AnEmptyBlockRendersNothingAndAppliesItsEvents) {
  Recorder r;
  Block block(0);
  block.events.addValue(0, formant::kIdCutoff, 0.5);
  block.events.addValue(7, formant::kIdResonance, 0.5);
  EXPECT_EQ(r.plugin.process(block.process), CLAP_PROCESS_CONTINUE);
  EXPECT_TRUE(r.plugin.pieces.empty());
  EXPECT_DOUBLE_EQ(r.plugin.getParameter(0), 0.5);
  EXPECT_DOUBLE_EQ(r.plugin.getParameter(1), 0.5);
  EXPECT_EQ(kCutoffDefault, formant::kParams[0].defaultValue);
}

TEST(PluginProcess, RestoresTheFloatingPointControlState) {
  Recorder r;
  Block block(256);
  block.in[0][5] = 1e-40f;  // a denormal input
  const unsigned before = _mm_getcsr();
  // Round toward zero, no flush bits: a state the guard must give back as it found it.
  _mm_setcsr((before & ~0x8040u & ~0x6000u) | 0x6000u);
  const unsigned callers = _mm_getcsr();
  r.plugin.process(block.process);
  const unsigned after = _mm_getcsr();
  _mm_setcsr(before);
  EXPECT_EQ(after, callers);
}

clap_event_transport_t transport(std::uint32_t flags, double tempo, std::uint16_t num, std::uint16_t denom) {
  clap_event_transport_t t{};
  t.header = {sizeof(t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
  t.flags = flags;
  t.tempo = tempo;
  t.tsig_num = num;
  t.tsig_denom = denom;
  t.song_pos_beats = 8 * CLAP_BEATTIME_FACTOR;
  t.bar_start = 8 * CLAP_BEATTIME_FACTOR;
  return t;
}

TEST(PluginProcess, FollowsTheHostTransport) {
  constexpr std::uint32_t kPlaying = CLAP_TRANSPORT_IS_PLAYING | CLAP_TRANSPORT_HAS_BEATS_TIMELINE |
                                     CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_TIME_SIGNATURE;
  Recorder r;
  Block block(64);
  const formant::Transport& engine = r.plugin.engine().transport();

  auto sixEight = transport(kPlaying, 90.0, 6, 8);
  block.process.transport = &sixEight;
  r.plugin.process(block.process);
  EXPECT_DOUBLE_EQ(engine.beatsPerBar, 3.0);
  EXPECT_DOUBLE_EQ(engine.tempoBpm, 90.0);
  EXPECT_DOUBLE_EQ(engine.barStartBeats, 8.0);
  EXPECT_TRUE(engine.running);

  auto sixZero = transport(kPlaying, 100.0, 6, 0);
  block.process.transport = &sixZero;
  r.plugin.process(block.process);
  EXPECT_DOUBLE_EQ(engine.beatsPerBar, 3.0);
  EXPECT_DOUBLE_EQ(engine.tempoBpm, 100.0);

  block.process.transport = nullptr;  // the host stops sending one
  r.plugin.process(block.process);
  EXPECT_FALSE(engine.running);
  EXPECT_DOUBLE_EQ(engine.tempoBpm, 100.0);
  EXPECT_DOUBLE_EQ(engine.beatsPerBar, 3.0);

  // A transport inside the event list is followed at its frame too.
  block.events.add(transport(kPlaying, 140.0, 4, 4));
  r.plugin.process(block.process);
  EXPECT_DOUBLE_EQ(engine.tempoBpm, 140.0);
  EXPECT_DOUBLE_EQ(engine.beatsPerBar, 4.0);
}

}  // namespace
