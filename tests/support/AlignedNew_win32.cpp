// The counting aligned operator new for Windows, where aligned blocks need _aligned_free.
#include <malloc.h>

#include <new>

#include "support/AudioThreadWatch.h"

void* operator new(std::size_t size, std::align_val_t align) {
  plimbtest::watch::noteAllocation();
  if (void* p = _aligned_malloc(size == 0 ? 1 : size, static_cast<std::size_t>(align))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { _aligned_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { _aligned_free(p); }

namespace plimbtest {
bool watchesMalloc() { return false; }
bool watchesLocks() { return false; }
}  // namespace plimbtest
