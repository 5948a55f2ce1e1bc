// The callbacks of the library's exported CLAP entry (clap_entry, defined by each deliverable).
#pragma once

#include "plugin/clap/ClapCore.h"

namespace plugin {

// The entry's init: keeps nothing of the path (which may be null) and returns true.
// Calls may repeat and nest; each init is matched by one deinit. Main thread.
bool entryInit(const char* pluginPath);

// The entry's deinit: the one that matches the first init, while no instance lives, releases the
// process-wide objects (ProcessState.h). Main thread.
void entryDeinit();

// "clap.plugin-factory": the plug-in factory; "clap.preset-discovery-factory/2" and
// "clap.preset-discovery-factory/draft-2": the preset-discovery factory; anything else, or null,
// gives null. Thread-safe.
const void* entryGetFactory(const char* factoryId);

// The entry record both deliverables export under the name clap_entry.
inline constexpr clap_plugin_entry_t kEntry = {CLAP_VERSION, entryInit, entryDeinit, entryGetFactory};

}  // namespace plugin
