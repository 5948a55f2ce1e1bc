#include "plugin/files/PlainFile.h"

#include <windows.h>

namespace formant::state {

bool isPlainFile(const std::filesystem::path& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // Symbolic links, junctions and mount points are all reparse points.
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

} // namespace formant::state
