/*
 * Adapts the C callbacks of the params extension to the Plugin methods. Apart from the count, each
 * callback recovers its instance from plugin_data and reports failure, or does nothing, when there
 * is none. Output pointers are tested before they are turned into references.
 */
#include "plugin/ParamsExtension.h"

#include "plugin/HostParams.h"
#include "plugin/Plugin.h"

namespace plugin {
namespace {

uint32_t paramsCount(const clap_plugin_t*) { return kHostParamCount; }

bool paramsGetInfo(const clap_plugin_t* plugin, uint32_t index, clap_param_info_t* info) {
  const Plugin* p = Plugin::from(plugin);
  return p && info && p->paramInfo(index, *info);
}

bool paramsGetValue(const clap_plugin_t* plugin, clap_id id, double* out) {
  const Plugin* p = Plugin::from(plugin);
  return p && out && p->paramValue(id, *out);
}

bool paramsValueToText(const clap_plugin_t* plugin, clap_id id, double value, char* buffer,
                       uint32_t size) {
  const Plugin* p = Plugin::from(plugin);
  // A size of 0 is refused because not even a terminating null would fit.
  return p && buffer && size > 0 && p->paramValueToText(id, value, buffer, size);
}

bool paramsTextToValue(const clap_plugin_t* plugin, clap_id id, const char* text, double* out) {
  const Plugin* p = Plugin::from(plugin);
  return p && text && out && p->paramTextToValue(id, text, *out);
}

void paramsFlush(const clap_plugin_t* plugin, const clap_input_events_t* in,
                 const clap_output_events_t* out) {
  // Only the instance is tested; in and out reach Plugin::flush just as the host gave them.
  if (Plugin* p = Plugin::from(plugin)) p->flush(in, out);
}

// Filled by position, so the order must stay that of clap_plugin_params_t.
constexpr clap_plugin_params_t kParamsExtension = {
    paramsCount, paramsGetInfo, paramsGetValue, paramsValueToText, paramsTextToValue, paramsFlush,
};

}  // namespace

const clap_plugin_params_t& paramsExtension() { return kParamsExtension; }

}  // namespace plugin
