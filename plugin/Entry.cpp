#include "plugin/Entry.h"

#include <cstring>

#include "ask/KeptThreads.h"
#include "plugin/PluginFactory.h"
#include "plugin/PresetDiscoveryFactory.h"
#include "plugin/ProcessState.h"

namespace plugin {

bool entryInit(const char*) {
  enterLibrary();
  return true;
}

void entryDeinit() {
  leaveLibrary();
  // Threads that outlived their ask (a key read) finish before the module can go.
  if (libraryInitCount() == 0) joinKeptThreads();
}

const void* entryGetFactory(const char* factoryId) {
  if (!factoryId) return nullptr;
  if (std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID) == 0) return pluginFactory();
  if (std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0 ||
      std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0) {
    return presetDiscoveryFactory();
  }
  return nullptr;
}

}  // namespace plugin
