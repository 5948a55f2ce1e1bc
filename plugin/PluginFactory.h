// The CLAP plug-in factory ("clap.plugin-factory"): one plug-in, created for hosts of CLAP 1.x.
#pragma once

#include "plugin/clap/ClapCore.h"

namespace plugin {

// Constant table for the life of the process. get_plugin_count and get_plugin_descriptor are
// thread-safe; create_plugin runs on the host's main thread and returns null for a null host, a host
// of CLAP major version 0, an id other than the descriptor's, or when the instance cannot be built.
const clap_plugin_factory_t* pluginFactory();

}  // namespace plugin
