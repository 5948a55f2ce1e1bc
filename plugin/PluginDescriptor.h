// The plug-in's CLAP descriptor: the one plug-in this library offers.
#pragma once

#include "plugin/clap/ClapCore.h"

namespace plugin {

inline constexpr char kPluginId[] = "com.ombrel.plimb";
inline constexpr char kPluginVersion[] = "1.0.12";

// Constant for the life of the process; any thread.
const clap_plugin_descriptor_t& pluginDescriptor();

}  // namespace plugin
