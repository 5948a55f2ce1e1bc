// plugin::LevelHistory: the scrolling level display's columns and the gain-reduction meter's
// intervals. A column is one sixtieth of a bar of output; its entry is the largest absolute
// sample of either channel, negative when a Repeat voice played in it. A gain-reduction entry
// is the lowest limiter gain over 20 ms.
//
// Threads: restart() while no block is processed (activation); feed() on the audio thread
// (single writer); the readers on any thread, lock-free, tolerating stale entries.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "plugin/feeds/FeedRecords.h"

namespace plugin {

// Samples per column at a metre and tempo: beats per bar x rate / tempo (a sixtieth of a bar),
// rounded and limited to 16 .. 1,000,000,000.
std::uint32_t columnLength(double beatsPerBar, double tempoBpm, double sampleRate);

class LevelHistory {
public:
  static constexpr std::uint32_t kEntries = 256;
  static constexpr std::uint32_t kBounds = 257;  // one more: the column in progress keeps its bounds

  // What the engine reports for one rendered piece.
  struct PieceState {
    std::uint32_t columnLength;  // for a column that starts now
    float gainMinimum;           // lowest gain over the piece
    bool repeatActive;           // a Repeat voice sounds now
  };

  // Restarts the columns at sample 0 with the last column length (960 before any piece) and
  // marks the current column count as the first valid one; the stored entries stay, so the
  // display does not blank.
  void restart(double sampleRate);

  // The output frames [first, end) of one rendered piece.
  void feed(const float* const* output, std::uint32_t first, std::uint32_t end, const PieceState& piece);

  // out[i] is column c - n + i, where c is the returned count of completed columns; columns
  // not kept or not yet completed read {0, 0}.
  std::uint64_t peaks(PeakEntry* out, std::size_t n) const;
  // Same for the gain-reduction entries; missing ones read 1.
  std::uint64_t gainReduction(float* out, std::size_t n) const;
  // The fractional column in which the sample lies, from the columns since the last restart;
  // never below 0.
  double columnAt(double sample) const;

private:
  void startColumn(std::uint64_t column, std::uint32_t length);

  std::array<std::atomic<float>, kEntries> peaks_{};
  std::array<std::atomic<float>, kEntries> gains_{};
  std::array<std::atomic<std::uint64_t>, kBounds> starts_{};
  std::array<std::atomic<std::uint64_t>, kBounds> ends_{};
  std::atomic<std::uint64_t> columns_{0};
  std::atomic<std::uint64_t> firstValid_{0};
  std::atomic<std::uint64_t> gainCount_{0};

  // Audio thread only (and restart).
  std::uint64_t sample_ = 0;
  std::uint64_t columnStart_ = 0;
  std::uint64_t columnEnd_ = 960;
  std::uint32_t columnLength_ = 960;
  float columnPeak_ = 0.0f;
  bool columnRepeat_ = false;
  std::uint32_t gainInterval_ = 960;
  std::uint32_t gainCounter_ = 0;
  float gainMinimum_ = 1.0f;
};

}  // namespace plugin
