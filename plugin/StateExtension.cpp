#include "plugin/StateExtension.h"

#include "plugin/state/FactoryPresets.h"
#include "plugin/Plugin.h"
#include "plugin/PresetLoad.h"
#include "plugin/state/SoundFile.h"
#include "plugin/state/StateStream.h"

namespace plugin {
namespace {

bool stateSave(const clap_plugin_t* plugin, const clap_ostream_t* stream) {
  const Plugin* p = Plugin::from(plugin);
  if (!p || !stream) return false;
  const std::vector<std::uint8_t> bytes = p->saveState();
  return writeStateStream(stream, bytes);
}

bool stateLoad(const clap_plugin_t* plugin, const clap_istream_t* stream) {
  Plugin* p = Plugin::from(plugin);
  if (!p || !stream) return false;
  const auto bytes = readStateStream(stream, formant::state::kMaxSoundBytes);
  return bytes && p->loadState(bytes->data(), bytes->size());
}

bool presetLoadFromLocation(const clap_plugin_t* plugin, uint32_t locationKind, const char* location,
                            const char* loadKey) {
  Plugin* p = Plugin::from(plugin);
  if (!p) return false;
  const int index =
      factoryPresetForLoad(p->clapHost(), p->hostExtensions().presetLoad, locationKind, location, loadKey);
  if (index < 0) return false;
  p->loadFactoryPreset(index);  // the virtual operation, so the host hears `loaded`
  return true;
}

constexpr clap_plugin_state_t kState = {stateSave, stateLoad};
constexpr clap_plugin_preset_load_t kPresetLoad = {presetLoadFromLocation};

}  // namespace

const clap_plugin_state_t& stateExtension() { return kState; }
const clap_plugin_preset_load_t& presetLoadExtension() { return kPresetLoad; }

}  // namespace plugin
