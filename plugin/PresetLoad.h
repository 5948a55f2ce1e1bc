// The host's side of loading a factory preset through the preset-load extension: which preset a
// request names, and telling the host the outcome. The instance's from_location loads the index
// this gives; its factory-preset hook calls reportFactoryPresetLoaded.
// Main thread (the host calls preset loading there); never allocate.
#pragma once

#include <cstdint>

#include "plugin/clap/Clap.h"

namespace plugin {

// Told to the host for every request that names no factory preset.
inline constexpr char kNoSuchPreset[] = "No such preset";

// The index of the factory preset a request names: the kind must be
// CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, the location null and the key a factory load key.
// Otherwise -1, and the host's preset-load extension (when hostPresetLoad is not null) gets
// on_error(kind, location, key, 0, "No such preset").
int factoryPresetForLoad(const clap_host_t* host, const clap_host_preset_load_t* hostPresetLoad,
                         uint32_t locationKind, const char* location, const char* loadKey);

// Tells the host (when it has the preset-load extension) that the factory preset of this index
// is now loaded; nothing for an index outside 0 to 33.
void reportFactoryPresetLoaded(const clap_host_t* host,
                               const clap_host_preset_load_t* hostPresetLoad, int index);

}  // namespace plugin
