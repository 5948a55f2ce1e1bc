#include "plugin/PresetLoad.h"

#include "plugin/state/FactoryPresets.h"

namespace plugin {

int factoryPresetForLoad(const clap_host_t* host, const clap_host_preset_load_t* hostPresetLoad,
                         uint32_t locationKind, const char* location, const char* loadKey) {
  if (locationKind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN && !location && loadKey) {
    const int index = formant::state::findFactoryPreset(loadKey);
    if (index >= 0) return index;
  }
  if (host && hostPresetLoad && hostPresetLoad->on_error) {
    hostPresetLoad->on_error(host, locationKind, location, loadKey, 0, kNoSuchPreset);
  }
  return -1;
}

void reportFactoryPresetLoaded(const clap_host_t* host,
                               const clap_host_preset_load_t* hostPresetLoad, int index) {
  if (index < 0 || index >= static_cast<int>(formant::state::kFactoryPresetCount)) return;
  if (!host || !hostPresetLoad || !hostPresetLoad->loaded) return;
  hostPresetLoad->loaded(host, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                         formant::state::kFactoryPresets[static_cast<std::size_t>(index)].loadKey);
}

}  // namespace plugin
