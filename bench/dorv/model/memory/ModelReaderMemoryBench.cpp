// The model reader's peak memory over the file's size: a counting operator new keeps live and
// peak bytes while one file is read. Counters:
//   file_bytes          the file's size
//   peak_over_file      the largest number of bytes live during the read, over file_bytes
//   model_over_file     bytes live once the read returns (the Model), over file_bytes
#include "bench/dorv/model/BenchModels.h"

#include "dorv/model/ModelReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Every block carries its size in a header.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::size_t gLive = 0;
std::size_t gPeak = 0;

void* allocate(std::size_t size) {
  auto* base = static_cast<unsigned char*>(std::malloc(size + kHeader));
  if (!base) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(base) = size;
  gLive += size;
  gPeak = std::max(gPeak, gLive);
  return base + kHeader;
}

void release(void* p) {
  if (!p) return;
  auto* base = static_cast<unsigned char*>(p) - kHeader;
  gLive -= *reinterpret_cast<std::size_t*>(base);
  std::free(base);
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace {

void measure(benchmark::State& state, const std::vector<std::uint8_t>& file) {
  std::size_t peak = 0;
  std::size_t kept = 0;
  for (auto _ : state) {
    const std::size_t before = gLive;
    gPeak = before;
    {
      auto model = dorv::parseModel(file);
      if (!model) {
        state.SkipWithError("the model was refused");
        break;
      }
      kept = gLive - before;
    }
    peak = gPeak - before;
  }
  const double size = static_cast<double>(file.size());
  state.counters["file_bytes"] = size;
  state.counters["peak_over_file"] = static_cast<double>(peak) / size;
  state.counters["model_over_file"] = static_cast<double>(kept) / size;
}

void BM_ReadMouthModelMemory(benchmark::State& state) { measure(state, bench_models::mouthFile()); }
BENCHMARK(BM_ReadMouthModelMemory);

void BM_ReadLargeModelMemory(benchmark::State& state) { measure(state, bench_models::largeFile()); }
BENCHMARK(BM_ReadLargeModelMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
