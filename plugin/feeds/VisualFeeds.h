// plugin::VisualFeeds: everything the audio thread leaves behind for the editor to draw: the
// level and gain-reduction histories, the engine's LFO, envelope and position history, the
// scope rings, the time-sync ring that says which sample is heard at a clock time, and the
// transport snapshot.
//
// Threads: one writer, the audio thread (noteBlock, writeScopeInput, feedPiece,
// storeTransport); restart() on the main thread while no block is processed (activation);
// the readers on the main thread, without locks. Shared values are atomics, so a reader sees
// each value whole; the interpolated results are for display only.
// Allocation: none; the rings are fixed arrays inside the object.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/EngineHistory.h"
#include "plugin/feeds/FeedClock.h"
#include "plugin/feeds/FeedRecords.h"
#include "plugin/feeds/LevelHistory.h"
#include "plugin/feeds/ScopeRings.h"
#include "plugin/feeds/TimeSync.h"

namespace plugin {

class VisualFeeds {
public:
  // Main thread, before the audio thread runs.
  void setClock(FeedClock clock) { clock_ = clock; }
  // The block the engine writes its history into.
  formant::EngineHistory& engineHistory() { return engineHistory_; }

  // Activation: a new rate and latency; every counter restarts, the stored histories stay.
  void restart(double sampleRate, std::uint32_t latencySamples);

  // ---- Audio thread ----
  // Once per block of frames > 0, before rendering: one clock read.
  void noteBlock(std::uint32_t frames);
  // Before a piece is rendered (input and output may share a buffer).
  void writeScopeInput(const float* const* input, std::uint32_t first, std::uint32_t end);
  // After a piece is rendered: its output into the scope and the level histories.
  void feedPiece(const float* const* output, std::uint32_t first, std::uint32_t end,
                 const LevelHistory::PieceState& piece);
  // End of block: the metre, tempo and bar the editor shows.
  void storeTransport(double beatsPerBar, double tempoBpm, double barStartBeats);
  double sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }

  // ---- Main thread (times are steady-clock nanoseconds) ----
  std::uint64_t peakHistory(PeakEntry* out, std::size_t count) const { return levels_.peaks(out, count); }
  std::uint64_t gainReductionHistory(float* out, std::size_t count) const {
    return levels_.gainReduction(out, count);
  }
  // The fractional column heard at the time; -1 before any block.
  double historyPositionAt(std::int64_t timeNs) const;
  // The engine's values heard at the time, interpolated; without history, the last answer.
  float lfoValueAt(std::int64_t timeNs);
  float envelopeValueAt(std::int64_t timeNs);
  std::uint64_t scopeFrames(float* in, float* out, std::size_t frames) const {
    return scope_.read(in, out, frames);
  }
  bool transportAt(std::int64_t timeNs, TransportView& out) const;

private:
  // Where the sample heard at a time lies in the engine history.
  struct HistoryIndex {
    std::size_t i0, i1;  // entry slots
    double fraction;
  };
  bool historyIndex(std::int64_t timeNs, HistoryIndex& at) const;
  float interpolate(const std::array<std::atomic<float>, formant::EngineHistory::kEntries>& values,
                    std::int64_t timeNs, float& last) const;

  FeedClock clock_;
  LevelHistory levels_;
  TimeSync timeSync_;
  ScopeRings scope_;
  formant::EngineHistory engineHistory_;
  std::atomic<double> sampleRate_{48000.0};
  std::atomic<std::uint32_t> latency_{0};
  std::atomic<double> beatsPerBar_{4.0};
  std::atomic<double> tempoBpm_{120.0};
  std::atomic<double> barStartBeats_{0.0};
  // Main thread: the last answers, kept for when no history exists.
  float lastLfo_ = 0.0f;
  float lastEnvelope_ = 0.0f;
};

}  // namespace plugin
