// POSIX hooks: the counting aligned operator new, and, in builds without sanitizers (which
// replace malloc themselves), malloc and its relatives and pthread_mutex_lock, each forwarding to
// the C library's own.
#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <new>

#include "support/AudioThreadWatch.h"

void* operator new(std::size_t size, std::align_val_t align) {
  plimbtest::watch::noteAllocation();
  const auto a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#if defined(PLIMB_SANITIZED)

namespace plimbtest {
bool watchesMalloc() { return false; }
bool watchesLocks() { return false; }
}  // namespace plimbtest

#else

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t size) {
  plimbtest::watch::noteAllocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  plimbtest::watch::noteAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  plimbtest::watch::noteAllocation();
  return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
  plimbtest::watch::noteAllocation();
  return __libc_memalign(align, size);
}
void* memalign(std::size_t align, std::size_t size) {
  plimbtest::watch::noteAllocation();
  return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
  plimbtest::watch::noteAllocation();
  void* p = __libc_memalign(align, size);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}

// std::mutex and every other lock of the C++ library come here.
int pthread_mutex_lock(pthread_mutex_t* mutex) {
  // Looked up on first use without a guarded static, whose guard could lock and come back here.
  using Lock = int (*)(pthread_mutex_t*);
  static Lock real = nullptr;
  if (!real) real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  plimbtest::watch::noteLock();
  return real(mutex);
}
}

namespace plimbtest {
bool watchesMalloc() { return true; }
bool watchesLocks() { return true; }
}  // namespace plimbtest

#endif
