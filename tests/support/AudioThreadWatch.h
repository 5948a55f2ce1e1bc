// Counts what the audio thread must never do while a test holds a watch open: allocate (global
// operator new everywhere; malloc, calloc, realloc and the aligned forms too on POSIX builds
// without sanitizers, which own malloc themselves) and take a mutex (POSIX only). Counts only the
// thread that opened the watch.
#pragma once

#include <cstdint>

namespace plimbtest {

struct AudioThreadCounts {
  std::uint64_t allocations = 0;
  std::uint64_t locks = 0;
};

class AudioThreadWatch {
public:
  AudioThreadWatch();
  ~AudioThreadWatch();
  AudioThreadWatch(const AudioThreadWatch&) = delete;
  AudioThreadWatch& operator=(const AudioThreadWatch&) = delete;

  AudioThreadCounts counts() const;
};

// Whether this build counts malloc calls and mutex locks besides operator new.
bool watchesMalloc();
bool watchesLocks();

namespace watch {
// Called by the replaced functions.
void noteAllocation();
void noteLock();
}  // namespace watch

}  // namespace plimbtest
