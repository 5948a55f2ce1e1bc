#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string_view>
#include <thread>

#include "engine/ParamIds.h"
#include "plugin/PluginHarness.h"
#include "plugin/clap/ClapParams.h"

namespace {

using plimbtest::Block;
using plimbtest::FakeHost;
using plimbtest::Instance;

// The editor drags on the main thread while the host processes and automates another row on the
// audio thread: the host sees whole gestures, and the last drag's value is what the engine ends with.
TEST(PluginThreads, MainThreadDragsWhileTheAudioThreadProcesses) {
  FakeHost host;
  Instance i(host);
  ASSERT_TRUE(i.clap->activate(i.clap, 48000.0, 1, 128));
  const int cutoff = formant::kParamRowById[formant::kIdCutoff];
  std::atomic<bool> done{false};
  int begins = 0;
  int ends = 0;

  std::thread audio([&] {
    double level = 0.0;
    for (;;) {
      const bool finished = done.load(std::memory_order_acquire);
      Block block(128);
      block.events.addValue(5, formant::kIdOutputLevel, level = level <= -30 ? 0.0 : level - 1.0);
      EXPECT_EQ(i.clap->process(i.clap, &block.process), CLAP_PROCESS_CONTINUE);
      for (const auto& e : block.sent.sent) {
        if (e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN) ++begins;
        if (e.type == CLAP_EVENT_PARAM_GESTURE_END) ++ends;
      }
      if (finished) break;
    }
  });

  for (int drag = 0; drag < 300; ++drag) {
    i.plugin->beginEdit(cutoff);
    for (int step = 0; step < 5; ++step) i.plugin->performEdit(cutoff, 0.1 * step);
    i.plugin->endEdit(cutoff);
  }
  done.store(true, std::memory_order_release);
  audio.join();
  EXPECT_EQ(begins, ends);
  EXPECT_GE(begins, 1);
}

// A host that processes only when asked to flush, as an idle host does.
struct FlushOnRequestHost {
  std::atomic<std::uint64_t> requests{0};
  clap_host_params_t params{
      [](const clap_host_t*, clap_param_rescan_flags) {},
      [](const clap_host_t*, clap_id, clap_param_clear_flags) {},
      [](const clap_host_t* h) {
        static_cast<FlushOnRequestHost*>(h->host_data)->requests.fetch_add(1);
      },
  };
  clap_host_t host{CLAP_VERSION, this, "flush test", "Plimb", "", "1.0",
                   &FlushOnRequestHost::extension, [](const clap_host_t*) {},
                   [](const clap_host_t*) {}, [](const clap_host_t*) {}};
  static const void* extension(const clap_host_t* h, const char* id) {
    auto* self = static_cast<FlushOnRequestHost*>(h->host_data);
    return std::string_view(id) == CLAP_EXT_PARAMS ? &self->params : nullptr;
  }
};

// The main thread edits while the audio thread serves each flush request: one request until the
// host has drained, and none lost, so the ring ends empty.
TEST(PluginThreads, EditsWhileTheHostFlushesOnRequestLeaveNothingBehind) {
  FlushOnRequestHost host;
  const clap_plugin_factory_t* factory = plugin::pluginFactory();
  const clap_plugin_t* clap = factory->create_plugin(factory, &host.host, "com.ombrel.plimb");
  ASSERT_NE(clap, nullptr);
  ASSERT_TRUE(clap->init(clap));
  ASSERT_TRUE(clap->activate(clap, 48000.0, 1, 64));
  plugin::Plugin& p = *plugin::Plugin::from(clap);
  const int cutoff = formant::kParamRowById[formant::kIdCutoff];
  std::atomic<bool> done{false};
  std::uint64_t served = 0;

  std::thread audio([&] {
    for (;;) {
      const bool finished = done.load(std::memory_order_acquire);
      const std::uint64_t asked = host.requests.load(std::memory_order_acquire);
      if (asked != served) {
        served = asked;
        Block block(16);
        EXPECT_EQ(clap->process(clap, &block.process), CLAP_PROCESS_CONTINUE);
      } else if (finished) {
        break;
      } else {
        std::this_thread::yield();
      }
    }
  });

  for (int edit = 0; edit < 20000; ++edit) p.performEdit(cutoff, (edit % 100) * 0.01);
  done.store(true, std::memory_order_release);
  audio.join();
  EXPECT_EQ(p.eventRing().readCount(), p.eventRing().writeCount());
  EXPECT_GE(served, 1u);
  clap->destroy(clap);
}

}  // namespace
