// The link folder's claim and entries on Windows: CreateDirectoryW decides the claim; the
// attributes of a symbolic link or junction are its own, and removing one never touches its
// target.
#include <windows.h>

#include "ask/LinkText.h"

namespace formant::link {

Claim claimLink(const std::filesystem::path& claimPath) {
  if (CreateDirectoryW(claimPath.c_str(), nullptr)) return Claim::created;
  return GetLastError() == ERROR_ALREADY_EXISTS ? Claim::exists : Claim::failed;
}

LinkEntryInfo linkEntryInfo(const std::filesystem::path& path) {
  LinkEntryInfo info;
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return info;
  info.exists = true;
  const bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  info.isLink = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  info.isDirectory = directory && !info.isLink;
  // 100 ns steps since 1601 to Unix seconds.
  const std::uint64_t ticks = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                              data.ftLastWriteTime.dwLowDateTime;
  info.writeTime = static_cast<std::int64_t>(ticks / 10000000ull) - 11644473600ll;
  return info;
}

bool removeLinkEntry(const std::filesystem::path& path, const LinkEntryInfo& info) {
  // A directory link or junction is removed as a directory, which removes the link itself.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  const bool directory =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (directory || info.isDirectory) return RemoveDirectoryW(path.c_str()) != 0;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  return DeleteFileW(path.c_str()) != 0;
}

}  // namespace formant::link
