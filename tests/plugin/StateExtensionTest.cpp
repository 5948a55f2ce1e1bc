#include <gtest/gtest.h>

#include <vector>

#include "engine/ParamIds.h"
#include "engine/ParamTable.h"
#include "plugin/state/FactoryPresets.h"
#include "plugin/MemoryStreams.h"
#include "plugin/PluginHarness.h"
#include "plugin/RecordingCore.h"
#include "plugin/StateExtension.h"
#include "plugin/clap/ClapPresetDiscovery.h"

namespace {

using plimbtest::FakeHost;
using plimbtest::Instance;
using plimbtest::Sink;
using plimbtest::Source;

using plimbtest::kCutoffRow;

const clap_plugin_state_t* stateOf(const Instance& i) {
  return static_cast<const clap_plugin_state_t*>(i.clap->get_extension(i.clap, CLAP_EXT_STATE));
}

TEST(StateExtension, AProjectStateRoundTripsWithoutMarkingTheProjectDirty) {
  FakeHost host;
  Instance saved(host);
  ASSERT_NE(stateOf(saved), nullptr);
  saved.plugin->beginEdit(kCutoffRow);
  saved.plugin->performEdit(kCutoffRow, 0.25);
  saved.plugin->endEdit(kCutoffRow);
  Sink sink(100);  // a host that takes 100 bytes per write
  ASSERT_TRUE(stateOf(saved)->save(saved.clap, &sink.stream));

  FakeHost otherHost;
  Instance loaded(otherHost);
  loaded.plugin->beginEdit(kCutoffRow);
  loaded.plugin->performEdit(kCutoffRow, 0.75);
  loaded.plugin->endEdit(kCutoffRow);
  ASSERT_TRUE(loaded.plugin->canUndo());
  otherHost.clearCalls();

  Source source(sink.bytes, 100);  // and gives 100 bytes per read
  ASSERT_TRUE(stateOf(loaded)->load(loaded.clap, &source.stream));
  EXPECT_DOUBLE_EQ(loaded.plugin->getParameter(kCutoffRow), 0.25);
  EXPECT_FALSE(loaded.plugin->canUndo());
  EXPECT_EQ(otherHost.count("state.mark_dirty"), 0u);
  EXPECT_EQ(otherHost.count("params.rescan"), 1u);
}

TEST(StateExtension, AnOversizedOrBrokenStateChangesNothing) {
  FakeHost host;
  Instance i(host);
  const double before = i.plugin->getParameter(kCutoffRow);
  Source tooLong(std::vector<std::uint8_t>(70000, 0));
  EXPECT_FALSE(stateOf(i)->load(i.clap, &tooLong.stream));
  Source garbage(std::vector<std::uint8_t>{'F', 'F', 'M', 'X'});
  EXPECT_FALSE(stateOf(i)->load(i.clap, &garbage.stream));
  EXPECT_FALSE(stateOf(i)->load(i.clap, nullptr));
  EXPECT_EQ(i.plugin->getParameter(kCutoffRow), before);
}

TEST(PresetLoadExtension, LoadsAFactoryPresetByItsKeyAndTellsTheHost) {
  FakeHost host;
  Instance i(host);
  for (const char* id : {CLAP_EXT_PRESET_LOAD, CLAP_EXT_PRESET_LOAD_COMPAT}) {
    const auto* load = static_cast<const clap_plugin_preset_load_t*>(i.clap->get_extension(i.clap, id));
    ASSERT_NE(load, nullptr) << id;
    host.clearCalls();
    const int talk = formant::state::findFactoryPreset("talk");
    ASSERT_GE(talk, 0);
    ASSERT_TRUE(load->from_location(i.clap, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "talk"));
    EXPECT_EQ(i.plugin->factoryPresetIndex(), talk);
    EXPECT_EQ(host.count("preset_load.loaded"), 1u);

    EXPECT_FALSE(load->from_location(i.clap, CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/tmp/x", "talk"));
    EXPECT_FALSE(load->from_location(i.clap, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "no-such"));
    const auto errors = host.callsNamed("preset_load.on_error");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].text.find("No such preset"), std::string::npos);
  }
}

}  // namespace
