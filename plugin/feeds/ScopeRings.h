// plugin::ScopeRings: the last 8192 input and output frames of each channel, for the editor's
// scope. The audio thread copies each piece's input before rendering (input and output may be
// one buffer) and its output after; the editor copies up to 7168 frames out without a lock.
//
// Threads: writeInput/writeOutput on the audio thread (single writer), pieces of at most
// kMaxPiece frames; read on any thread. A reader blanks the frames a concurrent piece may have
// overwritten while it copied.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace plugin {

class ScopeRings {
public:
  static constexpr std::uint32_t kFrames = 8192;
  static constexpr std::uint32_t kMaxPiece = 1024;
  static constexpr std::uint32_t kMaxRead = kFrames - kMaxPiece;  // 7168: safe from the piece being written

  // Frames [first, end) of two channels, at the positions after the write counter.
  void writeInput(const float* const* channels, std::uint32_t first, std::uint32_t end);
  // Same frames of the output; then the write counter moves past them.
  void writeOutput(const float* const* channels, std::uint32_t first, std::uint32_t end);

  // Up to min(frames, kMaxRead) stereo frames each, interleaved left, right, the newest last;
  // frames not yet written are zero. Returns the write counter at entry.
  std::uint64_t read(float* in, float* out, std::size_t frames) const;

private:
  using Ring = std::array<std::atomic<float>, kFrames>;
  void write(Ring& left, Ring& right, const float* const* channels, std::uint32_t first, std::uint32_t end);

  Ring inLeft_{}, inRight_{}, outLeft_{}, outRight_{};
  std::atomic<std::uint64_t> written_{0};
};

}  // namespace plugin
