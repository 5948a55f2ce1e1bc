/*
 * Finds the module by an address inside it, so no file name is needed.
 */
#include <windows.h>

#include "editor/win32/ModulePin.h"

namespace editor {

bool pinOwnModule() {
  HMODULE module = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                            reinterpret_cast<LPCWSTR>(&pinOwnModule), &module) != 0;
}

}  // namespace editor
