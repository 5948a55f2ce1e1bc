#include "plugin/files/FileIdentity.h"

#include <windows.h>

namespace formant::state {

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
  if (path.empty()) return std::nullopt;
  // Attributes only, sharing everything, folders allowed (backup semantics).
  HANDLE file = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool read = GetFileInformationByHandle(file, &info) != 0;
  CloseHandle(file);
  if (!read) return std::nullopt;
  FileIdentity identity;
  identity.volumeSerial = info.dwVolumeSerialNumber;
  identity.fileIndex = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  identity.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  identity.lastWriteTime = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                           info.ftLastWriteTime.dwLowDateTime;
  return identity;
}

} // namespace formant::state
