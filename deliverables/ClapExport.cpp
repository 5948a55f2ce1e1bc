// The exports of the CLAP deliverable. PLIMB_EXPORT comes from deliverables/CMakeLists.txt.
#include "editor/win32/WarmShaderCache.h"
#include "plugin/Entry.h"

extern "C" PLIMB_EXPORT const clap_plugin_entry_t clap_entry = plugin::kEntry;

// Fills the GPU pipeline cache before the first editor opens; blocks the caller up to 30 s.
extern "C" PLIMB_EXPORT void WarmShaderCache() { editor::warmShaderCacheForCaller(); }
