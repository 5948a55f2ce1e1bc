#include "plugin/feeds/TimeSync.h"

#include <algorithm>

namespace plugin {

void TimeSync::restart(double sampleRate) {
  sampleRate_.store(sampleRate, std::memory_order_relaxed);
  count_.store(0, std::memory_order_release);
  lastBlockNs_ = 0;
  lastBlockFrames_ = 0;
}

void TimeSync::note(std::int64_t nowNs, std::uint64_t sampleCounter, std::uint32_t frames) {
  const std::uint64_t count = count_.load(std::memory_order_relaxed);
  const double rate = sampleRate_.load(std::memory_order_relaxed);
  // A quarter of the last block's duration, in whole nanoseconds.
  const auto quarterNs = static_cast<std::int64_t>(lastBlockFrames_ * 250'000'000.0 / rate);
  const bool merge = count > 0 && lastBlockFrames_ > 0 && nowNs - lastBlockNs_ < quarterNs;
  lastBlockNs_ = nowNs;
  lastBlockFrames_ = frames;

  if (merge) {
    Entry& newest = entries_[(count - 1) % kEntries];
    const std::uint32_t merged = newest.frames.load(std::memory_order_relaxed);
    if (std::uint64_t{merged} + frames <= kMaxMergedFrames) {
      newest.frames.store(merged + frames, std::memory_order_relaxed);
      return;
    }
  }
  Entry& e = entries_[count % kEntries];
  e.timeNs.store(nowNs, std::memory_order_relaxed);
  e.sample.store(sampleCounter, std::memory_order_relaxed);
  e.frames.store(frames, std::memory_order_relaxed);
  count_.store(count + 1, std::memory_order_release);
}

double TimeSync::estimatedSample(std::int64_t timeNs) const {
  const std::uint64_t count = count_.load(std::memory_order_acquire);
  if (count == 0) return 0.0;
  const double rate = sampleRate_.load(std::memory_order_relaxed);
  std::array<double, kMaxEstimates> estimates;
  std::array<double, kMaxEstimates> frames;
  const std::uint64_t n = std::min<std::uint64_t>(count, kMaxEstimates);
  const std::int64_t newestNs = entries_[(count - 1) % kEntries].timeNs.load(std::memory_order_relaxed);
  std::size_t k = 0;
  for (std::uint64_t j = 0; j < n; ++j) {
    const Entry& e = entries_[(count - 1 - j) % kEntries];
    const std::int64_t at = e.timeNs.load(std::memory_order_relaxed);
    if (newestNs - at > kMaxAgeNs) break;
    estimates[k] = static_cast<double>(e.sample.load(std::memory_order_relaxed)) +
                   static_cast<double>(timeNs - at) * 1e-9 * rate;
    frames[k] = e.frames.load(std::memory_order_relaxed);
    ++k;
  }
  // The median of k values: the element at k / 2 once sorted.
  const auto middle = static_cast<std::ptrdiff_t>(k / 2);
  std::nth_element(estimates.begin(), estimates.begin() + middle, estimates.begin() + k);
  std::nth_element(frames.begin(), frames.begin() + middle, frames.begin() + k);
  return estimates[k / 2] - frames[k / 2];
}

}  // namespace plugin
