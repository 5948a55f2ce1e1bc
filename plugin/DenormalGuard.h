// Flush-to-zero and denormals-are-zero for the audio thread, the caller's floating-point state
// restored when the guard goes. One guard at the top of process.
#pragma once

#include <xmmintrin.h>

namespace plugin {

class DenormalGuard {
public:
  // MXCSR bit 15 flushes denormal results to zero, bit 6 reads denormal inputs as zero.
  static constexpr unsigned kFlushBits = 0x8040;

  DenormalGuard() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlushBits); }
  ~DenormalGuard() { _mm_setcsr(saved_); }
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
  unsigned saved_;
};

}  // namespace plugin
