// The preset-discovery provider "com.ombrel.plimb.presets": it shows the host's preset browser
// the factory presets, in one location inside the plug-in.
// The descriptor is constant; a provider is made per indexer and used by one thread at a time
// (possibly a host indexing thread): it reads only constant tables.
#pragma once

#include "plugin/clap/ClapPresetDiscovery.h"

namespace plugin {

inline constexpr char kPresetProviderId[] = "com.ombrel.plimb.presets";
// The one location's name in the host's browser.
inline constexpr char kPresetLocationName[] = "plimb";
inline constexpr char kPresetCreator[] = "ombrel";

const clap_preset_discovery_provider_descriptor_t& presetProviderDescriptor();

// A new provider for the indexer, freed by its own destroy; null when the indexer or id is
// null, the id is not kPresetProviderId, the indexer's CLAP version is below 1, or memory runs
// out. The indexer must outlive the provider.
const clap_preset_discovery_provider_t* createPresetProvider(
    const clap_preset_discovery_indexer_t* indexer, const char* providerId);

}  // namespace plugin
