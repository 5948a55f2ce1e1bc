#include "dorv/gpu/SharedLibrary.h"

#include <windows.h>

#include <cctype>
#include <vector>

namespace dorv {

std::filesystem::path ownModuleFolder() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&ownModuleFolder), &module)) {
    return {};
  }
  // Long paths: grow the buffer until the name fits.
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    DWORD length = GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) return std::filesystem::path(name.data(), name.data() + length).parent_path();
    if (name.size() >= 32768) return {};
    name.resize(name.size() * 2);
  }
}

void* openSharedLibrary(const std::filesystem::path& file, std::string& reason) {
  // The full path, and the library's own dependencies searched in its folder first: Windows
  // would otherwise look beside the host, not beside us.
  HMODULE library = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) {
    DWORD code = GetLastError();
    char* text = nullptr;
    DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string words(text ? text : "", text ? length : 0);
    LocalFree(text);
    while (!words.empty() && std::isspace(static_cast<unsigned char>(words.back()))) words.pop_back();
    std::string number = "error " + std::to_string(code);
    reason = words.empty() ? number : words + " (" + number + ")";
  }
  return library;
}

void* findSharedFunction(void* library, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeSharedLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::string sharedLibraryFile(const char* name) { return std::string(name) + ".dll"; }

std::string pathText(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace dorv
