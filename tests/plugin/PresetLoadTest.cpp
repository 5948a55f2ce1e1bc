#include "plugin/PresetLoad.h"

#include <gtest/gtest.h>

#include "plugin/support/FakeHost.h"

namespace {

using plimbtest::FakeHost;

const clap_host_preset_load_t* presetLoadOf(const FakeHost& host) {
  return static_cast<const clap_host_preset_load_t*>(
      host.host()->get_extension(host.host(), CLAP_EXT_PRESET_LOAD));
}

TEST(PresetLoad, FactoryKeysInsideThePluginNameTheirPreset) {
  FakeHost host;
  struct Case {
    const char* key;
    int index;
  };
  for (const Case& c : {Case{"init", 0}, Case{"talk", 1}, Case{"z033-very-vocal", 33}}) {
    EXPECT_EQ(plugin::factoryPresetForLoad(host.host(), presetLoadOf(host),
                                           CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, c.key),
              c.index)
        << c.key;
  }
  EXPECT_TRUE(host.calls().empty());
}

TEST(PresetLoad, AnythingElseIsReportedAsNoSuchPreset) {
  struct Case {
    uint32_t kind;
    const char* location;
    const char* key;
    const char* reported;  // location|key|message
  };
  const Case cases[] = {
      {CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/presets/Talk.ffpreset", "talk",
       "/presets/Talk.ffpreset|talk|No such preset"},
      {CLAP_PRESET_DISCOVERY_LOCATION_FILE, nullptr, "talk", "(null)|talk|No such preset"},
      {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, "Talk", "(null)|Talk|No such preset"},
      {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, nullptr, "(null)|(null)|No such preset"},
      {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, "plimb", "talk", "plimb|talk|No such preset"},
      {7, nullptr, "talk", "(null)|talk|No such preset"},
  };
  for (const Case& c : cases) {
    FakeHost host;
    EXPECT_EQ(plugin::factoryPresetForLoad(host.host(), presetLoadOf(host), c.kind, c.location,
                                           c.key),
              -1);
    const auto errors = host.callsNamed("preset_load.on_error");
    ASSERT_EQ(errors.size(), 1u) << c.reported;
    EXPECT_EQ(errors[0].args, (std::vector<int64_t>{c.kind, 0})) << c.reported;
    EXPECT_EQ(errors[0].text, c.reported);
  }
}

TEST(PresetLoad, WithoutTheHostExtensionNothingIsReported) {
  FakeHost host;
  EXPECT_EQ(plugin::factoryPresetForLoad(host.host(), nullptr, CLAP_PRESET_DISCOVERY_LOCATION_FILE,
                                         "/x", "talk"),
            -1);
  plugin::reportFactoryPresetLoaded(host.host(), nullptr, 1);
  EXPECT_TRUE(host.calls().empty());
}

TEST(PresetLoad, ALoadedFactoryPresetIsToldByItsKey) {
  FakeHost host;
  plugin::reportFactoryPresetLoaded(host.host(), presetLoadOf(host), 1);
  plugin::reportFactoryPresetLoaded(host.host(), presetLoadOf(host), 34);
  plugin::reportFactoryPresetLoaded(host.host(), presetLoadOf(host), -1);
  const auto loaded = host.callsNamed("preset_load.loaded");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].args, (std::vector<int64_t>{CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN}));
  EXPECT_EQ(loaded[0].text, "(null)|talk");
}

}  // namespace
