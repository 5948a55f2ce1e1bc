// The Repeat stage's worst 1024-frame block: three Stretch voices started together, so that
// their splice searches (the spikes) fall into the same blocks. Reports the worst block's time
// and its share of the block's real-time length at 48 kHz.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/Repeater.h"

namespace {

constexpr double kRate = 48000.0;
constexpr std::size_t kRepeaterBlock = 1024;

void BM_RepeaterStretchWorstBlock(benchmark::State& state) {
    const float ratio = static_cast<float>(state.range(0)) / 100.0f;
    const double seconds = static_cast<double>(state.range(1)) / 1000.0;
    formant::Repeater r;
    r.prepare(kRate);
    r.stretch = true;
    r.repeatCount = 32;
    std::vector<float> input(kRepeaterBlock);
    std::uint32_t seed = 1;
    for (float& x : input) {
        seed = seed * 1664525u + 1013904223u;  // LCG noise: every splice search sees a real signal
        x = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }

    double worst = 0.0;
    std::int64_t blocks = 0;
    for (auto _ : state) {
        for (int i = 0; i < formant::Repeater::kVoices; ++i) r.startVoice(seconds, ratio);
        for (formant::RepeatVoice& v : r.voices) v.gainTarget = 1.0f;  // all three keep sounding
        const std::size_t frames = 3 * std::size_t{r.voices[0].sliceLength};  // capture and two repeats
        for (std::size_t done = 0; done < frames; done += kRepeaterBlock) {
            const auto t0 = std::chrono::steady_clock::now();
            for (std::size_t i = 0; i < kRepeaterBlock; ++i) {
                const float in[2] = {input[i], -input[i]};
                float out[2];
                r.process(in, 1.0f, out);
                benchmark::DoNotOptimize(out);
            }
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - t0;
            worst = std::max(worst, took.count());
            ++blocks;
        }
    }
    const double realTime = kRepeaterBlock / kRate;
    state.counters["worst_block_us"] = worst * 1e6;
    state.counters["worst_share_of_realtime"] = worst / realTime;
    state.SetItemsProcessed(blocks * static_cast<std::int64_t>(kRepeaterBlock));
    state.SetLabel("args: ratio x 100, slice ms; items = frames");
}
BENCHMARK(BM_RepeaterStretchWorstBlock)
    ->Args({400, 600})
    ->Args({200, 600})
    ->Args({141, 300})
    ->Args({400, 50})
    ->Args({50, 600})
    ->Unit(benchmark::kMillisecond);

}  // namespace
