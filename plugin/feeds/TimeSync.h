// plugin::TimeSync: maps a steady-clock time to the sample being heard then. A host renders
// blocks ahead of their playback, so each block's clock time and first sample are noted; the
// sample heard at a time is the median of the estimates of the recent blocks, less the median
// block length.
//
// Threads: note() on the audio thread (single writer); estimatedSample() and count() on any
// thread, lock-free, tolerating a stale or half-updated entry. restart() while no block is
// processed (activation).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace plugin {

class TimeSync {
public:
  static constexpr std::uint32_t kEntries = 64;
  static constexpr std::uint32_t kMaxMergedFrames = 131072;  // a merged entry stays below ~3 s at 48 kHz
  static constexpr std::uint32_t kMaxEstimates = 31;
  static constexpr std::int64_t kMaxAgeNs = 500'000'000;     // entries older than the newest by more are skipped

  // Empties the ring for a new rate.
  void restart(double sampleRate);

  // A block of frames (> 0) starts at the given time with the given sample counter. A block
  // that follows the last one within a quarter of that one's duration is one host buffer split
  // in two, and joins its entry.
  void note(std::int64_t nowNs, std::uint64_t sampleCounter, std::uint32_t frames);

  std::uint64_t count() const { return count_.load(std::memory_order_acquire); }
  // The sample heard at the time (fractional, may lie before 0); 0 while the ring is empty.
  double estimatedSample(std::int64_t timeNs) const;

private:
  struct Entry {
    std::atomic<std::int64_t> timeNs{0};
    std::atomic<std::uint64_t> sample{0};
    std::atomic<std::uint32_t> frames{0};
  };
  std::array<Entry, kEntries> entries_;
  std::atomic<std::uint64_t> count_{0};
  std::atomic<double> sampleRate_{48000.0};
  // Audio thread only (and restart).
  std::int64_t lastBlockNs_ = 0;
  std::uint32_t lastBlockFrames_ = 0;
};

}  // namespace plugin
