// Ten seconds of audio through process while every parameter and the transport change: the audio
// thread allocates nothing and takes no lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/ParamTable.h"
#include "plugin/HostParams.h"
#include "plugin/Plugin.h"
#include "plugin/PluginDescriptor.h"
#include "plugin/PluginFactory.h"
#include "plugin/PluginHarness.h"
#include "support/AudioThreadWatch.h"

namespace {

using plimbtest::AudioThreadWatch;

const void* noExtension(const clap_host_t*, const char*) { return nullptr; }
void ignoreRequest(const clap_host_t*) {}
const clap_host_t kHost = {CLAP_VERSION, nullptr, "realtime test", "Plimb", "", "1.0.12",
                           noExtension, ignoreRequest, ignoreRequest, ignoreRequest};

// Counts what the plug-in sends without storing it, so the host side never allocates.
struct CountingOutput {
  std::uint64_t events = 0;
  clap_output_events_t list{this, &push};
  static bool push(const clap_output_events_t* l, const clap_event_header_t*) {
    ++static_cast<CountingOutput*>(l->ctx)->events;
    return true;
  }
};

// A value anywhere in the row's range, stepped rows included (step patterns as whole numbers).
double randomValue(const formant::ParamInfo& row, std::mt19937_64& random) {
  const double share = std::uniform_real_distribution<double>(0.0, 1.0)(random);
  const double v = row.minimum + share * (row.maximum - row.minimum);
  return row.stepped ? std::round(v) : v;
}

clap_event_transport_t randomTransport(std::mt19937_64& random, double& beats) {
  clap_event_transport_t t{};
  t.header = {sizeof(t), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
  const int kind = static_cast<int>(random() % 8);
  t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE;
  if (kind != 0) t.flags |= CLAP_TRANSPORT_IS_PLAYING;
  if (kind == 1) t.flags |= CLAP_TRANSPORT_IS_LOOP_ACTIVE;
  if (kind == 2) beats = std::uniform_real_distribution<double>(0.0, 64.0)(random);  // a jump
  t.tempo = std::uniform_real_distribution<double>(40.0, 240.0)(random);
  t.song_pos_beats = std::llround(beats * CLAP_BEATTIME_FACTOR);
  t.bar_start = std::llround(std::floor(beats / 4.0) * 4.0 * CLAP_BEATTIME_FACTOR);
  t.loop_start_beats = std::llround(std::floor(beats) * CLAP_BEATTIME_FACTOR);
  t.loop_end_beats = t.loop_start_beats + 2 * CLAP_BEATTIME_FACTOR;
  t.tsig_num = static_cast<std::uint16_t>(2 + random() % 6);
  t.tsig_denom = random() % 2 ? 4 : 8;
  return t;
}

TEST(AudioThread, TenSecondsOfChangingEverythingNeitherAllocateNorLock) {
  constexpr double kRate = 48000.0;
  constexpr std::uint32_t kMaxFrames = 4096;
  const clap_plugin_factory_t* factory = plugin::pluginFactory();
  const clap_plugin_t* clap = factory->create_plugin(factory, &kHost, plugin::kPluginId);
  ASSERT_NE(clap, nullptr);
  ASSERT_TRUE(clap->init(clap));
  plugin::Plugin* p = plugin::Plugin::from(clap);
  ASSERT_TRUE(clap->activate(clap, kRate, 1, kMaxFrames));
  ASSERT_TRUE(clap->start_processing(clap));

  std::mt19937_64 random(20240611);
  std::vector<float> inL(kMaxFrames), inR(kMaxFrames), outL(kMaxFrames), outR(kMaxFrames);
  float* in[2] = {inL.data(), inR.data()};
  float* out[2] = {outL.data(), outR.data()};
  clap_audio_buffer_t inPort{in, nullptr, 2, 0, 0};
  clap_audio_buffer_t outPort{out, nullptr, 2, 0, 0};
  CountingOutput sent;

  std::uint64_t framesDone = 0, allocations = 0, locks = 0, blocks = 0;
  double beats = 0.0, phase = 0.0;
  while (framesDone < static_cast<std::uint64_t>(10 * kRate)) {
    // Main thread, between blocks: the editor changes a few rows (hidden ones included, so
    // Oversampling and the step patterns change too), now and then in a gesture.
    for (int edits = static_cast<int>(random() % 4); edits > 0; --edits) {
      const int row = static_cast<int>(random() % formant::kParamCount);
      const bool gesture = random() % 2;
      if (gesture) p->beginEdit(row);
      p->performEdit(row, randomValue(formant::kParams[static_cast<std::size_t>(row)], random));
      if (gesture) p->endEdit(row);
    }
    const auto frames = static_cast<std::uint32_t>(1 + random() % kMaxFrames);
    // The host's automation: a few host parameters at random frames, in time order.
    plimbtest::InputEvents events;
    std::vector<std::uint32_t> times(random() % 6);
    for (auto& t : times) t = static_cast<std::uint32_t>(random() % frames);
    std::sort(times.begin(), times.end());
    for (std::uint32_t t : times) {
      const int row = plugin::hostParamRow(static_cast<std::uint32_t>(random() % plugin::kHostParamCount));
      const formant::ParamInfo& info = formant::kParams[static_cast<std::size_t>(row)];
      events.addValue(t, info.id, randomValue(info, random));
    }
    const clap_event_transport_t transport = randomTransport(random, beats);
    for (std::uint32_t i = 0; i < frames; ++i, phase += 0.013)
      inL[i] = inR[i] = static_cast<float>(0.7 * std::sin(phase) + (i % 4800 < 48 ? 0.3 : 0.0));
    const clap_process_t process{static_cast<std::int64_t>(framesDone), frames,
                                 random() % 5 == 0 ? nullptr : &transport, &inPort, &outPort, 1, 1,
                                 events.list(), &sent.list};
    {
      AudioThreadWatch watch;
      ASSERT_EQ(clap->process(clap, &process), CLAP_PROCESS_CONTINUE);
      allocations += watch.counts().allocations;
      locks += watch.counts().locks;
    }
    for (std::uint32_t i = 0; i < frames; ++i) ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i]));
    beats += frames / kRate * transport.tempo / 60.0;
    framesDone += frames;
    ++blocks;
  }
  EXPECT_EQ(allocations, 0u) << "over " << blocks << " blocks";
  EXPECT_EQ(locks, 0u) << "over " << blocks << " blocks";
  EXPECT_GT(sent.events, 0u);  // the editor's edits reached the host through process

  clap->stop_processing(clap);
  clap->deactivate(clap);
  clap->destroy(clap);
}

// The watch itself: it must see what it is there to catch, or the test above proves nothing.
TEST(AudioThread, TheWatchSeesAllocationsAndLocks) {
  // Where malloc is watched too, operator new counts twice (itself and its malloc).
  AudioThreadWatch watch;
  auto box = std::make_unique<int>(1);
  const std::uint64_t afterNew = watch.counts().allocations;
  EXPECT_GE(afterNew, 1u);
  auto aligned = std::make_unique<plugin::ParamEventRing>();  // 64-byte aligned
  const std::uint64_t afterAlignedNew = watch.counts().allocations;
  EXPECT_GT(afterAlignedNew, afterNew);
  if (plimbtest::watchesMalloc()) {
    void* volatile raw = std::malloc(16);  // volatile: a malloc and free pair may be elided
    std::free(raw);
    EXPECT_EQ(watch.counts().allocations, afterAlignedNew + 1);
  }
  if (plimbtest::watchesLocks()) {
    std::mutex m;
    const std::uint64_t before = watch.counts().locks;
    m.lock();
    m.unlock();
    EXPECT_EQ(watch.counts().locks, before + 1);
  }
}

}  // namespace
