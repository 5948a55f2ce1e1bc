// The controls context's work in one editor frame: a layout pass over about 300 controls (some in
// nested scroll views), twenty pointer moves with hit tests and one caret placement in a
// 100-letter field. Goal: at most 50 us on one core, allocating nothing once warm.
#include <benchmark/benchmark.h>

#include "dorv/ui/controls/Context.h"
#include "dorv/ui/fonts/FontFiles.h"
#include "tests/dorv/ui/controls/ControlsFrame.h"

namespace {

using namespace dorv::ui;

void runFrames(benchmark::State& state, Font font) {
  test::ControlsFrame frame(std::move(font));
  Context context;
  frame.frame(context);  // warm: lists, layout scratch and shaping cache
  for (auto _ : state) {
    frame.frame(context);
    benchmark::DoNotOptimize(context.revision);
  }
  state.counters["controls"] = double(frame.size());
}

// Advances from a metric table.
void BM_ControlsFrameFixedFont(benchmark::State& state) { runFrames(state, test::fixedFont()); }
BENCHMARK(BM_ControlsFrameFixedFont);

// The editor's font: the field's text is shaped (from the shaping cache once warm).
void BM_ControlsFrameLexend(benchmark::State& state) {
  std::optional<Font> font = loadFont(embeddedFontFile(EmbeddedFont::Lexend), {});
  if (!font) {
    state.SkipWithError("Lexend did not load");
    return;
  }
  runFrames(state, *font);
}
BENCHMARK(BM_ControlsFrameLexend);

// The layout pass alone.
void BM_ControlsLayoutPass(benchmark::State& state) {
  test::ControlsFrame frame(test::fixedFont());
  Context context;
  frame.layout(context);
  for (auto _ : state) {
    frame.layout(context);
    benchmark::DoNotOptimize(context.placed().data());
  }
}
BENCHMARK(BM_ControlsLayoutPass);

}  // namespace
