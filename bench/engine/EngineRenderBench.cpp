// Cost of the whole engine: one second of stereo audio per iteration, rendered in 1024-frame
// blocks with a playing transport. Counters:
//   x_realtime    seconds of audio per CPU second (100 means a hundredth of one core)
//   voices        mean number of Repeat voices sounding, sampled per block
// The worst-block benchmark times each block on its own and reports the slowest one against
// its real-time length (1024 / 48000 s = 21.3 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "bench/engine/EngineScene.h"

namespace {

constexpr std::uint32_t kBlock = 1024;

struct Scene {
    formant::Engine engine;
    benchscene::Input input;
    benchscene::Playhead playhead;
    std::vector<float> outLeft, outRight;
    std::size_t frames;
    std::size_t at = 0;

    Scene(const benchscene::Settings& settings, double rate)
        : input(rate, static_cast<std::size_t>(rate)), playhead{rate}, outLeft(kBlock), outRight(kBlock),
          frames(static_cast<std::size_t>(rate) / kBlock * kBlock) {
        benchscene::setUp(engine, settings, rate);
    }

    // One block of the looped input; returns the number of voices sounding after it.
    int block() {
        const float* in[2] = {input.left.data() + at, input.right.data() + at};
        float* out[2] = {outLeft.data(), outRight.data()};
        playhead.step(engine, kBlock);
        engine.render(in, out, 0, kBlock);
        at = (at + kBlock) % frames;
        return engine.voiceActive(0) + engine.voiceActive(1) + engine.voiceActive(2);
    }
};

void setRealTimeCounters(benchmark::State& state, double audioSecondsPerIteration, double voiceSum, double blocks) {
    state.counters["x_realtime"] =
        benchmark::Counter(audioSecondsPerIteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["voices"] = blocks > 0 ? voiceSum / blocks : 0.0;
}

// The scenes BM_Render picks by range(0).
enum SceneId { kInit, kEverythingOn, kFilterDriven, kBypassed, kStagesOff };

benchscene::Settings sceneSettings(std::int64_t scene, int oversamplingIndex) {
    switch (scene) {
        case kEverythingOn: return benchscene::everythingOn(oversamplingIndex);
        case kFilterDriven: return benchscene::filterDriven();
        case kBypassed: return benchscene::bypassed();
        case kStagesOff: return benchscene::stagesOff();
        default: return {};
    }
}

// One second per iteration of a scene at a rate, after two seconds past the start-up ramps; wide:
// whether the first pass may use AVX.
void renderScene(benchmark::State& state, const benchscene::Settings& settings, double rate, bool wide) {
    Scene scene(settings, rate);
    scene.engine.allowWideVectors(wide);
    const int blocksPerSecond = static_cast<int>(std::lround(rate / kBlock));
    for (int i = 0; i < blocksPerSecond * 2; ++i) scene.block();  // past the start-up ramps
    double voices = 0, blocks = 0;
    for (auto _ : state) {
        for (int i = 0; i < blocksPerSecond; ++i) voices += scene.block();
        blocks += blocksPerSecond;
        benchmark::DoNotOptimize(scene.outLeft.data());
    }
    setRealTimeCounters(state, blocksPerSecond * kBlock / rate, voices, blocks);
}

// range(0): scene (0 Init, 1 everything on, 2 the driven filter at 4x, 3 Bypass on, 4 every stage
// off); range(1): oversampling index of "everything on"; range(2): rate in Hz.
void BM_Render(benchmark::State& state) {
    const double rate = static_cast<double>(state.range(2));
    renderScene(state, sceneSettings(state.range(0), static_cast<int>(state.range(1))), rate, true);
}
BENCHMARK(BM_Render)
    ->ArgNames({"scene", "oversampling", "rate"})
    ->Args({0, 0, 48000})
    ->Args({kFilterDriven, 2, 48000})
    ->Args({kBypassed, 0, 48000})
    ->Args({kStagesOff, 0, 48000})
    ->Args({1, 2, 48000})
    ->Args({1, 1, 48000})
    ->Args({1, 0, 48000})
    ->Args({1, 2, 96000})
    ->Args({1, 2, 192000})
    ->Unit(benchmark::kMillisecond);

// "Everything on" at 48 kHz with the first pass held to SSE2 (range(0): oversampling index): the
// baseline path, which BM_Render matches on a processor without AVX.
void BM_RenderSse2(benchmark::State& state) {
    renderScene(state, benchscene::everythingOn(static_cast<int>(state.range(0))), 48000.0, false);
}
BENCHMARK(BM_RenderSse2)->ArgName("oversampling")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// "Everything on" at 4x and 48 kHz, ten seconds per iteration, each block timed alone.
void BM_WorstBlock(benchmark::State& state) {
    constexpr double kRate = 48000.0;
    constexpr double kBlockMs = 1000.0 * kBlock / kRate;
    Scene scene(benchscene::everythingOn(2), kRate);
    double worstMs = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < 470; ++i) {  // 470 blocks: ten seconds
            const auto start = std::chrono::steady_clock::now();
            scene.block();
            const auto end = std::chrono::steady_clock::now();
            worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(end - start).count());
        }
    }
    state.counters["worst_ms"] = worstMs;
    state.counters["worst_share_pct"] = 100.0 * worstMs / kBlockMs;
}
BENCHMARK(BM_WorstBlock)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Everything on" at 4x with one parameter moved every block (range(0): its id; 0 for none), the
// way a host's automation lane arrives: a new value before each block.
void BM_Automation(benchmark::State& state) {
    constexpr double kRate = 48000.0;
    const auto id = static_cast<std::uint32_t>(state.range(0));
    Scene scene(benchscene::everythingOn(2), kRate);
    const formant::ParamInfo* row = id == 0 ? nullptr : formant::paramRow(id);
    const int blocksPerSecond = static_cast<int>(std::lround(kRate / kBlock));
    double phase = 0.0;
    double voices = 0, blocks = 0;
    for (auto _ : state) {
        for (int i = 0; i < blocksPerSecond; ++i) {
            if (row) {
                // A 0.5 Hz sweep over the whole range, stepped per block.
                phase += 0.5 * kBlock / kRate;
                const double share = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * phase);
                scene.engine.setParameter(id, row->minimum + share * (row->maximum - row->minimum));
            }
            voices += scene.block();
        }
        blocks += blocksPerSecond;
        benchmark::DoNotOptimize(scene.outLeft.data());
    }
    setRealTimeCounters(state, blocksPerSecond * kBlock / kRate, voices, blocks);
}
BENCHMARK(BM_Automation)
    ->ArgName("param")
    ->Arg(0)                         // static
    ->Arg(formant::kIdCutoff)        // filter coefficients
    ->Arg(formant::kIdFormant2)      // formant peak
    ->Arg(formant::kIdFormantShift)  // all three peaks
    ->Arg(formant::kIdRepeatSize)    // the Repeat grid's slices
    ->Unit(benchmark::kMillisecond);

}  // namespace
