/*
 * Offers one plug-in at index 0 and creates instances of it once the host's version and the
 * requested id have been checked.
 */
#include "plugin/PluginFactory.h"

#include <cstring>

#include "plugin/Plugin.h"
#include "plugin/PluginDescriptor.h"
#include "plugin/ProcessState.h"

namespace plugin {
namespace {

uint32_t getPluginCount(const clap_plugin_factory_t*) { return 1; }

const clap_plugin_descriptor_t* getPluginDescriptor(const clap_plugin_factory_t*, uint32_t index) {
  return index == 0 ? &pluginDescriptor() : nullptr;
}

const clap_plugin_t* createPluginFromFactory(const clap_plugin_factory_t*, const clap_host_t* host,
                                             const char* pluginId) {
  // The null test must come first, since the version is read through host.
  if (!host || !clap_version_is_compatible(host->clap_version)) return nullptr;
  if (!pluginId || std::strcmp(pluginId, kPluginId) != 0) return nullptr;
  // No exception may cross into the host's C code: a failed construction is a refused creation.
  try {
    // createPlugin is passed as a function, so construction happens inside the counting call;
    // pluginDestroy calls the counterpart, instanceDestroyed.
    return createCountedInstance(host, createPlugin);
  } catch (...) {
    return nullptr;
  }
}

constexpr clap_plugin_factory_t kFactory = {
    getPluginCount,
    getPluginDescriptor,
    createPluginFromFactory,
};

}  // namespace

const clap_plugin_factory_t* pluginFactory() { return &kFactory; }

}  // namespace plugin
