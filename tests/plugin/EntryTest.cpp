/*
 * Exercises the plugin's CLAP entry struct through its own function pointers: the version it
 * declares, the factory lookup by id, and init and deinit.
 */
#include <gtest/gtest.h>

#include <string>

#include "plugin/Entry.h"
#include "plugin/PluginFactory.h"
#include "plugin/PresetDiscoveryFactory.h"
#include "plugin/clap/Clap.h"

namespace {

TEST(Entry, DeclaresClapVersion1_2_10) {
  EXPECT_EQ(plugin::kEntry.clap_version.major, 1u);
  EXPECT_EQ(plugin::kEntry.clap_version.minor, 2u);
  EXPECT_EQ(plugin::kEntry.clap_version.revision, 10u);
}

TEST(Entry, FactoryIdsAreMatchedExactly) {
  const void* plugins = plugin::pluginFactory();
  const void* presets = plugin::presetDiscoveryFactory();
  // Without these two checks a null factory would look the same as a refused id in the table
  // below.
  ASSERT_NE(plugins, nullptr);
  ASSERT_NE(presets, nullptr);
  struct Case {
    const char* id;
    const void* expected;
  };
  // Both accepted preset discovery ids lead to the same factory, and a null id is answered with
  // null.
  const Case cases[] = {
      {"clap.plugin-factory", plugins},
      {"clap.preset-discovery-factory/2", presets},
      {"clap.preset-discovery-factory/draft-2", presets},
      {"clap.plugin-factorz", nullptr},  // one character off
      {"clap.plugin-factor", nullptr},   // one character short
      {"clap.plugin-factory ", nullptr},
      {"CLAP.PLUGIN-FACTORY", nullptr},
      {"clap.preset-discovery-factory/1", nullptr},
      {"", nullptr},
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plugin::kEntry.get_factory(c.id), c.expected) << (c.id ? c.id : "(null)");
  }
}

TEST(Entry, InitAcceptsAnyPathAndReturnsTrue) {
  EXPECT_TRUE(plugin::kEntry.init("/some/where/plimb.clap"));
  // The path may be null, and deinit may follow as often as init did.
  EXPECT_TRUE(plugin::kEntry.init(nullptr));
  plugin::kEntry.deinit();
  plugin::kEntry.deinit();
}

}  // namespace
