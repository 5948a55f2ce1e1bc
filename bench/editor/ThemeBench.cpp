// Switching the theme from the header menu: the base text and an overlay read, and the layout
// derived, on an editor open on a plug-in instance. Goal: at most 1 ms.
#include <benchmark/benchmark.h>

#include "bench/plugin/BenchInstance.h"
#include "editor/theme/BuiltinThemes.h"
#include "editor/Editor.h"
#include "editor/theme/Theme.h"

namespace {

void BM_EditorSetTheme(benchmark::State& state) {
  benchplugin::Instance instance;
  editor::Editor editor(*instance.plugin);
  // Eclipse and Umbra both have an overlay: every switch reads two texts.
  int theme = 4;
  for (auto _ : state) {
    theme = theme == 4 ? 5 : 4;
    editor.setTheme(theme);
    benchmark::DoNotOptimize(editor::kCard);
  }
  editor::applyTheme(0);
}
BENCHMARK(BM_EditorSetTheme)->Unit(benchmark::kMicrosecond);

void BM_ReadBaseTheme(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(editor::readTheme(editor::baseThemeText()));
}
BENCHMARK(BM_ReadBaseTheme)->Unit(benchmark::kMicrosecond);

}  // namespace
