#include "plugin/feeds/ScopeRings.h"

#include <algorithm>

namespace plugin {

void ScopeRings::write(Ring& left, Ring& right, const float* const* channels, std::uint32_t first,
                       std::uint32_t end) {
  const std::uint64_t w = written_.load(std::memory_order_relaxed);
  for (std::uint32_t i = first; i < end; ++i) {
    const std::size_t at = (w + i - first) % kFrames;
    left[at].store(channels[0][i], std::memory_order_relaxed);
    right[at].store(channels[1][i], std::memory_order_relaxed);
  }
}

void ScopeRings::writeInput(const float* const* channels, std::uint32_t first, std::uint32_t end) {
  write(inLeft_, inRight_, channels, first, end);
}

void ScopeRings::writeOutput(const float* const* channels, std::uint32_t first, std::uint32_t end) {
  write(outLeft_, outRight_, channels, first, end);
  written_.store(written_.load(std::memory_order_relaxed) + (end - first), std::memory_order_release);
}

std::uint64_t ScopeRings::read(float* in, float* out, std::size_t frames) const {
  const std::uint64_t w = written_.load(std::memory_order_acquire);
  const std::size_t m = std::min<std::size_t>(frames, kMaxRead);
  for (std::size_t i = 0; i < m; ++i) {
    float* a = in + 2 * i;
    float* b = out + 2 * i;
    if (m - i > w) {
      a[0] = a[1] = b[0] = b[1] = 0.0f;
      continue;
    }
    const std::size_t at = (w + i - m) % kFrames;
    a[0] = inLeft_[at].load(std::memory_order_relaxed);
    a[1] = inRight_[at].load(std::memory_order_relaxed);
    b[0] = outLeft_[at].load(std::memory_order_relaxed);
    b[1] = outRight_[at].load(std::memory_order_relaxed);
  }
  // A piece written meanwhile may have overwritten the oldest frames copied: blank those.
  const std::uint64_t w2 = written_.load(std::memory_order_acquire);
  if (w2 + kMaxPiece > kFrames) {
    const std::uint64_t oldestSafe = w2 - kMaxRead;
    for (std::size_t i = 0; i < m; ++i) {
      if (m - i > w) continue;  // already zero
      if (w + i - m >= oldestSafe) break;
      in[2 * i] = in[2 * i + 1] = out[2 * i] = out[2 * i + 1] = 0.0f;
    }
  }
  return w;
}

}  // namespace plugin
