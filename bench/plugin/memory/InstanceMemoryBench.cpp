// The memory one instance holds: the plug-in object itself (created with 128-byte alignment),
// what its constructor allocates, and what activation sizes for the rate (engine buffers, feeds).
// A counting operator new keeps live bytes; counters per rate:
//   object_bytes     sizeof the plug-in object (the engine and the event ring live inside it)
//   created_bytes    live after create_plugin and init (the object included)
//   active_bytes     live after activate: the whole instance
//   largest_1..4     the four largest single allocations that create and activate made
// The benchmark's time is that of one create, activate and destroy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

#include "bench/plugin/BenchInstance.h"

namespace {

// Every block carries its size in a header of kHeader bytes (or the alignment, when larger).
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t gLive = 0;
bool gTrackLargest = false;
std::array<std::size_t, 4> gLargest{};

void note(std::size_t size) {
  gLive += size;
  if (!gTrackLargest) return;
  auto smallest = std::min_element(gLargest.begin(), gLargest.end());
  if (size > *smallest) *smallest = size;
}

void* allocate(std::size_t size, std::size_t align) {
  const std::size_t header = std::max(kHeader, align);
  const std::size_t total = (size + header + align - 1) / align * align;
  auto* base = static_cast<unsigned char*>(std::aligned_alloc(align, total));
  if (!base) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(base + header - sizeof(std::size_t)) = size;
  note(size);
  return base + header;
}

void release(void* p, std::size_t align) {
  if (!p) return;
  const std::size_t header = std::max(kHeader, align);
  auto* base = static_cast<unsigned char*>(p) - header;
  gLive -= *reinterpret_cast<std::size_t*>(base + header - sizeof(std::size_t));
  std::free(base);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size, kHeader); }
void* operator new[](std::size_t size) { return allocate(size, kHeader); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { release(p, kHeader); }
void operator delete[](void* p) noexcept { release(p, kHeader); }
void operator delete(void* p, std::size_t) noexcept { release(p, kHeader); }
void operator delete[](void* p, std::size_t) noexcept { release(p, kHeader); }
void operator delete(void* p, std::align_val_t a) noexcept { release(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::align_val_t a) noexcept { release(p, static_cast<std::size_t>(a)); }
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { release(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept { release(p, static_cast<std::size_t>(a)); }

namespace {

// range(0): the sample rate in Hz.
void BM_InstanceMemory(benchmark::State& state) {
  const double rate = static_cast<double>(state.range(0));
  std::size_t created = 0, active = 0;
  for (auto _ : state) {
    const std::size_t before = gLive;
    gLargest = {};
    gTrackLargest = true;
    {
      benchplugin::Instance instance;
      created = gLive - before;
      instance.activate(rate, 4096);
      active = gLive - before;
      gTrackLargest = false;
    }
    if (gLive != before) state.SkipWithError("an instance left memory behind");
  }
  std::sort(gLargest.rbegin(), gLargest.rend());
  state.counters["object_bytes"] = static_cast<double>(sizeof(plugin::Plugin));
  state.counters["created_bytes"] = static_cast<double>(created);
  state.counters["active_bytes"] = static_cast<double>(active);
  for (std::size_t i = 0; i < gLargest.size(); ++i)
    state.counters["largest_" + std::to_string(i + 1)] = static_cast<double>(gLargest[i]);
}
BENCHMARK(BM_InstanceMemory)->ArgName("rate")->Arg(48000)->Arg(192000)->Unit(benchmark::kMillisecond);

}  // namespace
