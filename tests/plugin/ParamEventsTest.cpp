#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <utility>
#include <set>
#include <vector>

#include "engine/EngineProbe.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"
#include "plugin/HostParams.h"
#include "plugin/MemoryStreams.h"
#include "plugin/ParamsExtension.h"
#include "plugin/PluginHarness.h"
#include "plugin/RecordingCore.h"
#include "plugin/StateExtension.h"
#include "plugin/clap/ClapPresetDiscovery.h"

namespace {

using plimbtest::Block;
using plimbtest::FakeHost;
using plimbtest::Instance;
using plimbtest::OutputEvents;
using plimbtest::SentEvent;

constexpr std::uint16_t kValue = CLAP_EVENT_PARAM_VALUE;
constexpr std::uint16_t kBegin = CLAP_EVENT_PARAM_GESTURE_BEGIN;
constexpr std::uint16_t kEnd = CLAP_EVENT_PARAM_GESTURE_END;
using plimbtest::kCutoffRow;
const int kOutputRow = formant::kParamRowById[formant::kIdOutputLevel];

double outputGainDb(const plugin::Plugin& p) {
  return 20.0 * std::log10(formant::EngineProbe{p.engine()}.outputLevelTarget());
}

struct Active {
  FakeHost host;
  Instance i{host};
  Active() { EXPECT_TRUE(i.clap->activate(i.clap, 48000.0, 1, 512)); }
  std::vector<SentEvent> drainThroughProcess() {
    Block block(64);
    i.clap->process(i.clap, &block.process);
    return block.sent.sent;
  }
};

TEST(ParamEvents, ADragReachesTheHostAsBeginValuesEnd) {
  Active a;
  plugin::Plugin& p = *a.i.plugin;
  p.beginEdit(kCutoffRow);
  p.beginEdit(kCutoffRow);  // a second begin on the same row sends nothing more
  p.performEdit(kCutoffRow, 0.25);
  p.performEdit(kCutoffRow, 0.5);
  p.endEdit(kCutoffRow);
  EXPECT_EQ(a.host.count("params.request_flush"), 1u);  // one until the host flushes
  const std::vector<SentEvent> expected = {
      {kBegin, 1, 0.0}, {kValue, 1, 0.25}, {kValue, 1, 0.5}, {kEnd, 1, 0.0}};
  EXPECT_EQ(a.drainThroughProcess(), expected);
  EXPECT_TRUE(a.drainThroughProcess().empty());
}

// A state or preset load queues an event per value, yet the host is asked for one flush until
// it has flushed, through the params flush or a block of processing; a later edit asks again.
TEST(ParamEvents, OneFlushRequestUntilTheHostFlushes) {
  // A project state whose sound differs from the defaults in every row the talk preset sets.
  std::vector<std::uint8_t> state;
  {
    FakeHost host;
    Instance saved(host);
    saved.plugin->loadFactoryPreset(1);
    plimbtest::Sink sink;
    ASSERT_TRUE(plugin::stateExtension().save(saved.clap, &sink.stream));
    state = sink.bytes;
  }
  const std::function<bool(const clap_plugin_t*)> loads[] = {
      [&](const clap_plugin_t* clap) {
        plimbtest::Source source(state);
        return plugin::stateExtension().load(clap, &source.stream);
      },
      [](const clap_plugin_t* clap) {
        return plugin::presetLoadExtension().from_location(
            clap, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "talk");
      },
  };
  for (std::size_t load = 0; load < std::size(loads); ++load) {
    for (const bool processing : {false, true}) {
      SCOPED_TRACE(testing::Message() << (load == 0 ? "state load" : "preset load")
                                      << (processing ? ", processing" : ", flushed"));
      FakeHost host;
      Instance i(host);
      plugin::Plugin& p = *i.plugin;
      if (processing) {
        ASSERT_TRUE(i.clap->activate(i.clap, 48000.0, 1, 512));
      }
      const auto serve = [&] {
        if (processing) {
          Block block(64);
          i.clap->process(i.clap, &block.process);
        } else {
          OutputEvents out;
          plugin::paramsExtension().flush(i.clap, nullptr, out.list());
        }
        EXPECT_EQ(p.eventRing().readCount(), p.eventRing().writeCount());
      };
      ASSERT_TRUE(loads[load](i.clap));
      EXPECT_GT(p.eventRing().writeCount(), 10u);
      EXPECT_EQ(host.count("params.request_flush"), 1u);
      serve();
      EXPECT_EQ(host.count("params.request_flush"), 1u);  // the flush itself asks nothing

      p.beginEdit(kCutoffRow);
      p.performEdit(kCutoffRow, 0.25);
      p.performEdit(kCutoffRow, 0.5);
      p.endEdit(kCutoffRow);
      EXPECT_EQ(host.count("params.request_flush"), 2u);
      serve();
      p.performEdit(kCutoffRow, 0.75);  // outside a gesture, still one event
      EXPECT_EQ(host.count("params.request_flush"), 3u);
    }
  }
}

// An output list that, at the first gesture the plug-in reports, runs a step: what the main
// thread may do while the host drains.
struct EditDuringDrain {
  std::function<void()> step;
  std::vector<SentEvent> sent;
  clap_output_events_t list{this, &push};
  static bool push(const clap_output_events_t* l, const clap_event_header_t* h) {
    auto& self = *static_cast<EditDuringDrain*>(l->ctx);
    if (h->type == kValue) {
      self.sent.push_back({kValue, reinterpret_cast<const clap_event_param_value_t*>(h)->param_id,
                           reinterpret_cast<const clap_event_param_value_t*>(h)->value});
    } else if (self.step) {
      std::exchange(self.step, nullptr)();
    }
    return true;
  }
};

// An event queued after the drain's last pop (here while a full ring's recovery reports the
// gesture it repairs) is left for the next drain, and the host must be asked for it.
TEST(ParamEvents, AnEventQueuedAsADrainEndsStillAsksForAFlush) {
  Active a;
  plugin::Plugin& p = *a.i.plugin;
  for (int n = 0; n < 1024; ++n) p.changeParameter(kCutoffRow, 0.5, core::ParamEventKind::kSetQuietly, false);
  p.beginEdit(kCutoffRow);  // dropped: the recovery reports the open gesture
  ASSERT_EQ(a.host.count("params.request_flush"), 1u);

  EditDuringDrain out;
  out.step = [&] { p.performEdit(kOutputRow, -6.0); };
  p.flush(nullptr, &out.list);
  EXPECT_EQ(out.step, nullptr);
  EXPECT_EQ(p.eventRing().writeCount() - p.eventRing().readCount(), 1u);
  EXPECT_EQ(a.host.count("params.request_flush"), 2u);
  p.flush(nullptr, &out.list);
  EXPECT_EQ(out.sent, (std::vector<SentEvent>{{kValue, formant::kIdOutputLevel, -6.0}}));
  p.endEdit(kCutoffRow);
}

// A request made while processing may be left to a process call that never comes when the host
// deactivates: the next change asks again.
TEST(ParamEvents, ADeactivationForgetsAnUnservedFlushRequest) {
  Active a;
  a.i.plugin->performEdit(kCutoffRow, 0.25);
  a.i.plugin->performEdit(kCutoffRow, 0.5);
  EXPECT_EQ(a.host.count("params.request_flush"), 1u);
  a.i.clap->deactivate(a.i.clap);
  a.i.plugin->performEdit(kCutoffRow, 0.75);
  EXPECT_EQ(a.host.count("params.request_flush"), 2u);
}

TEST(ParamEvents, HiddenRowsAndQuietChangesReachOnlyTheEngine) {
  Active a;
  plugin::Plugin& p = *a.i.plugin;
  const int pattern = formant::kParamRowById[formant::kIdRepeatPattern];
  p.beginEdit(pattern);
  p.performEdit(pattern, 12345.0);
  p.endEdit(pattern);
  p.changeParameter(kOutputRow, -12.0, core::ParamEventKind::kSetQuietly, false);
  EXPECT_TRUE(a.drainThroughProcess().empty());
  EXPECT_EQ(formant::EngineProbe{p.engine()}.repeatPattern(), 12345u);
  EXPECT_NEAR(outputGainDb(p), -12.0, 1e-4);
  double v = 0;
  const auto& params = plugin::paramsExtension();
  EXPECT_TRUE(params.get_value(a.i.clap, formant::kIdRepeatPattern, &v));
  EXPECT_EQ(v, 12345.0);
}

TEST(ParamEvents, WithoutTheHostsParamsAnInactiveInstanceAppliesEventsAtOnce) {
  FakeHost host;
  host.withhold(CLAP_EXT_PARAMS);
  Instance i(host);
  i.plugin->changeParameter(kOutputRow, -24.0, core::ParamEventKind::kSetQuietly, false);
  EXPECT_EQ(i.plugin->eventRing().readCount(), i.plugin->eventRing().writeCount());
  EXPECT_NEAR(outputGainDb(*i.plugin), -24.0, 1e-4);
  i.plugin->allValuesChanged();  // no params extension: no rescan, no crash
  EXPECT_EQ(host.count("params.rescan"), 0u);
}

TEST(ParamEvents, AFullRingDropsTheLastEventAndTheNextDrainRecovers) {
  Active a;
  plugin::Plugin& p = *a.i.plugin;
  // 1025 events: a begin, 1023 values and an end that finds the ring full.
  p.beginEdit(kOutputRow);
  for (int n = 0; n < 1023; ++n) p.performEdit(kOutputRow, -0.01 * n);
  p.endEdit(kOutputRow);
  EXPECT_EQ(p.eventRing().writeCount(), 1024u);

  // Meanwhile a host value changed another row without the ring.
  OutputEvents out;
  p.flush(nullptr, out.list());
  ASSERT_EQ(out.sent.size(), 1025u);  // begin, 1023 values, and the repaired end
  EXPECT_EQ(out.sent.front(), (SentEvent{kBegin, formant::kIdOutputLevel, 0.0}));
  EXPECT_EQ(out.sent.back(), (SentEvent{kEnd, formant::kIdOutputLevel, 0.0}));
  EXPECT_NEAR(outputGainDb(p), -10.22, 1e-4);

  // The recovery runs once; afterwards the ring works as before.
  EXPECT_TRUE(a.drainThroughProcess().empty());
  p.beginEdit(kCutoffRow);
  const std::vector<SentEvent> begin = {{kBegin, formant::kIdCutoff, 0.0}};
  EXPECT_EQ(a.drainThroughProcess(), begin);
  p.endEdit(kCutoffRow);
}

TEST(ParamEvents, RecoveryOpensGesturesTheHostMissedAndEngineGetsEveryValue) {
  Active a;
  plugin::Plugin& p = *a.i.plugin;
  for (int n = 0; n < 1024; ++n) p.changeParameter(kCutoffRow, 0.5, core::ParamEventKind::kSetQuietly, false);
  p.changeParameter(kOutputRow, -6.0, core::ParamEventKind::kSetQuietly, false);  // dropped
  p.beginEdit(kCutoffRow);  // dropped too: the host must still see the gesture open
  EXPECT_NEAR(outputGainDb(p), 0.0, 1e-6);
  const std::vector<SentEvent> begin = {{kBegin, formant::kIdCutoff, 0.0}};
  EXPECT_EQ(a.drainThroughProcess(), begin);
  EXPECT_NEAR(outputGainDb(p), -6.0, 1e-4);
  p.endEdit(kCutoffRow);
  const std::vector<SentEvent> end = {{kEnd, formant::kIdCutoff, 0.0}};
  EXPECT_EQ(a.drainThroughProcess(), end);
}

TEST(ParamEvents, HostValuesAreClampedStoredAndAppliedUnlessHiddenOrNotANumber) {
  Active a;
  plugin::Plugin& p = *a.i.plugin;
  struct Case {
    clap_id id;
    double sent;
    double stored;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {formant::kIdFilterMode, 2.6, 2.0},   {formant::kIdFilterMode, 1.4, 1.0},
      {formant::kIdOversampling, 7.6, 0.0},  // hidden: ignored
      {formant::kIdOutputLevel, -50.0, -36.0}, {formant::kIdOutputLevel, nan, -36.0},
      {formant::kIdOutputLevel, inf, -36.0}, {formant::kIdOutputLevel, -inf, -36.0},
      {formant::kIdCutoff, 0.3, 0.3},        {76, 1.0, 0.0},  {18, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    Block block(32);
    block.events.addValue(3, c.id, c.sent);
    a.i.clap->process(a.i.clap, &block.process);
    const int row = formant::paramRowIndex(c.id);
    if (row >= 0) {
      EXPECT_EQ(p.getParameter(row), c.stored) << c.id << " " << c.sent;
    }
  }
  EXPECT_NEAR(outputGainDb(p), -36.0, 1e-4);
  EXPECT_TRUE(p.canUndo() == false);  // host values leave no undo step
}

TEST(HostParams, OffersSixtyFourRowsWithTheirInfo) {
  FakeHost host;
  Instance i(host);
  const auto* params =
      static_cast<const clap_plugin_params_t*>(i.clap->get_extension(i.clap, CLAP_EXT_PARAMS));
  ASSERT_NE(params, nullptr);
  ASSERT_EQ(params->count(i.clap), 64u);
  clap_param_info_t info{};
  ASSERT_TRUE(params->get_info(i.clap, 0, &info));
  EXPECT_EQ(info.id, 1u);
  EXPECT_STREQ(info.name, "Cutoff");
  EXPECT_STREQ(info.module, "Filter");
  EXPECT_EQ(info.flags, static_cast<uint32_t>(CLAP_PARAM_IS_AUTOMATABLE));
  EXPECT_EQ(info.cookie, nullptr);
  EXPECT_FALSE(params->get_info(i.clap, 64, &info));

  const std::set<clap_id> hidden = {23, 24, 25, 36, 37, 38, 49, 69, 72, 75};
  std::set<clap_id> seen;
  clap_id previousRow = 0;
  for (uint32_t index = 0; index < 64; ++index) {
    ASSERT_TRUE(params->get_info(i.clap, index, &info));
    const int row = formant::paramRowIndex(info.id);
    ASSERT_GE(row, 0);
    if (index > 0) {
      EXPECT_GT(static_cast<clap_id>(row), previousRow);  // table order
    }
    previousRow = static_cast<clap_id>(row);
    EXPECT_EQ(hidden.count(info.id), 0u) << info.id;
    seen.insert(info.id);
    const formant::ParamInfo& p = formant::kParams[row];
    EXPECT_STREQ(info.name, p.name);
    EXPECT_EQ(info.min_value, p.minimum);
    EXPECT_EQ(info.max_value, p.maximum);
    EXPECT_EQ(info.default_value, p.defaultValue);
    EXPECT_EQ((info.flags & CLAP_PARAM_IS_BYPASS) != 0, info.id == formant::kIdBypass);
    EXPECT_EQ((info.flags & CLAP_PARAM_IS_STEPPED) != 0, p.stepped);
    EXPECT_EQ((info.flags & CLAP_PARAM_IS_ENUM) != 0, p.choice);
  }
  EXPECT_EQ(seen.size(), 64u);
}

TEST(HostParams, ValuesAndTextsAnswerForRowsOnly) {
  FakeHost host;
  Instance i(host);
  const auto& params = plugin::paramsExtension();
  double v = -1;
  for (clap_id id : {0u, 18u, 76u, 1000u}) {
    EXPECT_FALSE(params.get_value(i.clap, id, &v)) << id;
    char text[32] = "x";
    EXPECT_FALSE(params.value_to_text(i.clap, id, 0.5, text, sizeof(text))) << id;
    EXPECT_FALSE(params.text_to_value(i.clap, id, "0.5", &v)) << id;
  }
  EXPECT_TRUE(params.get_value(i.clap, formant::kIdFormant2Lfo, &v));  // hidden rows answer too
  EXPECT_EQ(v, 0.0);
  EXPECT_FALSE(params.value_to_text(i.clap, 1, 0.5, nullptr, 32));
  EXPECT_FALSE(params.text_to_value(i.clap, 1, nullptr, &v));
  EXPECT_FALSE(params.text_to_value(i.clap, 1, "loud", &v));
}

TEST(HostParams, ValueTextsReadBackToTheirValuesOnEveryExposedRow) {
  FakeHost host;
  Instance i(host);
  const auto& params = plugin::paramsExtension();
  for (uint32_t index = 0; index < plugin::kHostParamCount; ++index) {
    clap_param_info_t info{};
    ASSERT_TRUE(params.get_info(i.clap, index, &info));
    for (double share : {0.0, 0.3, 1.0}) {
      double value = info.min_value + share * (info.max_value - info.min_value);
      value = formant::clampParam(formant::paramRowIndex(info.id), value);
      char text[64];
      ASSERT_TRUE(params.value_to_text(i.clap, info.id, value, text, sizeof(text)));
      double back = 0;
      ASSERT_TRUE(params.text_to_value(i.clap, info.id, text, &back)) << info.name << " '" << text << "'";
      char again[64];
      ASSERT_TRUE(params.value_to_text(i.clap, info.id, back, again, sizeof(again)));
      // The text is what the host shows: reading it back must show the same text.
      EXPECT_STREQ(again, text) << info.name << " " << value << " -> " << back;
    }
  }
}

}  // namespace
