#include "plugin/files/PresetFolderLock.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <windows.h>

// A named mutex keyed by the folder's volume serial number and file index, so every spelling of
// the folder meets the same mutex. A mutex belongs to the thread that waited for it: a lock on
// another thread of this process waits like one in another process, and when the holder's
// process ends the system hands the mutex on as abandoned, which counts as taken: a holder that
// died mid-write leaves at most a stray temporary file, never a half-written preset.

namespace formant::state {

namespace {

// The mutex's name for a folder, or empty when the path is not a folder that can be identified
// (a file is refused, as the POSIX lock refuses it).
std::wstring mutexName(const std::filesystem::path& folder) {
  HANDLE handle = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  const bool read = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!read || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  const std::uint64_t fileIndex = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return L"Local\\PlimbPresetFolder-" + std::to_wstring(info.dwVolumeSerialNumber) + L"-" +
         std::to_wstring(fileIndex);
}

} // namespace

PresetFolderLock::PresetFolderLock(const std::filesystem::path& folder) {
  const std::wstring name = mutexName(folder.empty() ? std::filesystem::path(".") : folder);
  if (name.empty()) return;
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (!mutex) return;
  handle_ = reinterpret_cast<std::intptr_t>(mutex);
  const DWORD result = WaitForSingleObject(mutex, INFINITE);
  held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

PresetFolderLock::PresetFolderLock(const std::filesystem::path& folder,
                                   const std::atomic<bool>* cancel,
                                   std::chrono::milliseconds limit) {
  const std::wstring name = mutexName(folder.empty() ? std::filesystem::path(".") : folder);
  if (name.empty()) return;
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (!mutex) return;
  handle_ = reinterpret_cast<std::intptr_t>(mutex);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Steps of at most 50 ms, so a cancel is seen in time, and never past the limit: a limit of
    // 0 is a single try.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    const DWORD step =
        static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 50));
    const DWORD result = WaitForSingleObject(mutex, step);
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
      held_ = true;
      return;
    }
    if (result != WAIT_TIMEOUT) return;
    if ((cancel && cancel->load()) || std::chrono::steady_clock::now() >= deadline) return;
  }
}

PresetFolderLock::~PresetFolderLock() {
  if (handle_ == -1) return;
  HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
  if (held_) ReleaseMutex(mutex);
  CloseHandle(mutex);
}

} // namespace formant::state
