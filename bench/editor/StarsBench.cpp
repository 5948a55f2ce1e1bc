// The background stars: one tile's stars with the grid search and with the full-scan reference
// (goal: grid at most 3 ms at 2750 stars), a tile of the base theme's density (0.5 ms), the eight
// densest tiles after a layout change (25 ms), and the base theme's main field (1 ms).
#include <benchmark/benchmark.h>

#include "editor/display/Stars.h"

namespace {

// Where a layout leaves no free space: tiles then hold the most stars, 2750.
editor::StarAvoidRects coveringStarRects(float shift) {
  editor::StarAvoidRects rects;
  rects.fill({shift, 0, 706, 830});
  return rects;
}

void BM_TileStarsGrid(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state)
    benchmark::DoNotOptimize(editor::tileStarsFor(1, 0, n, editor::StarSearch::Grid));
}
BENCHMARK(BM_TileStarsGrid)->Arg(2750)->Arg(550)->Unit(benchmark::kMillisecond);

void BM_TileStarsFullScan(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(editor::tileStarsFor(1, 0, n, editor::StarSearch::FullScan));
  }
}
BENCHMARK(BM_TileStarsFullScan)->Arg(2750)->Arg(550)->Unit(benchmark::kMillisecond);

void BM_BaseThemeTile(benchmark::State& state) {
  const editor::StarAvoidRects avoid = editor::starAvoidRects(nullptr, nullptr);
  const int n = editor::tileStarCount(editor::starField(avoid).freeShare);
  state.counters["stars"] = n;
  for (auto _ : state) benchmark::DoNotOptimize(editor::tileStarsFor(-1, 0, n));
}
BENCHMARK(BM_BaseThemeTile)->Unit(benchmark::kMillisecond);

void BM_EightDensestTilesAfterALayoutChange(benchmark::State& state) {
  float shift = 0;
  for (auto _ : state) {
    shift = shift == 0 ? 1.0f : 0.0f;  // a new layout: the tile cache starts empty
    editor::backgroundStars(coveringStarRects(shift));
    for (int tx = -4; tx <= 4; ++tx) {
      if (tx != 0) benchmark::DoNotOptimize(editor::tileStars(tx, 0).data());
    }
  }
}
BENCHMARK(BM_EightDensestTilesAfterALayoutChange)->Unit(benchmark::kMillisecond);

void BM_BaseThemeStarField(benchmark::State& state) {
  const editor::StarAvoidRects avoid = editor::starAvoidRects(nullptr, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(editor::starField(avoid));
}
BENCHMARK(BM_BaseThemeStarField)->Unit(benchmark::kMicrosecond);

}  // namespace
