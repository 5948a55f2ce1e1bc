// Cost of one base-rate stereo frame through an Oversampler's up- and down-sampling chain.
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
    float buffer[2 * formant::Oversampler::kMaxFactor];
    for (auto _ : state) {
        float sum = 0.0f;
        for (float x : input) {
            const float frame[2] = {x, -x};
            float y[2];
            os.up(frame, factor, buffer);
            os.down(buffer, factor, y);
            sum += y[0];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
    state.SetLabel("items = base-rate stereo frames");
}
BENCHMARK(BM_OversamplerRoundTrip)->Arg(1)->Arg(2)->Arg(4);

}  // namespace
