// Fonts: loadFont per font file, and shaping a 30-character label cold (HarfBuzz, every call a new
// run) against warm (a shape-cache hit). Goal: warm at least 10x faster than cold.
#include <benchmark/benchmark.h>

#include <string>

#include "dorv/ui/fonts/FontFiles.h"
#include "dorv/ui/fonts/FontSource.h"

namespace {

using dorv::ui::EmbeddedFont;

void BM_LoadFont(benchmark::State& state) {
  const auto file = dorv::ui::embeddedFontFile(EmbeddedFont(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(dorv::ui::loadFont(file, {}));
  const char* names[] = {"Lexend", "Fredoka", "Unbounded"};
  state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_LoadFont)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

const std::string kLabel = "Feedback 42% - Mix to the left";  // 30 characters

void BM_ShapeLabelCold(benchmark::State& state) {
  std::optional<dorv::ui::Font> font = dorv::ui::loadFont(dorv::ui::embeddedFontFile(EmbeddedFont::Lexend), {});
  auto& source = static_cast<dorv::ui::FontSource&>(*font->source);
  std::vector<dorv::ui::ShapedGlyph> out;
  for (auto _ : state) {
    out.clear();
    source.shapeRuns(kLabel, 0, kLabel.size(), false, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ShapeLabelCold);

void BM_ShapeLabelWarm(benchmark::State& state) {
  std::optional<dorv::ui::Font> font = dorv::ui::loadFont(dorv::ui::embeddedFontFile(EmbeddedFont::Lexend), {});
  std::vector<dorv::ui::ShapedGlyph> out;
  font->source->shape(kLabel, 0, kLabel.size(), false, out);
  for (auto _ : state) {
    out.clear();
    font->source->shape(kLabel, 0, kLabel.size(), false, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ShapeLabelWarm);

}  // namespace
