// The bidirectional algorithm on 1 KB paragraphs (paragraph analysis, line levels, visual runs),
// in UTF-8 bytes per second, beside fribidi doing the same steps (classes, bracket types,
// embedding levels, line reordering) on the same code points.
#include <benchmark/benchmark.h>

#include <fribidi.h>

#include <vector>

#include "bench/dorv/ui/TextSamples.h"
#include "dorv/ui/text/BidiParagraph.h"

namespace {

constexpr size_t kParagraphBytes = 1024;

std::string sample(int which) {
  return which == 0 ? bench::hebrewParagraph(kParagraphBytes) : bench::arabicParagraph(kParagraphBytes);
}
const char* sampleName(int which) { return which == 0 ? "Hebrew, Latin, digits, brackets" : "Arabic with numbers"; }

void BM_BidiParagraph(benchmark::State& state) {
  const std::string text = sample(int(state.range(0)));
  const std::u32string cps = bench::codePoints(text);
  std::vector<uint8_t> levels;
  std::vector<dorv::ui::BidiRun> runs;
  for (auto _ : state) {
    const dorv::ui::BidiParagraph paragraph = dorv::ui::analyseBidiParagraph(cps, dorv::ui::kBidiAuto);
    dorv::ui::applyLineLevels(cps, paragraph, 0, cps.size(), levels);
    dorv::ui::reorderLine(levels, 0, runs);
    benchmark::DoNotOptimize(runs.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.SetLabel(sampleName(int(state.range(0))));
}
BENCHMARK(BM_BidiParagraph)->Arg(0)->Arg(1);

void BM_Fribidi(benchmark::State& state) {
  const std::string text = sample(int(state.range(0)));
  const std::u32string cps32 = bench::codePoints(text);
  const std::vector<FriBidiChar> cps(cps32.begin(), cps32.end());
  const auto len = FriBidiStrIndex(cps.size());
  std::vector<FriBidiCharType> types(cps.size());
  std::vector<FriBidiBracketType> brackets(cps.size());
  std::vector<FriBidiLevel> levels(cps.size());
  std::vector<FriBidiStrIndex> map(cps.size());
  for (auto _ : state) {
    fribidi_get_bidi_types(cps.data(), len, types.data());
    fribidi_get_bracket_types(cps.data(), len, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &direction, levels.data());
    for (FriBidiStrIndex i = 0; i < len; ++i) map[size_t(i)] = i;
    fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), len, 0, direction, levels.data(), nullptr, map.data());
    benchmark::DoNotOptimize(map.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.SetLabel(sampleName(int(state.range(0))));
}
BENCHMARK(BM_Fribidi)->Arg(0)->Arg(1);

}  // namespace
