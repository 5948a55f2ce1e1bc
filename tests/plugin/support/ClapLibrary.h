// Loads a built CLAP module (plimb.clap) for tests and finds its clap_entry.
#pragma once

#include <memory>
#include <string>

#include "plugin/clap/ClapCore.h"

namespace plimbtest {

class ClapLibrary {
 public:
  // Loads the module at path and looks up clap_entry; null with a message in *error on failure.
  static std::unique_ptr<ClapLibrary> open(const std::string& path, std::string* error);
  // Unloads the module: every entry init must have been matched by a deinit before.
  ~ClapLibrary();

  const clap_plugin_entry_t& entry() const { return *entry_; }

 private:
  ClapLibrary(void* handle, const clap_plugin_entry_t* entry) : handle_(handle), entry_(entry) {}
  void* handle_;
  const clap_plugin_entry_t* entry_;
};

}  // namespace plimbtest
