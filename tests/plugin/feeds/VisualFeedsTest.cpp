#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "plugin/feeds/LevelHistory.h"
#include "plugin/feeds/ScopeRings.h"
#include "plugin/feeds/TimeSync.h"
#include "plugin/feeds/VisualFeeds.h"

namespace {

using plugin::LevelHistory;
using plugin::PeakEntry;

// Two channels of constant samples.
struct Frames {
  Frames(std::size_t n, float left, float right) : l(n, left), r(n, right) {}
  std::vector<float> l, r;
  const float* ptr[2] = {l.data(), r.data()};
};

TEST(ColumnLength, IsASixtiethOfABar) {
  struct Case {
    double beatsPerBar, tempo, rate;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {4.0, 120.0, 48000.0, 1600},     // 4 x 48000 / 120
      {7.0, 30.0, 192000.0, 44800},    // 7 x 192000 / 30
      {3.0, 10000.0, 1000.0, 16},      // 0.3 samples: limited below
      {4.0, 1e-9, 3072000.0, 1000000000},  // limited above
  };
  for (const Case& c : cases)
    EXPECT_EQ(plugin::columnLength(c.beatsPerBar, c.tempo, c.rate), c.expected) << c.beatsPerBar << " " << c.tempo;
}

TEST(LevelHistory, TheFirstColumnComesLastAfterZeros) {
  LevelHistory levels;
  levels.restart(48000.0);
  Frames quiet(1599, 0.25f, -0.5f);
  levels.feed(quiet.ptr, 0, 1599, {1600, 1.0f, false});
  PeakEntry before[3];
  EXPECT_EQ(levels.peaks(before, 3), 0u);

  Frames last(1, 0.0f, 0.0f);
  levels.feed(last.ptr, 0, 1, {1600, 1.0f, false});
  std::vector<PeakEntry> out(133, PeakEntry{9.0f, 1});
  EXPECT_EQ(levels.peaks(out.data(), out.size()), 1u);
  for (std::size_t i = 0; i < 132; ++i) EXPECT_EQ(out[i].level, 0.0f) << i;
  EXPECT_EQ(out[132].level, 0.5f);
  EXPECT_EQ(out[132].repeatActive, 0);
}

TEST(LevelHistory, ARepeatColumnReadsBackAsItsLevelWithTheFlag) {
  LevelHistory levels;
  levels.restart(48000.0);
  Frames loud(1600, -0.75f, 0.5f);
  levels.feed(loud.ptr, 0, 800, {1600, 1.0f, false});
  levels.feed(loud.ptr, 800, 1600, {1600, 1.0f, true});  // a voice sounds in the column's second half
  levels.feed(loud.ptr, 0, 1600, {1600, 1.0f, false});   // none in the next
  PeakEntry out[2];
  ASSERT_EQ(levels.peaks(out, 2), 2u);
  EXPECT_EQ(out[0].level, 0.75f);
  EXPECT_EQ(out[0].repeatActive, 1);
  EXPECT_EQ(out[1].level, 0.75f);
  EXPECT_EQ(out[1].repeatActive, 0);
}

TEST(LevelHistory, NaNSamplesAreIgnored) {
  LevelHistory levels;
  levels.restart(48000.0);
  Frames frames(16, std::nanf(""), 0.25f);
  frames.r[3] = std::nanf("");
  levels.feed(frames.ptr, 0, 16, {16, 1.0f, false});
  PeakEntry out;
  ASSERT_EQ(levels.peaks(&out, 1), 1u);
  EXPECT_EQ(out.level, 0.25f);
}

TEST(LevelHistory, OnlyTheLast255ColumnsAreKept) {
  LevelHistory levels;
  levels.restart(1000.0);
  Frames frames(16, 0.5f, 0.5f);
  for (int c = 0; c < 300; ++c) levels.feed(frames.ptr, 0, 16, {16, 1.0f, false});
  std::vector<PeakEntry> out(300);
  ASSERT_EQ(levels.peaks(out.data(), out.size()), 300u);
  for (std::size_t i = 0; i < 45; ++i) EXPECT_EQ(out[i].level, 0.0f) << i;
  for (std::size_t i = 45; i < 300; ++i) EXPECT_EQ(out[i].level, 0.5f) << i;
}

TEST(LevelHistory, GainReductionKeepsTheLowestGainOf20Ms) {
  LevelHistory levels;
  levels.restart(48000.0);  // 960 samples per entry
  Frames frames(960, 0.0f, 0.0f);
  levels.feed(frames.ptr, 0, 480, {1600, 0.5f, false});
  levels.feed(frames.ptr, 480, 960, {1600, 0.8f, false});
  levels.feed(frames.ptr, 0, 960, {1600, 1.0f, false});
  float out[4];
  ASSERT_EQ(levels.gainReduction(out, 4), 2u);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], 1.0f);
  EXPECT_EQ(out[2], 0.5f);
  EXPECT_EQ(out[3], 1.0f);
}

TEST(LevelHistory, ATempoChangeBeforeAColumnsFirstSampleTakesEffectAtOnce) {
  LevelHistory levels;
  levels.restart(48000.0);  // the column starts with 960 samples
  Frames frames(100, 0.5f, 0.5f);
  levels.feed(frames.ptr, 0, 100, {100, 1.0f, false});
  PeakEntry out;
  EXPECT_EQ(levels.peaks(&out, 1), 1u);
  EXPECT_DOUBLE_EQ(levels.columnAt(150.0), 1.5);
}

// Pieces of uneven sizes, some crossing several columns and gain-reduction intervals, against
// the columns and intervals worked out plainly: each column's largest |sample| (NaN ignored,
// infinities kept), flagged when a piece with a Repeat voice touched it; each interval's lowest
// gain of the pieces that touched it.
TEST(LevelHistory, PiecesOfAnySizeGiveThePlainColumnsAndIntervals) {
  constexpr std::uint32_t kColumn = 100, kInterval = 960, kTotal = 20000;
  std::vector<float> l(kTotal), r(kTotal);
  for (std::uint32_t i = 0; i < kTotal; ++i) {
    l[i] = 0.9f * std::sin(0.001f * static_cast<float>(i)) * std::sin(0.37f * static_cast<float>(i));
    r[i] = i % 777 == 5 ? std::nanf("") : -0.5f * l[i];
  }
  l[12345] = std::nanf("");
  r[12345] = std::nanf("");
  l[15001] = -INFINITY;
  const std::uint32_t sizes[] = {1, 7, 100, 333, 960, 1024, 4, 2500};
  std::vector<float> peaks(kTotal / kColumn, 0.0f), gains(kTotal / kInterval + 1, 1.0f);
  std::vector<bool> flags(kTotal / kColumn, false);
  LevelHistory levels;
  levels.restart(48000.0);
  const float* ptr[2] = {l.data(), r.data()};
  for (std::uint32_t first = 0, p = 0; first < kTotal; ++p) {
    const std::uint32_t end = std::min(kTotal, first + sizes[p % std::size(sizes)]);
    const LevelHistory::PieceState piece{kColumn, 1.0f - 0.01f * static_cast<float>(p % 50), p % 5 == 0};
    levels.feed(ptr, first, end, piece);
    for (std::uint32_t i = first; i < end; ++i) {
      for (const float x : {l[i], r[i]}) {
        if (!std::isnan(x)) peaks[i / kColumn] = std::max(peaks[i / kColumn], std::fabs(x));
      }
      flags[i / kColumn] = flags[i / kColumn] || piece.repeatActive;
      gains[i / kInterval] = std::min(gains[i / kInterval], piece.gainMinimum);
    }
    first = end;
  }
  std::vector<PeakEntry> out(peaks.size());
  ASSERT_EQ(levels.peaks(out.data(), out.size()), peaks.size());
  for (std::size_t c = 0; c < peaks.size(); ++c) {
    EXPECT_EQ(out[c].level, peaks[c]) << c;
    EXPECT_EQ(out[c].repeatActive != 0, flags[c]) << c;
  }
  std::vector<float> gainOut(kTotal / kInterval);
  ASSERT_EQ(levels.gainReduction(gainOut.data(), gainOut.size()), gainOut.size());
  for (std::size_t k = 0; k < gainOut.size(); ++k) EXPECT_EQ(gainOut[k], gains[k]) << k;
}

TEST(TimeSync, AHostBufferSplitInTwoIsOneEntry) {
  plugin::TimeSync sync;
  sync.restart(48000.0);
  sync.note(1'000'000'000, 0, 64);
  sync.note(1'000'100'000, 64, 64);  // 0.1 ms later, within a quarter of 64 frames (0.33 ms)
  EXPECT_EQ(sync.count(), 1u);
  // One entry: its first sample, moved on by the elapsed time, less the 128 frames in flight.
  EXPECT_DOUBLE_EQ(sync.estimatedSample(1'000'000'000), -128.0);

  sync.note(1'002'000'000, 128, 64);  // a separate buffer
  EXPECT_EQ(sync.count(), 2u);
}

TEST(TimeSync, TheEstimateIsTheMedianOfRecentBlocks) {
  plugin::TimeSync sync;
  sync.restart(1000.0);  // one sample per millisecond
  // Blocks of 10 samples every 10 ms, the third one noted 3 ms late.
  sync.note(0, 0, 10);
  sync.note(10'000'000, 10, 10);
  sync.note(23'000'000, 20, 10);
  // Estimates at 30 ms: 30, 30, 27; frames all 10.
  EXPECT_DOUBLE_EQ(sync.estimatedSample(30'000'000), 20.0);
  // Entries more than 0.5 s older than the newest no longer count.
  sync.note(600'000'000, 600, 10);
  EXPECT_DOUBLE_EQ(sync.estimatedSample(600'000'000), 590.0);
}

TEST(TimeSync, AMergedEntryStopsGrowingAt131072Frames) {
  plugin::TimeSync sync;
  sync.restart(48000.0);
  std::int64_t t = 0;
  for (int i = 0; i < 1024; ++i, t += 1000) sync.note(t, 128u * i, 128);  // 128 x 1024 = 131072
  EXPECT_EQ(sync.count(), 1u);
  sync.note(t, 131072, 128);
  EXPECT_EQ(sync.count(), 2u);
}

TEST(ScopeRings, ReadsAtMost7168FramesOldestFirst) {
  plugin::ScopeRings scope;
  std::vector<float> l(10000), r(10000), ol(10000), orr(10000);
  for (std::size_t i = 0; i < l.size(); ++i) {
    l[i] = static_cast<float>(i);
    r[i] = -static_cast<float>(i);
    ol[i] = static_cast<float>(i) + 0.5f;
    orr[i] = -0.5f;
  }
  const float* in[2] = {l.data(), r.data()};
  const float* out[2] = {ol.data(), orr.data()};
  for (std::uint32_t p = 0; p < 10000; p += 1000) {
    scope.writeInput(in, p, p + 1000);
    scope.writeOutput(out, p, p + 1000);
  }
  std::vector<float> a(20000, 7.0f), b(20000, 7.0f);
  EXPECT_EQ(scope.read(a.data(), b.data(), 10000), 10000u);
  for (std::size_t i = 0; i < 7168; ++i) {
    const float sample = static_cast<float>(10000 - 7168 + i);
    ASSERT_EQ(a[2 * i], sample) << i;
    ASSERT_EQ(a[2 * i + 1], -sample) << i;
    ASSERT_EQ(b[2 * i], sample + 0.5f) << i;
    ASSERT_EQ(b[2 * i + 1], -0.5f) << i;
  }
  EXPECT_EQ(a[2 * 7168], 7.0f);  // nothing written past the frames delivered
}

TEST(ScopeRings, FramesNotYetWrittenAreZero) {
  plugin::ScopeRings scope;
  std::vector<float> ones(100, 1.0f);
  const float* ch[2] = {ones.data(), ones.data()};
  scope.writeInput(ch, 0, 100);
  scope.writeOutput(ch, 0, 100);
  std::vector<float> a(400, 7.0f), b(400, 7.0f);
  EXPECT_EQ(scope.read(a.data(), b.data(), 200), 100u);
  EXPECT_EQ(a[0], 0.0f);
  EXPECT_EQ(b[199], 0.0f);
  EXPECT_EQ(a[200], 1.0f);
  EXPECT_EQ(b[399], 1.0f);
}

// A clock the test sets.
struct TestClock {
  std::int64_t ns = 0;
  plugin::FeedClock clock() {
    return {[](void* c) { return static_cast<TestClock*>(c)->ns; }, this};
  }
};

TEST(VisualFeeds, BeforeAnyBlockThereIsNoHistory) {
  plugin::VisualFeeds feeds;
  plugin::TransportView view;
  EXPECT_EQ(feeds.historyPositionAt(0), -1.0);
  EXPECT_FALSE(feeds.transportAt(0, view));
  EXPECT_EQ(feeds.lfoValueAt(0), 0.0f);
  EXPECT_EQ(feeds.envelopeValueAt(0), 0.0f);
}

// Three columns of 1600 samples rendered in one block noted at t = 1 s.
struct ThreeColumns : ::testing::Test {
  void SetUp() override {
    clock.ns = 1'000'000'000;
    feeds.setClock(clock.clock());
    feeds.restart(48000.0, 0);
    feeds.noteBlock(4800);
    Frames frames(4800, 0.1f, 0.1f);
    feeds.feedPiece(frames.ptr, 0, 4800, {1600, 1.0f, false});
  }
  // Clock time at which a sample is heard: the block's 4800 frames are in flight.
  std::int64_t heardAt(double sample) const { return 1'000'000'000 + std::llround((sample + 4800) / 48000.0 * 1e9); }
  TestClock clock;
  plugin::VisualFeeds feeds;
};

TEST_F(ThreeColumns, HistoryPositionIsTheFractionalColumnHeard) {
  EXPECT_NEAR(feeds.historyPositionAt(heardAt(2400)), 1.5, 1e-6);
  EXPECT_NEAR(feeds.historyPositionAt(heardAt(4800)), 3.0, 1e-6);
  EXPECT_NEAR(feeds.historyPositionAt(heardAt(5600)), 3.5, 1e-6);  // the column in progress
}

// The walk back over the columns stops at the first valid one: a time before the first block
// gives column 0, not a column number wrapped past it.
TEST_F(ThreeColumns, HistoryPositionBeforeTheFirstColumnIsZero) {
  EXPECT_EQ(feeds.historyPositionAt(heardAt(-4800)), 0.0);
  EXPECT_EQ(feeds.historyPositionAt(0), 0.0);
}

TEST_F(ThreeColumns, AfterReactivationTheOldColumnsAreNotWalked) {
  feeds.restart(48000.0, 0);  // the first valid column is now 3
  clock.ns = 5'000'000'000;
  feeds.noteBlock(1600);
  // Sample 800 of the new run lies halfway through column 3, which restarted at sample 0.
  EXPECT_NEAR(feeds.historyPositionAt(5'000'000'000 + 50'000'000), 3.5, 1e-6);
  PeakEntry peaks[3];
  EXPECT_EQ(feeds.peakHistory(peaks, 3), 3u);  // the display keeps its columns
  EXPECT_FLOAT_EQ(peaks[2].level, 0.1f);
}

// Engine history entries 0..9 hand-written, one 320-frame block noted at t = 0 (rate 48 kHz:
// at t the heard sample is t x 48 / 1e6 - 320, the entry that sample / 32).
struct HistoryEntries : ::testing::Test {
  void start(std::uint32_t latency) {
    feeds.setClock(clock.clock());
    feeds.restart(48000.0, latency);
    feeds.noteBlock(320);
    formant::EngineHistory& h = feeds.engineHistory();
    for (int k = 0; k < 10; ++k) {
      h.lfo[k] = 0.1f * k;
      h.envelope[k] = 1.0f - 0.1f * k;
      h.position[k] = 0.25 * k;
      h.offset[k] = k < 6 ? 0.0 : 8.0;
    }
    h.writeCount = 10;
  }
  static std::int64_t at(double sample) { return std::llround((sample + 320) / 48000.0 * 1e9); }
  TestClock clock;
  plugin::VisualFeeds feeds;
};

TEST_F(HistoryEntries, ValuesAreInterpolatedAndClamped) {
  start(0);
  struct Case {
    double sample;
    float lfo, envelope;
  };
  const Case cases[] = {
      {160.0, 0.5f, 0.5f},    // entry 5
      {184.0, 0.575f, 0.425f},  // entry 5.75
      {-320.0, 0.0f, 1.0f},   // before the first entry: the first
      {1e6, 0.9f, 0.1f},      // after the newest: the newest
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(feeds.lfoValueAt(at(c.sample)), c.lfo, 1e-4) << c.sample;
    EXPECT_NEAR(feeds.envelopeValueAt(at(c.sample)), c.envelope, 1e-4) << c.sample;
  }
}

TEST_F(HistoryEntries, LatencyMovesTheHeardEntryBack) {
  start(64);
  EXPECT_NEAR(feeds.lfoValueAt(at(160.0)), 0.3f, 1e-4);
}

TEST_F(HistoryEntries, TheBeatIsInterpolatedOnlyWithinOneRun) {
  start(0);
  feeds.storeTransport(3.0, 90.0, 1.5);
  plugin::TransportView view;
  ASSERT_TRUE(feeds.transportAt(at(3.5 * 32), view));
  EXPECT_DOUBLE_EQ(view.beatPosition, 0.875);
  EXPECT_EQ(view.beatsPerBar, 3.0);
  EXPECT_EQ(view.tempo, 90.0);
  EXPECT_EQ(view.barStart, 1.5);
  EXPECT_EQ(view.positionOffset, 0.0);
  // Entries 5 and 6 have different origins: the beat stays at entry 5's.
  ASSERT_TRUE(feeds.transportAt(at(5.5 * 32), view));
  EXPECT_DOUBLE_EQ(view.beatPosition, 1.25);
}

TEST_F(HistoryEntries, WithoutHistoryTheLastAnswerStays) {
  start(0);
  const float lfo = feeds.lfoValueAt(at(160.0));
  feeds.restart(48000.0, 0);  // no block noted since
  EXPECT_EQ(feeds.lfoValueAt(at(0.0)), lfo);
  plugin::TransportView view;
  EXPECT_FALSE(feeds.transportAt(0, view));
  EXPECT_EQ(feeds.historyPositionAt(0), -1.0);
}

}  // namespace
