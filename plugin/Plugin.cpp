#include "plugin/Plugin.h"

namespace plugin {

const clap_plugin_t* createPlugin(const clap_host_t* /*host*/) { return nullptr; }

}  // namespace plugin
