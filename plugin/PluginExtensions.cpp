// The extensions an instance answers, and the two small ones served here: audio ports and
// latency.
#include <cstring>

#include "editor/win32/GuiHandlers.h"
#include "plugin/ParamsExtension.h"
#include "plugin/Plugin.h"
#include "plugin/StateExtension.h"

namespace plugin {
namespace {

// ---- clap_plugin_audio_ports: one stereo input and one stereo output, processed in place ----

uint32_t audioPortsCount(const clap_plugin_t*, bool) { return 1; }

bool audioPortsGet(const clap_plugin_t*, uint32_t index, bool isInput, clap_audio_port_info_t* info) {
  if (index != 0 || !info) return false;
  *info = clap_audio_port_info_t{};
  info->id = isInput ? 0 : 1;
  std::strcpy(info->name, isInput ? "In" : "Out");
  info->flags = CLAP_AUDIO_PORT_IS_MAIN;
  info->channel_count = 2;
  info->port_type = CLAP_PORT_STEREO;
  info->in_place_pair = isInput ? 1 : 0;
  return true;
}

constexpr clap_plugin_audio_ports_t kAudioPorts = {audioPortsCount, audioPortsGet};

// ---- clap_plugin_latency ----------------------------------------------------------------------

uint32_t latencyGet(const clap_plugin_t* plugin) {
  const Plugin* p = Plugin::from(plugin);
  return p ? p->latency() : 0;
}

constexpr clap_plugin_latency_t kLatency = {latencyGet};

struct ExtensionEntry {
  const char* id;
  const void* table;
};

// In the order the host is most likely to ask; the editor's extensions follow.
const ExtensionEntry kExtensions[] = {
    {CLAP_EXT_AUDIO_PORTS, &kAudioPorts},
    {CLAP_EXT_PARAMS, &paramsExtension()},
    {CLAP_EXT_LATENCY, &kLatency},
    {CLAP_EXT_STATE, &stateExtension()},
    {CLAP_EXT_PRESET_LOAD, &presetLoadExtension()},
    {CLAP_EXT_PRESET_LOAD_COMPAT, &presetLoadExtension()},
};

}  // namespace

const void* Plugin::extension(const char* id) const {
  for (const ExtensionEntry& e : kExtensions)
    if (std::strcmp(id, e.id) == 0) return e.table;
  for (const editor::EditorExtension& e : editor::editorExtensions())
    if (std::strcmp(id, e.id) == 0) return e.table;
  return nullptr;
}

}  // namespace plugin
