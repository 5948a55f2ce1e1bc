// The glyph rasteriser in glyphs per second over each font's printable ASCII, at the editor's size
// 40 with range 6 and at the largest size 160, placing into a fresh atlas each round. Goal: at
// least 2,000 glyphs/s at size 40 on one core.
#include <benchmark/benchmark.h>
#include <hb.h>

#include "dorv/ui/fonts/FontFiles.h"
#include "dorv/ui/fonts/FontSource.h"

namespace {

using dorv::ui::EmbeddedFont;

const char* familyName(int which) {
  const char* names[] = {"Lexend", "Fredoka", "Unbounded"};
  return names[which];
}

void BM_RasteriseGlyphs(benchmark::State& state) {
  const auto which = EmbeddedFont(state.range(0));
  const float size = float(state.range(1));
  std::optional<dorv::ui::Font> font =
      dorv::ui::loadFont(dorv::ui::embeddedFontFile(which), {size, 6, nullptr});
  auto& source = static_cast<dorv::ui::FontSource&>(*font->source);
  std::vector<uint32_t> glyphs;
  for (hb_codepoint_t cp = 33; cp < 127; ++cp) {
    hb_codepoint_t id = 0;
    if (hb_font_get_nominal_glyph(source.faces[0]->font, cp, &id)) glyphs.push_back(id);
  }
  for (auto _ : state) {
    source.setAtlas(std::make_shared<dorv::ui::GlyphAtlas>(64));
    for (uint32_t id : glyphs) benchmark::DoNotOptimize(source.rasteriseGlyph(id));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(glyphs.size()));
  state.SetLabel(familyName(int(state.range(0))));
}
BENCHMARK(BM_RasteriseGlyphs)->ArgsProduct({{0, 1, 2}, {40, 160}})->Unit(benchmark::kMillisecond);

}  // namespace
