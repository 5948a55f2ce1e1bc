// Cost of rendering one second of stereo audio at 48 kHz through the whole engine.
#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"

namespace {

void renderOneSecond(benchmark::State& state, const std::vector<std::pair<std::uint32_t, double>>& settings) {
    formant::Engine engine;
    for (const formant::ParamInfo& row : formant::kParams) engine.setParameter(row.id, row.defaultValue);
    for (const auto& [id, value] : settings) engine.setParameter(id, value);
    engine.prepare(48000);
    constexpr std::uint32_t kBlock = 512;
    std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
    for (std::uint32_t i = 0; i < kBlock; ++i) {
        left[i] = 0.5f * std::sin(0.031f * static_cast<float>(i));
        right[i] = 0.5f * std::sin(0.017f * static_cast<float>(i));
    }
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {outLeft.data(), outRight.data()};
    for (auto _ : state) {
        for (std::uint32_t done = 0; done < 48000; done += kBlock) engine.render(inputs, outputs, 0, kBlock);
        benchmark::DoNotOptimize(outLeft.data());
    }
    state.SetLabel("per iteration: 1 s of stereo at 48 kHz");
}

void BM_RenderInit(benchmark::State& state) { renderOneSecond(state, {}); }
BENCHMARK(BM_RenderInit)->Unit(benchmark::kMillisecond);

// Filter, Bite drive, formant peaks and limiter at 4x, with the cutoff under the LFO.
void BM_RenderFullAt4x(benchmark::State& state) {
    using namespace formant;
    renderOneSecond(state, {{kIdOversampling, 2}, {kIdFilterBite, 1}, {kIdDrive, 0.8}, {kIdResonance, 0.7},
                            {kIdFormantMix, 1}, {kIdLimiter, 1}, {kIdLimiterCeiling, -6}, {kIdCutoffLfo, 0.3}});
}
BENCHMARK(BM_RenderFullAt4x)->Unit(benchmark::kMillisecond);

}  // namespace
