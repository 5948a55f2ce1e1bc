#include "plugin/PresetDiscoveryFactory.h"

#include "plugin/state/PresetProvider.h"

namespace plugin {
namespace {

uint32_t providerCount(const clap_preset_discovery_factory_t*) { return 1; }

const clap_preset_discovery_provider_descriptor_t* providerDescriptor(
    const clap_preset_discovery_factory_t*, uint32_t index) {
  return index == 0 ? &presetProviderDescriptor() : nullptr;
}

const clap_preset_discovery_provider_t* createProvider(const clap_preset_discovery_factory_t*,
                                                       const clap_preset_discovery_indexer_t* indexer,
                                                       const char* providerId) {
  return createPresetProvider(indexer, providerId);
}

constexpr clap_preset_discovery_factory_t kDiscoveryFactory = {
    providerCount,
    providerDescriptor,
    createProvider,
};

}  // namespace

const clap_preset_discovery_factory_t* presetDiscoveryFactory() { return &kDiscoveryFactory; }

}  // namespace plugin
