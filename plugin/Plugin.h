// One instance of the plug-in, as the host sees it.
#pragma once

#include "plugin/clap/ClapCore.h"

namespace plugin {

// Constructs a new instance for the host (128-byte aligned) and returns its clap_plugin record, which
// the host frees through the record's destroy. Null while this build has no instance to offer.
// Main thread; the factory calls it under the process-wide mutex (ProcessState.h) and counts the
// result. Throws when memory runs out or construction fails, with nothing left behind.
const clap_plugin_t* createPlugin(const clap_host_t* host);

}  // namespace plugin
