#include <dlfcn.h>

#include "plugin/support/ClapLibrary.h"

namespace plimbtest {

std::unique_ptr<ClapLibrary> ClapLibrary::open(const std::string& path, std::string* error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (error) *error = dlerror();
    return nullptr;
  }
  auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
  if (!entry) {
    if (error) *error = "The module has no clap_entry.";
    dlclose(handle);
    return nullptr;
  }
  return std::unique_ptr<ClapLibrary>(new ClapLibrary(handle, entry));
}

ClapLibrary::~ClapLibrary() { dlclose(handle_); }

}  // namespace plimbtest
