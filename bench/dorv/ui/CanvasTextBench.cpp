// Canvas text with warm caches: measuring and drawing 150 editor-like labels in Lexend (µs per
// label, ns per glyph), the editor-like frame with about 2,000 of its shapes as glyph quads
// (goal: at most 1.5 ms on one core), and the ellipsis search on a 200-character label (µs, and
// layouts per search).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/text/CanvasText.h"
#include "bench/dorv/ui/EditorLabels.h"

namespace {

using namespace dorv::ui;
using namespace bench::labels;

void perLabel(benchmark::State& state, std::size_t glyphs) {
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["per_label"] =
      benchmark::Counter(kLabels * iterations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["per_glyph"] = benchmark::Counter(static_cast<double>(glyphs) * iterations,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::size_t glyphCount() {
  std::size_t n = 0;
  TextLine line;
  for (const std::string& label : labels()) {
    layoutText(label, lexend(), labelStyle(), line);
    n += line.glyphs.size();
  }
  return n;
}

void BM_MeasureLabels(benchmark::State& state) {
  const TextStyle style = labelStyle();
  float sum = 0.0f;
  for (const std::string& label : labels()) sum += measureText(label, lexend(), style);  // warm
  for (auto _ : state) {
    for (const std::string& label : labels()) sum += measureText(label, lexend(), style);
    benchmark::DoNotOptimize(sum);
  }
  perLabel(state, glyphCount());
}
BENCHMARK(BM_MeasureLabels);

void BM_DrawLabels(benchmark::State& state) {
  const TextStyle style = labelStyle();
  Canvas canvas;
  const auto frame = [&] {
    canvas.begin(1200.0f, 1600.0f);
    for (int i = 0; i < kLabels; ++i) {
      const Rect rect{static_cast<float>(i % 4) * 300.0f, static_cast<float>(i / 4) * 20.0f, 290.0f, 18.0f};
      canvas.drawText(rect, labels()[static_cast<std::size_t>(i)], lexend(), style);
    }
  };
  frame();
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(canvas.shapes().data());
    benchmark::ClobberMemory();
  }
  perLabel(state, glyphCount());
  state.counters["quads"] = static_cast<double>(canvas.shapes().size());
}
BENCHMARK(BM_DrawLabels);

void BM_EditorLikeFrameWithText(benchmark::State& state) {
  const auto frame = std::make_unique<canvasframe::EditorLikeFrame>();
  const PanelLabels text;
  Canvas canvas;
  frame->draw(canvas, &text);
  std::size_t glyphQuads = 0;
  for (const Shape& s : canvas.shapes()) glyphQuads += s.placement.z == static_cast<float>(Shape::kAtlasQuad) && s.texture.y == 2.0f;
  for (auto _ : state) {
    frame->draw(canvas, &text);
    canvas.refreshGlyphs();
    benchmark::DoNotOptimize(canvas.shapes().data());
    benchmark::ClobberMemory();
  }
  state.counters["shapes"] = static_cast<double>(canvas.shapes().size());
  state.counters["glyph_quads"] = static_cast<double>(glyphQuads);
}
BENCHMARK(BM_EditorLikeFrameWithText)->Unit(benchmark::kMicrosecond);

// A 200-character label cut to 150 pixels; range 0: Lexend, shaped; 1: Lexend's metric table
// alone (no glyph source), where the estimate applies.
void BM_EllipsisSearch(benchmark::State& state) {
  Font font = lexend();
  if (state.range(0) == 1) font.source.reset();
  std::string label;
  while (label.size() < 200) label += labels()[label.size() % kLabels] + " ";
  label.resize(200);
  const TextStyle style = labelStyle();
  Canvas canvas;
  canvas.begin(400.0f, 100.0f);
  canvas.drawText({0.0f, 0.0f, 150.0f, 18.0f}, label, font, style);
  const std::uint64_t before = textLayoutCount();
  for (auto _ : state) {
    canvas.begin(400.0f, 100.0f);
    canvas.drawText({0.0f, 0.0f, 150.0f, 18.0f}, label, font, style);
    benchmark::DoNotOptimize(canvas.shapes().data());
  }
  // Minus the line and the three full stops: the candidates laid out per search.
  state.counters["candidate_layouts"] =
      static_cast<double>(textLayoutCount() - before) / static_cast<double>(state.iterations()) - 2.0;
  state.SetLabel(state.range(0) == 1 ? "metric table" : "shaped");
}
BENCHMARK(BM_EllipsisSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
