#include "plugin/state/PresetProvider.h"

#include <cstring>
#include <new>

#include "plugin/state/FactoryPresets.h"
#include "plugin/PluginDescriptor.h"

namespace plugin {
namespace {

using formant::state::FactoryPreset;
using formant::state::kFactoryPresets;

constexpr clap_preset_discovery_provider_descriptor_t kProviderDescriptor = {
    CLAP_VERSION,
    kPresetProviderId,
    "plimb presets",
    kPresetCreator,  // the maker
};

struct Provider {
  clap_preset_discovery_provider_t clap;
  const clap_preset_discovery_indexer_t* indexer;
};

const clap_preset_discovery_indexer_t* indexerOf(const clap_preset_discovery_provider_t* provider) {
  return static_cast<const Provider*>(provider->provider_data)->indexer;
}

// Declares the one location: the factory presets inside the plug-in.
bool providerInit(const clap_preset_discovery_provider_t* provider) {
  const clap_preset_discovery_indexer_t* indexer = indexerOf(provider);
  if (!indexer->declare_location) return false;
  const clap_preset_discovery_location_t location = {
      CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT,
      kPresetLocationName,
      CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
      nullptr,
  };
  return indexer->declare_location(indexer, &location);
}

void providerDestroy(const clap_preset_discovery_provider_t* provider) {
  delete static_cast<const Provider*>(provider->provider_data);
}

// Describes every factory preset in index order, until the receiver refuses one.
bool providerGetMetadata(const clap_preset_discovery_provider_t*, uint32_t locationKind,
                         const char* location,
                         const clap_preset_discovery_metadata_receiver_t* receiver) {
  if (locationKind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN || location || !receiver ||
      !receiver->begin_preset) {
    return false;
  }
  const clap_universal_plugin_id_t pluginId = {"clap", kPluginId};
  for (const FactoryPreset& preset : kFactoryPresets) {
    if (!receiver->begin_preset(receiver, preset.name, preset.loadKey)) break;
    if (receiver->add_plugin_id) receiver->add_plugin_id(receiver, &pluginId);
    if (receiver->set_flags) receiver->set_flags(receiver, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
    if (receiver->add_creator) receiver->add_creator(receiver, kPresetCreator);
    if (receiver->set_description) receiver->set_description(receiver, preset.description);
  }
  return true;
}

const void* providerGetExtension(const clap_preset_discovery_provider_t*, const char*) {
  return nullptr;
}

}  // namespace

const clap_preset_discovery_provider_descriptor_t& presetProviderDescriptor() { return kProviderDescriptor; }

const clap_preset_discovery_provider_t* createPresetProvider(
    const clap_preset_discovery_indexer_t* indexer, const char* providerId) {
  if (!indexer || !providerId || std::strcmp(providerId, kPresetProviderId) != 0) return nullptr;
  if (!clap_version_is_compatible(indexer->clap_version)) return nullptr;
  auto* provider = new (std::nothrow) Provider{};
  if (!provider) return nullptr;
  provider->clap = {&kProviderDescriptor,   provider,           providerInit,
                    providerDestroy, providerGetMetadata, providerGetExtension};
  provider->indexer = indexer;
  return &provider->clap;
}

}  // namespace plugin
