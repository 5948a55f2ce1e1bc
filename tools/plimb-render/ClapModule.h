// A CLAP module loaded from a file, with its clap_entry. The platform's loading lives in
// ClapModule_<platform>.cpp.
#pragma once

#include <memory>
#include <string>

#include "plugin/clap/ClapCore.h"

namespace render {

class ClapModule {
public:
  // Loads the module and finds clap_entry; null with one sentence in error on failure.
  static std::unique_ptr<ClapModule> open(const std::string& path, std::string& error);
  // Unloads the module; its entry's init must have been matched by deinit.
  ~ClapModule();
  ClapModule(const ClapModule&) = delete;
  ClapModule& operator=(const ClapModule&) = delete;

  const clap_plugin_entry_t& entry() const { return *entry_; }
  // Another exported symbol of the module by name; null when it has none.
  void* symbol(const char* name) const;

private:
  ClapModule(void* handle, const clap_plugin_entry_t* entry) : handle_(handle), entry_(entry) {}
  void* handle_;
  const clap_plugin_entry_t* entry_;
};

}  // namespace render
