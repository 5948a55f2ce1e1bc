// Allocations in a steady default frame of the whole editor (a tick, then Editor::paint at the
// window's default size, built-in fonts), counted by this program's own operator new. Goal: 0.
// Counters: allocations_per_frame, and the same for the paint alone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#include "bench/editor/ScriptedCore.h"
#include "dorv/ui/canvas/Canvas.h"
#include "editor/Editor.h"

namespace {

std::uint64_t gAllocations = 0;

void* allocate(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

constexpr std::int64_t kTick = 15'000'000;

void BM_SteadyDefaultFrameAllocations(benchmark::State& state) {
  const bool withTick = state.range(0) != 0;
  benchedit::ScriptedCore core;
  editor::Editor editor(core);
  editor.setPixelRatio(847.0f / 706.0f);
  editor.setViewSize(706, 830);
  dorv::ui::Canvas canvas;
  std::int64_t now = 0;
  for (; now < 1'000'000'000; now += kTick) editor.tick(now);
  for (int warm = 0; warm < 3; ++warm) {
    editor.tick(now += kTick);
    editor.paint(canvas, 706, 830);
  }
  std::uint64_t frames = 0, allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = gAllocations;
    if (withTick) editor.tick(now += kTick);
    editor.paint(canvas, 706, 830);
    allocations += gAllocations - before;
    ++frames;
  }
  state.counters["allocations_per_frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_SteadyDefaultFrameAllocations)->ArgName("tick")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
