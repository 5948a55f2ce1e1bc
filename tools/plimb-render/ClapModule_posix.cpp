#include <dlfcn.h>

#include "tools/plimb-render/ClapModule.h"

namespace render {

std::unique_ptr<ClapModule> ClapModule::open(const std::string& path, std::string& error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = "Couldn't load " + path + ": " + (why ? why : "unknown error") + ".";
    return nullptr;
  }
  auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
  if (!entry) {
    error = path + " is not a CLAP plug-in (it has no clap_entry).";
    dlclose(handle);
    return nullptr;
  }
  return std::unique_ptr<ClapModule>(new ClapModule(handle, entry));
}

void* ClapModule::symbol(const char* name) const { return dlsym(handle_, name); }

ClapModule::~ClapModule() { dlclose(handle_); }

}  // namespace render
