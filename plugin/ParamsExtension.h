// The params extension ("clap.params") an instance offers the host.
#pragma once

#include "plugin/clap/ClapParams.h"

namespace plugin {

const clap_plugin_params_t& paramsExtension();

}  // namespace plugin
