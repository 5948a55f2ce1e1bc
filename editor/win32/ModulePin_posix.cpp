#include <dlfcn.h>

#include "editor/win32/ModulePin.h"

namespace editor {

// One more reference of our own module, opened with RTLD_NODELETE: later closes leave it mapped.
bool pinOwnModule() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&pinOwnModule), &info) || !info.dli_fname) return false;
  return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NODELETE) != nullptr;
}

}  // namespace editor
