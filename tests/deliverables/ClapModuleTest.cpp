#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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

// Creates, activates and runs an instance of the module at `path` for eight blocks of a 440 Hz
// tone (or of silence), then destroys it; the output of the last block.
std::vector<float> processEightBlocks(const std::string& path, bool tone) {
  std::string error;
  auto library = render::ClapModule::open(path, error);
  EXPECT_NE(library, nullptr) << error;
  if (!library) return {};
  const clap_plugin_entry_t& entry = library->entry();
  EXPECT_TRUE(entry.init(path.c_str()));
  const auto* factory =
      static_cast<const clap_plugin_factory_t*>(entry.get_factory(CLAP_PLUGIN_FACTORY_ID));
  EXPECT_NE(factory, nullptr);
  std::vector<float> left, right;
  {
    plimbtest::FakeHost host;
    const clap_plugin_t* plugin = factory ? factory->create_plugin(factory, host.host(), "com.ombrel.plimb") : nullptr;
    EXPECT_NE(plugin, nullptr);
    if (!plugin) return {};
    EXPECT_TRUE(plugin->init(plugin));
    EXPECT_TRUE(plugin->activate(plugin, 48000.0, 1, 512));
    EXPECT_TRUE(plugin->start_processing(plugin));

    constexpr uint32_t kFrames = 512;
    left.assign(kFrames, 0.0f);
    right.assign(kFrames, 0.0f);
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
    for (uint32_t block = 0; block < 8; ++block) {
      for (uint32_t i = 0; i < kFrames && tone; ++i) {
        left[i] = right[i] = 0.25f * static_cast<float>(std::sin(2 * 3.14159265358979 * 440.0 * (block * kFrames + i) / 48000.0));
      }
      EXPECT_EQ(plugin->process(plugin, &process), CLAP_PROCESS_CONTINUE);
    }
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
  }
  entry.deinit();
  return left;
}

TEST(ClapModule, CreatesActivatesProcessesSilenceAndDestroysAnInstance) {
  std::vector<float> out = processEightBlocks(PLIMB_CLAP_PATH, false);
  ASSERT_FALSE(out.empty());
  for (float s : out) EXPECT_EQ(s, 0.0f);
}

// The deliverable folder holds the WebGPU library and its notices beside the module, and the
// module needs none of them to load and make sound: it loads the library only for the GPU.
TEST(ClapModule, MakesSoundBesideTheWebGpuLibraryAndWithoutIt) {
  namespace fs = std::filesystem;
  const fs::path module = PLIMB_CLAP_PATH;
  for (const char* file : {PLIMB_WEBGPU_LIBRARY_NAME, "webgpu_wrapper-LICENSE.txt", "webgpu_wrapper-NOTICES.txt",
                           "Lexend-LICENSE_FONT.txt", "Fredoka-LICENSE_FONT.txt", "Unbounded-LICENSE_FONT.txt"}) {
    EXPECT_TRUE(fs::is_regular_file(module.parent_path() / file)) << file;
  }
  const fs::path alone = fs::path(PLIMB_TEST_TMP) / "module-alone";
  fs::remove_all(alone);
  fs::create_directories(alone);
  fs::copy_file(module, alone / module.filename());

  for (const fs::path& path : {module, alone / module.filename()}) {
    SCOPED_TRACE(path.string());
    std::vector<float> out = processEightBlocks(path.string(), true);
    ASSERT_FALSE(out.empty());
    double energy = 0;
    for (float s : out) {
      ASSERT_TRUE(std::isfinite(s));
      energy += double{s} * s;
    }
    EXPECT_GT(energy, 1e-3);
  }
}

}  // namespace
