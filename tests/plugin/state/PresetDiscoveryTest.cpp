#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/state/FactoryPresets.h"
#include "plugin/PresetDiscoveryFactory.h"
#include "plugin/state/PresetProvider.h"
#include "plugin/clap/Clap.h"

namespace {

using formant::state::kFactoryPresetCount;
using formant::state::kFactoryPresets;

// A host indexer that records the locations declared to it.
struct FakeIndexer {
  bool accept = true;
  std::vector<clap_preset_discovery_location_t> locations;
  std::vector<std::string> locationNames;
  clap_preset_discovery_indexer_t indexer{CLAP_VERSION, "Fake Indexer", "test", nullptr, "1",
                                          this,         nullptr,        declareLocation,
                                          nullptr,      nullptr};

  static bool declareLocation(const clap_preset_discovery_indexer_t* i,
                              const clap_preset_discovery_location_t* location) {
    auto& self = *static_cast<FakeIndexer*>(i->indexer_data);
    self.locations.push_back(*location);
    self.locationNames.emplace_back(location->name);
    return self.accept;
  }
};

// One preset as the receiver saw it.
struct SeenPreset {
  std::string name, key, description;
  std::vector<std::string> pluginIds;  // "abi:id"
  std::vector<std::string> creators;
  uint32_t flags = 0;
};

// A metadata receiver that records presets and refuses the one numbered refuseAt (1-based).
struct FakeReceiver {
  std::size_t refuseAt = 0;
  std::size_t begun = 0;
  std::vector<SeenPreset> presets;
  clap_preset_discovery_metadata_receiver_t receiver{
      this,
      [](const clap_preset_discovery_metadata_receiver_t*, int32_t, const char*) {},
      [](const clap_preset_discovery_metadata_receiver_t* r, const char* name, const char* key) {
        auto& self = of(r);
        if (++self.begun == self.refuseAt) return false;
        self.presets.emplace_back();
        self.presets.back().name = name;
        self.presets.back().key = key;
        return true;
      },
      [](const clap_preset_discovery_metadata_receiver_t* r, const clap_universal_plugin_id_t* id) {
        of(r).presets.back().pluginIds.push_back(std::string(id->abi) + ":" + id->id);
      },
      [](const clap_preset_discovery_metadata_receiver_t*, const char*) {},
      [](const clap_preset_discovery_metadata_receiver_t* r, uint32_t flags) {
        of(r).presets.back().flags = flags;
      },
      [](const clap_preset_discovery_metadata_receiver_t* r, const char* creator) {
        of(r).presets.back().creators.emplace_back(creator);
      },
      [](const clap_preset_discovery_metadata_receiver_t* r, const char* description) {
        of(r).presets.back().description = description;
      },
      [](const clap_preset_discovery_metadata_receiver_t*, clap_timestamp, clap_timestamp) {},
      [](const clap_preset_discovery_metadata_receiver_t*, const char*) {},
      [](const clap_preset_discovery_metadata_receiver_t*, const char*, const char*) {},
  };
  static FakeReceiver& of(const clap_preset_discovery_metadata_receiver_t* r) {
    return *static_cast<FakeReceiver*>(r->receiver_data);
  }
};

const clap_preset_discovery_provider_t* create(const clap_preset_discovery_indexer_t* indexer,
                                               const char* id = "com.ombrel.plimb.presets") {
  const auto* factory = plugin::presetDiscoveryFactory();
  return factory->create(factory, indexer, id);
}

TEST(PresetDiscovery, FactoryOffersOneProvider) {
  const auto* factory = plugin::presetDiscoveryFactory();
  EXPECT_EQ(factory->count(factory), 1u);
  const clap_preset_discovery_provider_descriptor_t* d = factory->get_descriptor(factory, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->clap_version.major, 1u);
  EXPECT_EQ(d->clap_version.minor, 2u);
  EXPECT_EQ(d->clap_version.revision, 10u);
  EXPECT_STREQ(d->id, "com.ombrel.plimb.presets");
  EXPECT_STREQ(d->name, "plimb presets");
  EXPECT_STREQ(d->vendor, "ombrel");
  EXPECT_EQ(factory->get_descriptor(factory, 1), nullptr);
}

TEST(PresetDiscovery, CreationNeedsTheProviderIdAndACompatibleIndexer) {
  FakeIndexer fake;
  clap_preset_discovery_indexer_t old = fake.indexer;
  old.clap_version = {0, 9, 0};
  EXPECT_EQ(create(nullptr), nullptr);
  EXPECT_EQ(create(&fake.indexer, nullptr), nullptr);
  EXPECT_EQ(create(&fake.indexer, "com.ombrel.plimb"), nullptr);
  EXPECT_EQ(create(&fake.indexer, "com.ombrel.plimb.presets "), nullptr);
  EXPECT_EQ(create(&old), nullptr);

  const clap_preset_discovery_provider_t* provider = create(&fake.indexer);
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(provider->desc, &plugin::presetProviderDescriptor());
  EXPECT_EQ(provider->get_extension(provider, "anything"), nullptr);
  provider->destroy(provider);
}

TEST(PresetDiscovery, InitDeclaresOneFactoryLocationInsideThePlugin) {
  for (bool accept : {true, false}) {
    FakeIndexer fake;
    fake.accept = accept;
    const clap_preset_discovery_provider_t* provider = create(&fake.indexer);
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->init(provider), accept);
    ASSERT_EQ(fake.locations.size(), 1u);
    EXPECT_EQ(fake.locations[0].flags, uint32_t{CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT});
    EXPECT_EQ(fake.locationNames[0], "plimb");
    EXPECT_EQ(fake.locations[0].kind, uint32_t{CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN});
    EXPECT_EQ(fake.locations[0].location, nullptr);
    provider->destroy(provider);
  }
}

TEST(PresetDiscovery, MetadataListsEveryFactoryPresetInOrder) {
  FakeIndexer fake;
  const clap_preset_discovery_provider_t* provider = create(&fake.indexer);
  ASSERT_TRUE(provider->init(provider));
  FakeReceiver receiver;
  EXPECT_TRUE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                     &receiver.receiver));
  ASSERT_EQ(receiver.presets.size(), kFactoryPresetCount);
  for (std::size_t i = 0; i < kFactoryPresetCount; ++i) {
    const SeenPreset& seen = receiver.presets[i];
    EXPECT_EQ(seen.name, kFactoryPresets[i].name);
    EXPECT_EQ(seen.key, kFactoryPresets[i].loadKey);
    EXPECT_EQ(seen.description, kFactoryPresets[i].description);
    EXPECT_EQ(seen.pluginIds, std::vector<std::string>{"clap:com.ombrel.plimb"});
    EXPECT_EQ(seen.flags, uint32_t{CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT});
    EXPECT_EQ(seen.creators, std::vector<std::string>{"ombrel"});
  }
  EXPECT_EQ(receiver.presets[1].name, "Talk");
  provider->destroy(provider);
}

TEST(PresetDiscovery, AReceiverThatRefusesTheThirdPresetGetsTwo) {
  FakeIndexer fake;
  const clap_preset_discovery_provider_t* provider = create(&fake.indexer);
  FakeReceiver receiver;
  receiver.refuseAt = 3;
  EXPECT_TRUE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                     &receiver.receiver));
  EXPECT_EQ(receiver.begun, 3u);
  ASSERT_EQ(receiver.presets.size(), 2u);
  EXPECT_EQ(receiver.presets[1].key, "talk");
  EXPECT_EQ(receiver.presets[1].creators.size(), 1u);
  provider->destroy(provider);
}

TEST(PresetDiscovery, OtherLocationsHaveNoMetadata) {
  FakeIndexer fake;
  const clap_preset_discovery_provider_t* provider = create(&fake.indexer);
  FakeReceiver receiver;
  EXPECT_FALSE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_FILE,
                                      "/presets/Talk.ffpreset", &receiver.receiver));
  EXPECT_FALSE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, "plimb",
                                      &receiver.receiver));
  EXPECT_FALSE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                      nullptr));
  EXPECT_EQ(receiver.begun, 0u);
  provider->destroy(provider);
}

}  // namespace
