// The clap_plugin callbacks of an instance: trampolines that check their arguments and the
// instance's state, then call plugin::Plugin.
#pragma once

#include "plugin/clap/ClapCore.h"

namespace plugin {

// The callbacks, with desc and plugin_data left null for the instance to fill.
clap_plugin_t pluginCallbacks();

}  // namespace plugin
