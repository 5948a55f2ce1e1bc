// What process costs around the engine: one 4096-frame block at 48 kHz (the Init sound) with no
// events, with 64 host parameter events spread over it (65 pieces, each event applied at its
// frame, either moving its parameter or repeating the value already held), and after the editor
// filled the event ring (1024 events to drain). The difference to the plain block is the overhead.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/plugin/BenchInstance.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"
#include "tools/plimb-render/ParamValueEvents.h"

namespace {

constexpr std::uint32_t kFrames = 4096;

bool ignoreOutput(const clap_output_events_t*, const clap_event_header_t*) { return true; }

struct Host {
  benchplugin::Instance instance;
  std::vector<float> inL = std::vector<float>(kFrames), inR = std::vector<float>(kFrames);
  std::vector<float> outL = std::vector<float>(kFrames), outR = std::vector<float>(kFrames);
  float* in[2] = {inL.data(), inR.data()};
  float* out[2] = {outL.data(), outR.data()};
  clap_audio_buffer_t inPort{in, nullptr, 2, 0, 0};
  clap_audio_buffer_t outPort{out, nullptr, 2, 0, 0};
  clap_output_events_t sink{nullptr, ignoreOutput};
  render::ParamValueEvents events;
  clap_process_t process{};

  Host() {
    for (std::uint32_t i = 0; i < kFrames; ++i) inL[i] = inR[i] = 0.25f * std::sin(0.05f * static_cast<float>(i));
    instance.activate(48000.0, kFrames);
    instance.clap->start_processing(instance.clap);
    process = clap_process_t{-1, kFrames, nullptr, &inPort, &outPort, 1, 1, &events.list, &sink};
  }
  void run() { instance.clap->process(instance.clap, &process); }
};

// range(0): host events in the block, at evenly spaced frames, alternating Cutoff and Formant 1;
// range(1): 1 when each event moves its parameter, 0 when it repeats the value already held (the
// cost of splitting the block alone, without the engine following a change).
void BM_ProcessBlock(benchmark::State& state) {
  Host host;
  const auto count = static_cast<std::uint32_t>(state.range(0));
  const bool moving = state.range(1) != 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    clap_event_param_value_t e{};
    e.header = {sizeof(e), (i + 1) * kFrames / (count + 1), CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = i % 2 == 0 ? formant::kIdCutoff : formant::kIdFormant1;
    e.note_id = -1;
    e.port_index = e.channel = e.key = -1;
    e.value = moving ? (i % 2 == 0 ? 0.3 + 0.4 * (i % 4 == 0) : 500.0 + 10.0 * i)
                     : formant::paramRow(e.param_id)->defaultValue;
    host.events.values.push_back(e);
  }
  for (auto _ : state) {
    host.run();
    benchmark::DoNotOptimize(host.outL.data());
  }
}
BENCHMARK(BM_ProcessBlock)
    ->ArgNames({"events", "moving"})
    ->Args({0, 0})
    ->Args({64, 0})
    ->Args({64, 1})
    ->Unit(benchmark::kMicrosecond);

// The editor queued a full ring of value changes before the block.
void BM_ProcessFullRing(benchmark::State& state) {
  Host host;
  const int cutoffRow = formant::paramRowIndex(formant::kIdCutoff);
  const int drainEvery = static_cast<int>(plugin::ParamEventRing::kCapacity);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < drainEvery; ++i) host.instance.plugin->performEdit(cutoffRow, 0.2 + 0.6 * (i % 2));
    state.ResumeTiming();
    host.run();
    benchmark::DoNotOptimize(host.outL.data());
  }
  state.counters["events_drained"] = drainEvery;
}
BENCHMARK(BM_ProcessFullRing)->Unit(benchmark::kMicrosecond);

}  // namespace
