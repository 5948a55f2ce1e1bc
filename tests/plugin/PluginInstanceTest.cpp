#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ask/UpdateState.h"
#include "editor/Editor.h"
#include "editor/win32/FakeWindow.h"
#include "engine/ParamIds.h"
#include "plugin/Entry.h"
#include "plugin/PluginHarness.h"
#include "plugin/ProcessState.h"
#include "plugin/state/Settings.h"
#include "plugin/TempFolder.h"

namespace {

using plimbtest::FakeHost;
using plimbtest::Instance;

TEST(PluginInstance, ReportsLatencyOnlyWhenItChanges) {
  FakeHost host;
  Instance i(host);
  ASSERT_NE(i.plugin, nullptr);
  const auto* latency = static_cast<const clap_plugin_latency_t*>(
      i.clap->get_extension(i.clap, CLAP_EXT_LATENCY));
  ASSERT_NE(latency, nullptr);

  struct Step {
    double rate;
    std::uint32_t latency;  // look-ahead (1.5 ms, rounded) + 36
    std::size_t changedCalls;
  };
  const Step steps[] = {{44100, 102, 1}, {44100, 102, 1}, {48000, 108, 2}};
  for (const Step& s : steps) {
    ASSERT_TRUE(i.clap->activate(i.clap, s.rate, 1, 512)) << s.rate;
    EXPECT_EQ(latency->get(i.clap), s.latency) << s.rate;
    EXPECT_EQ(host.count("latency.changed"), s.changedCalls) << s.rate;
    EXPECT_EQ(i.plugin->sampleRate(), s.rate);
    i.clap->deactivate(i.clap);
  }
}

TEST(PluginInstance, RefusesActivationWithoutAUsableRateOrBlock) {
  FakeHost host;
  Instance i(host);
  struct Case {
    double rate;
    std::uint32_t maxFrames;
  };
  const Case cases[] = {{std::numeric_limits<double>::quiet_NaN(), 512},
                        {std::numeric_limits<double>::infinity(), 512},
                        {0.0, 512},
                        {-44100.0, 512},
                        {100.0, 512},  // the engine refuses rates this low
                        {44100.0, 0}};
  for (const Case& c : cases) {
    EXPECT_FALSE(i.clap->activate(i.clap, c.rate, 1, c.maxFrames)) << c.rate << " " << c.maxFrames;
    EXPECT_FALSE(i.plugin->isActive());
  }
  EXPECT_EQ(host.count("latency.changed"), 0u);
  EXPECT_EQ(i.plugin->sampleRate(), 48000.0);
  EXPECT_TRUE(i.clap->activate(i.clap, 44100.0, 1, 512));
}

TEST(PluginInstance, OffersStereoPortsAndItsExtensions) {
  FakeHost host;
  Instance i(host);
  const auto* ports = static_cast<const clap_plugin_audio_ports_t*>(
      i.clap->get_extension(i.clap, CLAP_EXT_AUDIO_PORTS));
  ASSERT_NE(ports, nullptr);
  for (bool input : {true, false}) {
    EXPECT_EQ(ports->count(i.clap, input), 1u);
    clap_audio_port_info_t info{};
    ASSERT_TRUE(ports->get(i.clap, 0, input, &info));
    EXPECT_EQ(info.id, input ? 0u : 1u);
    EXPECT_STREQ(info.name, input ? "In" : "Out");
    EXPECT_EQ(info.flags, static_cast<uint32_t>(CLAP_AUDIO_PORT_IS_MAIN));
    EXPECT_EQ(info.channel_count, 2u);
    EXPECT_STREQ(info.port_type, "stereo");
    EXPECT_EQ(info.in_place_pair, input ? 1u : 0u);
    EXPECT_FALSE(ports->get(i.clap, 1, input, &info));
  }
  EXPECT_NE(i.clap->get_extension(i.clap, "clap.params"), nullptr);
  EXPECT_EQ(i.clap->get_extension(i.clap, "clap.note-ports"), nullptr);
  EXPECT_EQ(i.clap->get_extension(i.clap, "clap.params "), nullptr);
}

TEST(PluginInstance, InitAsksForHostExtensionsInOrderWithDraftFallbacks) {
  FakeHost host;
  host.withhold(CLAP_EXT_CONTEXT_MENU);
  host.withhold(CLAP_EXT_PRESET_LOAD);
  Instance i(host);
  const std::vector<std::string> expected = {
      "clap.params", "clap.state", "clap.timer-support", "clap.posix-fd-support", "clap.latency",
      "clap.preset-load/2", "clap.gui", "clap.context-menu/1", "clap.context-menu.draft/0",
      "clap.preset-load.draft/2"};
  EXPECT_EQ(host.extensionQueries(), expected);
  EXPECT_NE(i.plugin->hostExtensions().contextMenu, nullptr);
  EXPECT_NE(i.plugin->hostExtensions().presetLoad, nullptr);
}

// Shared releases and update-check stops since the test began.
struct SharedCounters {
  unsigned releases0 = plugin::sharedReleaseCount();
  unsigned stops0 = plugin::UpdateState::instance().stopCount();
  unsigned releases() const { return plugin::sharedReleaseCount() - releases0; }
  unsigned stops() const { return plugin::UpdateState::instance().stopCount() - stops0; }
};

TEST(PluginInstance, OnlyTheLastDestroyReleasesWhatInstancesShare) {
  FakeHost host;
  SharedCounters counters;
  auto first = std::make_unique<Instance>(host);
  auto second = std::make_unique<Instance>(host);
  EXPECT_EQ(plugin::liveInstanceCount(), 2);
  first.reset();
  EXPECT_EQ(counters.releases(), 0u);
  EXPECT_EQ(counters.stops(), 0u);
  second.reset();
  EXPECT_EQ(counters.releases(), 1u);
  EXPECT_EQ(counters.stops(), 1u);
  EXPECT_EQ(plugin::liveInstanceCount(), 0);
}

TEST(PluginInstance, EntryInitsAndDeinitsReleaseNothingWhileAnInstanceLives) {
  FakeHost host;
  SharedCounters counters;
  {
    Instance i(host);
    plugin::kEntry.init("a");
    plugin::kEntry.init("b");
    plugin::kEntry.deinit();
    plugin::kEntry.deinit();
    EXPECT_EQ(counters.releases(), 0u);
  }
  EXPECT_EQ(counters.releases(), 1u);
}

TEST(PluginInstance, ValueTextChangesReachTheHostAsATextRescanOnTheMainThread) {
  FakeHost host;
  Instance i(host);
  const int triplet = formant::kParamRowById[formant::kIdRepeatTriplet];
  i.plugin->beginEdit(triplet);
  i.plugin->performEdit(triplet, 1.0);
  i.plugin->endEdit(triplet);
  EXPECT_EQ(host.count("host.request_callback"), 1u);
  EXPECT_EQ(host.count("state.mark_dirty"), 1u);
  EXPECT_EQ(host.count("params.rescan"), 0u);
  i.clap->on_main_thread(i.clap);
  i.clap->on_main_thread(i.clap);
  const auto rescans = host.callsNamed("params.rescan");
  ASSERT_EQ(rescans.size(), 1u);
  EXPECT_EQ(rescans[0].args, std::vector<int64_t>{CLAP_PARAM_RESCAN_TEXT});
}

TEST(PluginInstance, AvailableUpdateNamesOnlyANewerVersion) {
  FakeHost host;
  Instance i(host);
  struct Case {
    const char* latest;
    const char* shown;
  };
  const Case cases[] = {{"1.0.13", "1.0.13"}, {"1.1.0", "1.1.0"}, {"2.0.0", "2.0.0"},
                        {"1.0.12", ""},       {"1.0.9", ""},      {"0.9.99", ""},
                        {"1.0", ""},          {"1.0.13b", ""},    {"", ""}};
  for (const Case& c : cases) {
    plugin::UpdateState::instance().setLatestVersion(c.latest);
    EXPECT_EQ(i.plugin->availableUpdate(), c.shown) << c.latest;
  }
  plugin::UpdateState::instance().setLatestVersion("");
}

TEST(PluginInstance, WindowServicesAndStoredChoicesNeedAnOpenWindow) {
  plimbtest::TempFolder temp;
  FakeHost host;
  Instance i(host);
  i.plugin->storeThemeName("Night");  // no window: nothing stored
  EXPECT_FALSE(std::filesystem::exists(temp.path() / "Settings.txt"));
  EXPECT_TRUE(i.plugin->presetsFolder().empty());
  EXPECT_FALSE(i.plugin->canRequestResize());

  bool deleted = false;
  auto* window = new plimbtest::FakeWindow(temp.path(), temp.path() / "Presets");
  window->clipboard = "clip";
  window->deleted = &deleted;
  i.plugin->gui().window = window;
  i.plugin->gui().editor = new editor::Editor(*i.plugin);
  i.plugin->storeThemeName("Night");
  i.plugin->storeHintsShown(false);
  const auto settings = formant::state::readSettings(temp.path(), formant::state::kSettingsFileName);
  EXPECT_EQ(settings.theme, "Night");
  EXPECT_FALSE(settings.hintsShown);
  EXPECT_EQ(i.plugin->presetsFolder(), temp.path() / "Presets");
  std::string clip;
  i.plugin->readClipboard([&](const std::string& t) { clip = t; });
  EXPECT_EQ(clip, "clip");
  EXPECT_TRUE(i.plugin->canRequestResize());

  i.clap->destroy(i.clap);  // the GUI is torn down with the instance
  i.clap = nullptr;
  EXPECT_TRUE(deleted);
}

}  // namespace
