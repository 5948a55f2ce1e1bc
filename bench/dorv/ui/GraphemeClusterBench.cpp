// Grapheme-cluster iteration over UTF-8 text, in bytes per second, beside ICU's character break
// iterator over the same bytes (a UText on the UTF-8).
#include <benchmark/benchmark.h>

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include "bench/dorv/ui/TextSamples.h"
#include "dorv/ui/text/GraphemeCluster.h"

namespace {

constexpr size_t kTextBytes = 64 * 1024;

std::string clusterSample(int which) { return which == 0 ? bench::englishUiText(kTextBytes) : bench::mixedText(kTextBytes); }
const char* clusterSampleName(int which) { return which == 0 ? "English UI text" : "mixed scripts and emoji"; }

void BM_NextClusterBoundary(benchmark::State& state) {
  const std::string text = clusterSample(int(state.range(0)));
  for (auto _ : state) {
    size_t clusters = 0;
    for (size_t offset = 0; offset < text.size(); ++clusters) offset = dorv::ui::nextClusterBoundary(text, offset);
    benchmark::DoNotOptimize(clusters);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.SetLabel(clusterSampleName(int(state.range(0))));
}
BENCHMARK(BM_NextClusterBoundary)->Arg(0)->Arg(1);

void BM_IcuCharacterBreak(benchmark::State& state) {
  const std::string text = clusterSample(int(state.range(0)));
  UErrorCode status = U_ZERO_ERROR;
  UText* utext = utext_openUTF8(nullptr, text.data(), int64_t(text.size()), &status);
  UBreakIterator* breaks = ubrk_open(UBRK_CHARACTER, "en", nullptr, 0, &status);
  ubrk_setUText(breaks, utext, &status);
  if (U_FAILURE(status)) {
    state.SkipWithError(u_errorName(status));
    return;
  }
  for (auto _ : state) {
    size_t clusters = 0;
    ubrk_first(breaks);
    while (ubrk_next(breaks) != UBRK_DONE) ++clusters;
    benchmark::DoNotOptimize(clusters);
  }
  ubrk_close(breaks);
  utext_close(utext);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.SetLabel(clusterSampleName(int(state.range(0))));
}
BENCHMARK(BM_IcuCharacterBreak)->Arg(0)->Arg(1);

}  // namespace
