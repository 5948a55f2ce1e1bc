// The display's dot-matrix geometry rebuilt for a new rectangle (goal: at most 0.2 ms).
#include <benchmark/benchmark.h>

#include "editor/display/LedFace.h"

namespace {

void BM_LedFaceGeometryRebuild(benchmark::State& state) {
  // The base theme's display, alternating with a rectangle one pixel wider: every call rebuilds.
  const dorv::ui::Rect rects[2] = {{30, 66, 646, 100}, {30, 66, 647, 100}};
  int which = 0;
  for (auto _ : state) {
    which ^= 1;
    benchmark::DoNotOptimize(editor::ledFaceGeometry(rects[which]).dots.data());
  }
}
BENCHMARK(BM_LedFaceGeometryRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
