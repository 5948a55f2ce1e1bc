#include "dorv/gpu/SharedLibrary.h"

#include <dlfcn.h>

namespace dorv {

std::filesystem::path ownModuleFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&ownModuleFolder), &info) || !info.dli_fname) return {};
  std::error_code error;
  // The main program may be named without a folder; the kernel knows its file.
  std::filesystem::path file = info.dli_fname;
  if (!file.has_parent_path()) file = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path{} : std::filesystem::absolute(file, error).parent_path();
}

void* openSharedLibrary(const std::filesystem::path& file, std::string& reason) {
  // Local: the library's own C++ dependencies must not resolve the host's symbols or ours.
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* text = dlerror();
    reason = text ? text : "unknown error";
  }
  return library;
}

void* findSharedFunction(void* library, const char* name) { return dlsym(library, name); }

void closeSharedLibrary(void* library) { dlclose(library); }

std::string sharedLibraryFile(const char* name) { return "lib" + std::string(name) + ".so"; }

std::string pathText(const std::filesystem::path& path) { return path.string(); }

}  // namespace dorv
