// Cost of one base-rate sample through an Oversampler's up- and down-sampling chain.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/Oversampler.h"

namespace {

void BM_OversamplerRoundTrip(benchmark::State& state) {
    const int factor = static_cast<int>(state.range(0));
    formant::Oversampler os;
    std::vector<float> input(1024);
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = std::sin(0.05f * static_cast<float>(i));
    float buffer[formant::Oversampler::kMaxFactor];
    for (auto _ : state) {
        float sum = 0.0f;
        for (float x : input) {
            os.up(x, factor, buffer);
            sum += os.down(buffer, factor);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
    state.SetLabel("items = base-rate samples");
}
BENCHMARK(BM_OversamplerRoundTrip)->Arg(1)->Arg(2)->Arg(4);

}  // namespace
