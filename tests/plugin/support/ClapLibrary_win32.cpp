#include <windows.h>

#include "plugin/support/ClapLibrary.h"

namespace plimbtest {

std::unique_ptr<ClapLibrary> ClapLibrary::open(const std::string& path, std::string* error) {
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) {
    if (error) *error = "LoadLibrary failed with error " + std::to_string(GetLastError()) + ".";
    return nullptr;
  }
  auto* entry = reinterpret_cast<const clap_plugin_entry_t*>(GetProcAddress(module, "clap_entry"));
  if (!entry) {
    if (error) *error = "The module has no clap_entry.";
    FreeLibrary(module);
    return nullptr;
  }
  return std::unique_ptr<ClapLibrary>(new ClapLibrary(module, entry));
}

ClapLibrary::~ClapLibrary() { FreeLibrary(static_cast<HMODULE>(handle_)); }

}  // namespace plimbtest
