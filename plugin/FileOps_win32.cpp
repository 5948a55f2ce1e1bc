#include "plugin/FileOps.h"

#include "plugin/AtomicFile.h"

#include <windows.h>

namespace formant::state {
namespace {

// The errno value our callers expect for a Windows error.
int errnoFor(DWORD error) {
  switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return kFileExistsError;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return 2;   // ENOENT
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return 13; // EACCES
    default: return kIoError;
  }
}

} // namespace

int createFileExclusive(const std::filesystem::path& path, std::string_view bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return errnoFor(GetLastError());
  bool written = true;
  while (written && !bytes.empty()) {
    const DWORD chunk = bytes.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(bytes.size());
    DWORD done = 0;
    written = WriteFile(file, bytes.data(), chunk, &done, nullptr) != 0 && done > 0;
    if (written) bytes.remove_prefix(done);
  }
  written = written && FlushFileBuffers(file) != 0;
  const bool closed = CloseHandle(file) != 0;
  if (written && closed) return 0;
  DeleteFileW(path.c_str());
  return kIoError;
}

int replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  return errnoFor(GetLastError());
}

int moveFileNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
  return errnoFor(GetLastError());
}

} // namespace formant::state
