#include "plugin/feeds/LevelHistory.h"

#include <algorithm>
#include <cmath>

#include <xmmintrin.h>

namespace plugin {
namespace {

// The largest of |left| and |right| over n frames, a NaN counting as 0 (as fmax ignores it); 0
// for none. Every value is +0 or above, so the order of taking maxima changes nothing.
float largestPeak(const float* left, const float* right, std::uint32_t n) {
  const __m128 sign = _mm_set1_ps(-0.0f);
  __m128 largest = _mm_setzero_ps();
  std::uint32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 l = _mm_loadu_ps(left + i);
    const __m128 r = _mm_loadu_ps(right + i);
    // |x| where x is a number, else 0.
    const __m128 a = _mm_and_ps(_mm_cmpord_ps(l, l), _mm_andnot_ps(sign, l));
    const __m128 b = _mm_and_ps(_mm_cmpord_ps(r, r), _mm_andnot_ps(sign, r));
    largest = _mm_max_ps(largest, _mm_max_ps(a, b));
  }
  float lanes[4];
  _mm_storeu_ps(lanes, largest);
  float peak = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
  for (; i < n; ++i) peak = std::fmax(peak, std::fmax(std::fabs(left[i]), std::fabs(right[i])));
  return peak;
}

}  // namespace

std::uint32_t columnLength(double beatsPerBar, double tempoBpm, double sampleRate) {
  const double length = std::round(beatsPerBar * sampleRate / tempoBpm);
  if (!(length >= 16.0)) return 16;  // NaN too
  return static_cast<std::uint32_t>(std::min(length, 1e9));
}

void LevelHistory::startColumn(std::uint64_t column, std::uint32_t length) {
  columnStart_ = sample_;
  columnEnd_ = sample_ + length;
  starts_[column % kBounds].store(columnStart_, std::memory_order_relaxed);
  ends_[column % kBounds].store(columnEnd_, std::memory_order_relaxed);
}

void LevelHistory::restart(double sampleRate) {
  const std::uint64_t columns = columns_.load(std::memory_order_relaxed);
  sample_ = 0;
  startColumn(columns, columnLength_);
  firstValid_.store(columns, std::memory_order_release);
  columnPeak_ = 0.0f;
  columnRepeat_ = false;
  // 20 ms per gain-reduction entry.
  gainInterval_ = static_cast<std::uint32_t>(std::max(1.0, std::round(sampleRate * 0.02)));
  gainCounter_ = 0;
  gainMinimum_ = 1.0f;
}

void LevelHistory::feed(const float* const* output, std::uint32_t first, std::uint32_t end,
                        const PieceState& piece) {
  std::uint64_t columns = columns_.load(std::memory_order_relaxed);
  columnLength_ = piece.columnLength;
  // No sample of the column counted yet: a tempo change takes effect at once.
  if (sample_ == columnStart_) startColumn(columns, piece.columnLength);
  if (end > first) {
    columnRepeat_ = columnRepeat_ || piece.repeatActive;
    gainMinimum_ = std::min(gainMinimum_, piece.gainMinimum);
  }
  for (std::uint32_t i = first; i < end;) {
    // The frames up to the next column or gain-reduction boundary, or the piece's end.
    const auto run = static_cast<std::uint32_t>(
        std::min<std::uint64_t>({end - i, columnEnd_ - sample_, gainInterval_ - gainCounter_}));
    columnPeak_ = std::fmax(columnPeak_, largestPeak(output[0] + i, output[1] + i, run));
    i += run;
    sample_ += run;
    gainCounter_ += run;
    const bool more = i < end;
    if (sample_ == columnEnd_) {
      const float stored = columnRepeat_ ? -columnPeak_ : columnPeak_;
      peaks_[columns % kEntries].store(stored, std::memory_order_relaxed);
      startColumn(columns + 1, piece.columnLength);
      columns_.store(++columns, std::memory_order_release);
      columnPeak_ = 0.0f;
      columnRepeat_ = more && piece.repeatActive;
    }
    if (gainCounter_ == gainInterval_) {
      const std::uint64_t count = gainCount_.load(std::memory_order_relaxed);
      gains_[count % kEntries].store(gainMinimum_, std::memory_order_relaxed);
      gainCount_.store(count + 1, std::memory_order_release);
      gainCounter_ = 0;
      gainMinimum_ = more ? piece.gainMinimum : 1.0f;
    }
  }
}

std::uint64_t LevelHistory::peaks(PeakEntry* out, std::size_t n) const {
  const std::uint64_t c = columns_.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t age = n - i;  // 1 for the newest column
    if (age > c || age >= kEntries) {
      out[i] = {};
      continue;
    }
    const float v = peaks_[(c - age) % kEntries].load(std::memory_order_relaxed);
    out[i] = {std::fabs(v), static_cast<std::uint8_t>(std::signbit(v) ? 1 : 0)};
  }
  return c;
}

std::uint64_t LevelHistory::gainReduction(float* out, std::size_t n) const {
  const std::uint64_t c = gainCount_.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t age = n - i;
    out[i] = age > c || age >= kEntries ? 1.0f : gains_[(c - age) % kEntries].load(std::memory_order_relaxed);
  }
  return c;
}

double LevelHistory::columnAt(double sample) const {
  // Signed column numbers: the walk back stops at the first valid column instead of wrapping
  // past column 0 into slots that hold other columns' bounds.
  const auto columns = static_cast<std::int64_t>(columns_.load(std::memory_order_acquire));
  const auto firstValid = static_cast<std::int64_t>(firstValid_.load(std::memory_order_acquire));
  double e = static_cast<double>(firstValid);
  for (std::int64_t k = 0; k < static_cast<std::int64_t>(kEntries); ++k) {
    const std::int64_t d = columns - k;
    if (d < firstValid) break;
    const std::size_t slot = static_cast<std::size_t>(d) % kBounds;
    const auto start = static_cast<double>(starts_[slot].load(std::memory_order_relaxed));
    const auto end = static_cast<double>(ends_[slot].load(std::memory_order_relaxed));
    if (end > start) {
      e = static_cast<double>(d) + (sample - start) / (end - start);
      if (start <= sample) break;
    }
  }
  return std::max(e, 0.0);
}

}  // namespace plugin
