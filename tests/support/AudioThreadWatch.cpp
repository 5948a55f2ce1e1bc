#include "support/AudioThreadWatch.h"

#include <cstdlib>
#include <new>

namespace plimbtest {
namespace {

// Thread-local, so other threads (the test runner's own) never count, and constant-initialised,
// so reading them inside malloc needs no allocation.
thread_local bool tWatching = false;
thread_local AudioThreadCounts tCounts;

}  // namespace

AudioThreadWatch::AudioThreadWatch() {
  tCounts = {};
  tWatching = true;
}

AudioThreadWatch::~AudioThreadWatch() { tWatching = false; }

AudioThreadCounts AudioThreadWatch::counts() const { return tCounts; }

namespace watch {
void noteAllocation() {
  if (tWatching) ++tCounts.allocations;
}
void noteLock() {
  if (tWatching) ++tCounts.locks;
}
}  // namespace watch

}  // namespace plimbtest

namespace {

void* allocate(std::size_t size) {
  plimbtest::watch::noteAllocation();
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

// The aligned forms live in the platform files: Windows pairs _aligned_malloc with _aligned_free.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  plimbtest::watch::noteAllocation();
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  plimbtest::watch::noteAllocation();
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
