#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/clap/Clap.h"
#include "plugin/support/FakeHost.h"
#include "tools/plimb-render/ClapModule.h"

namespace {

std::unique_ptr<render::ClapModule> load() {
  std::string error;
  auto library = render::ClapModule::open(PLIMB_CLAP_PATH, error);
  EXPECT_NE(library, nullptr) << error;
  return library;
}

TEST(ClapModule, LoadsInitialisesGivesItsFactoriesAndUnloads) {
  auto library = load();
  ASSERT_NE(library, nullptr);
  const clap_plugin_entry_t& entry = library->entry();
  EXPECT_EQ(entry.clap_version.major, 1u);
  ASSERT_TRUE(entry.init(PLIMB_CLAP_PATH));

  const auto* factory =
      static_cast<const clap_plugin_factory_t*>(entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->get_plugin_count(factory), 1u);
  const clap_plugin_descriptor_t* descriptor = factory->get_plugin_descriptor(factory, 0);
  ASSERT_NE(descriptor, nullptr);
  EXPECT_STREQ(descriptor->id, "com.ombrel.plimb");
  const auto* presets = static_cast<const clap_preset_discovery_factory_t*>(
      entry.get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID));
  ASSERT_NE(presets, nullptr);
  EXPECT_EQ(presets, entry.get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT));
  EXPECT_EQ(presets->count(presets), 1u);
  const clap_preset_discovery_provider_descriptor_t* provider = presets->get_descriptor(presets, 0);
  ASSERT_NE(provider, nullptr);
  EXPECT_STREQ(provider->id, "com.ombrel.plimb.presets");

  plimbtest::FakeHost host;
  EXPECT_EQ(factory->create_plugin(factory, host.host(), "com.ombrel.plimb.presets"), nullptr);
  entry.deinit();
}

TEST(ClapModule, SurvivesNestedInitsAndReloading) {
  for (int round = 0; round < 2; ++round) {
    auto library = load();
    ASSERT_NE(library, nullptr);
    const clap_plugin_entry_t& entry = library->entry();
    ASSERT_TRUE(entry.init(PLIMB_CLAP_PATH));
    ASSERT_TRUE(entry.init(PLIMB_CLAP_PATH));
    entry.deinit();
    EXPECT_NE(entry.get_factory(CLAP_PLUGIN_FACTORY_ID), nullptr);
    entry.deinit();
  }
}

TEST(ClapModule, CreatesActivatesProcessesSilenceAndDestroysAnInstance) {
  auto library = load();
  ASSERT_NE(library, nullptr);
  const clap_plugin_entry_t& entry = library->entry();
  ASSERT_TRUE(entry.init(PLIMB_CLAP_PATH));
  const auto* factory =
      static_cast<const clap_plugin_factory_t*>(entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
  ASSERT_NE(factory, nullptr);
  {
    plimbtest::FakeHost host;
    const clap_plugin_t* plugin = factory->create_plugin(factory, host.host(), "com.ombrel.plimb");
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->init(plugin));
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
    ASSERT_TRUE(plugin->start_processing(plugin));

    constexpr uint32_t kFrames = 512;
    std::vector<float> left(kFrames, 0.0f), right(kFrames, 0.0f);
    float* channels[2] = {left.data(), right.data()};
    clap_audio_buffer_t in{channels, nullptr, 2, 0, 0};
    clap_audio_buffer_t out{channels, nullptr, 2, 0, 0};  // in place, as the ports allow
    clap_input_events_t noEvents{nullptr, [](const clap_input_events_t*) { return 0u; },
                                 [](const clap_input_events_t*, uint32_t) -> const clap_event_header_t* {
                                   return nullptr;
                                 }};
    clap_output_events_t sink{nullptr, [](const clap_output_events_t*, const clap_event_header_t*) {
                                return true;
                              }};
    clap_process_t process{-1, kFrames, nullptr, &in, &out, 1, 1, &noEvents, &sink};
    for (int block = 0; block < 8; ++block) {
      ASSERT_EQ(plugin->process(plugin, &process), CLAP_PROCESS_CONTINUE);
    }
    for (float s : left) EXPECT_EQ(s, 0.0f);
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
  }
  entry.deinit();
}

}  // namespace
