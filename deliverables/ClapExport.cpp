// The exports of the CLAP deliverable. PLIMB_EXPORT comes from deliverables/CMakeLists.txt.
#include "plugin/Entry.h"

extern "C" PLIMB_EXPORT const clap_plugin_entry_t clap_entry = plugin::kEntry;
