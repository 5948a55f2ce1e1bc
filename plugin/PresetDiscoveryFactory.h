// The CLAP preset-discovery factory ("clap.preset-discovery-factory/2" and its draft id).
#pragma once

#include "plugin/clap/ClapPresetDiscovery.h"

namespace plugin {

// Constant table for the life of the process; every function is thread-safe. Until the factory
// presets are part of the library it offers no provider: count 0, no descriptor, no provider.
const clap_preset_discovery_factory_t* presetDiscoveryFactory();

}  // namespace plugin
