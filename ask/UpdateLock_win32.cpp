#include "ask/UpdateLock.h"

#include <windows.h>

#include "ask/UpdateFile.h"

namespace plugin {

UpdateLock::UpdateLock(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / std::filesystem::path(kUpdateLockName);
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    busy_ = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
}

UpdateLock::~UpdateLock() {
  if (handle_ != kNone) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

}  // namespace plugin
