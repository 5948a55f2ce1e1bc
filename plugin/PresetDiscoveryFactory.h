// The CLAP preset-discovery factory ("clap.preset-discovery-factory/2" and its draft id).
#pragma once

#include "plugin/clap/ClapPresetDiscovery.h"

namespace plugin {

// Constant table for the life of the process; every function is thread-safe. It offers one
// provider, the factory presets (PresetProvider.h).
const clap_preset_discovery_factory_t* presetDiscoveryFactory();

}  // namespace plugin
