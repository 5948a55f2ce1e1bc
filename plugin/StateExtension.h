// The host-facing sound extensions of an instance: the project state ("clap.state") and loading a
// factory preset the host's preset browser found ("clap.preset-load/2" and its draft id).
// Main thread (the host calls both there).
#pragma once

#include "plugin/clap/ClapExtensions.h"
#include "plugin/clap/ClapState.h"

namespace plugin {

const clap_plugin_state_t& stateExtension();
const clap_plugin_preset_load_t& presetLoadExtension();

}  // namespace plugin
