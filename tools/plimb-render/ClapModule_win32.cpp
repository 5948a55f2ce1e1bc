#include <windows.h>

#include <filesystem>

#include "tools/plimb-render/ClapModule.h"

namespace render {
namespace {

// The system's sentence for an error code, without its line break and final period.
std::string systemMessage(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string why = length && text ? std::string(text, length) : "error " + std::to_string(code);
  LocalFree(text);
  while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == '.' || why.back() == ' '))
    why.pop_back();
  return why;
}

}  // namespace

std::unique_ptr<ClapModule> ClapModule::open(const std::string& path, std::string& error) {
  // The UTF-8 path as the wide path Windows needs, so any file name loads.
  const std::filesystem::path file(std::u8string(path.begin(), path.end()));
  HMODULE module = LoadLibraryW(file.c_str());
  if (!module) {
    error = "Couldn't load " + path + ": " + systemMessage(GetLastError()) + ".";
    return nullptr;
  }
  auto* entry = reinterpret_cast<const clap_plugin_entry_t*>(GetProcAddress(module, "clap_entry"));
  if (!entry) {
    error = path + " is not a CLAP plug-in (it has no clap_entry).";
    FreeLibrary(module);
    return nullptr;
  }
  return std::unique_ptr<ClapModule>(new ClapModule(module, entry));
}

void* ClapModule::symbol(const char* name) const {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

ClapModule::~ClapModule() { FreeLibrary(static_cast<HMODULE>(handle_)); }

}  // namespace render
