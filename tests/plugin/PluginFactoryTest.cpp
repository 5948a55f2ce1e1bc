#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/PluginFactory.h"
#include "plugin/ProcessState.h"
#include "plugin/clap/Clap.h"
#include "plugin/support/FakeHost.h"

namespace {

using plimbtest::FakeHost;

std::vector<std::string> featuresOf(const clap_plugin_descriptor_t& d) {
  std::vector<std::string> out;
  for (const char* const* f = d.features; *f; ++f) out.emplace_back(*f);
  return out;
}

TEST(PluginFactory, OffersOnePluginWithTheDescriptorFields) {
  const clap_plugin_factory_t* factory = plugin::pluginFactory();
  EXPECT_EQ(factory->get_plugin_count(factory), 1u);
  const clap_plugin_descriptor_t* d = factory->get_plugin_descriptor(factory, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->clap_version.major, 1u);
  EXPECT_EQ(d->clap_version.minor, 2u);
  EXPECT_EQ(d->clap_version.revision, 10u);
  EXPECT_STREQ(d->id, "com.ombrel.plimb");
  EXPECT_STREQ(d->name, "plimb");
  EXPECT_STREQ(d->vendor, "ombrel");
  EXPECT_EQ(std::string(d->url).rfind("https://", 0), 0u) << d->url;
  EXPECT_STREQ(d->manual_url, "");
  EXPECT_STREQ(d->support_url, "");
  EXPECT_STREQ(d->version, "1.0.12");
  EXPECT_STREQ(d->description, "A lowpass, a formant filter and a beat repeat");
  EXPECT_EQ(featuresOf(*d),
            (std::vector<std::string>{"audio-effect", "filter", "glitch", "stereo"}));
}

TEST(PluginFactory, HasNoDescriptorBeyondIndex0) {
  const clap_plugin_factory_t* factory = plugin::pluginFactory();
  for (uint32_t index : {1u, 2u, UINT32_MAX}) {
    EXPECT_EQ(factory->get_plugin_descriptor(factory, index), nullptr) << index;
  }
}

TEST(PluginFactory, RefusesWrongIdsAndHostsOfVersion0) {
  const clap_plugin_factory_t* factory = plugin::pluginFactory();
  FakeHost host;
  FakeHost oldHost(clap_version_t{0, 9, 0});
  struct Case {
    const char* what;
    const clap_host_t* host;
    const char* id;
  };
  const Case cases[] = {
      {"the preset provider's id", host.host(), "com.ombrel.plimb.presets"},
      {"a longer id", host.host(), "com.ombrel.plimbx"},
      {"a shorter id", host.host(), "com.ombrel.plim"},
      {"another case", host.host(), "com.ombrel.PLIMB"},
      {"an empty id", host.host(), ""},
      {"a null id", host.host(), nullptr},
      {"a host of version 0.9", oldHost.host(), "com.ombrel.plimb"},
      {"a null host", nullptr, "com.ombrel.plimb"},
  };
  const int before = plugin::liveInstanceCount();
  for (const Case& c : cases) {
    EXPECT_EQ(factory->create_plugin(factory, c.host, c.id), nullptr) << c.what;
  }
  EXPECT_EQ(plugin::liveInstanceCount(), before);
  EXPECT_TRUE(host.calls().empty());
}

}  // namespace
