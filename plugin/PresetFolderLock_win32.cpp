#include "plugin/PresetFolderLock.h"

#include "plugin/FileIdentity.h"

#include <string>
#include <windows.h>

// A named mutex keyed by the folder's volume serial number and file index: every spelling of
// the folder meets the same mutex, a second lock in the same process waits too (each lock opens
// its own handle and a mutex is owned by a thread, so locks are not shared across threads), and
// the system releases it as abandoned when the holder ends.

namespace formant::state {

PresetFolderLock::PresetFolderLock(const std::filesystem::path& folder) {
  const auto identity = fileIdentity(folder.empty() ? std::filesystem::path(".") : folder);
  if (!identity) return;
  const std::wstring name = L"Local\\PlimbPresetFolder-" + std::to_wstring(identity->volumeSerial) +
                            L"-" + std::to_wstring(identity->fileIndex);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
  if (!mutex) return;
  handle_ = reinterpret_cast<std::intptr_t>(mutex);
  const DWORD result = WaitForSingleObject(mutex, INFINITE);
  held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

PresetFolderLock::~PresetFolderLock() {
  if (handle_ == -1) return;
  HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
  if (held_) ReleaseMutex(mutex);
  CloseHandle(mutex);
}

} // namespace formant::state
