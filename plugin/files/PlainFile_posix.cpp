#include "plugin/files/PlainFile.h"

#include <sys/stat.h>

namespace formant::state {

bool isPlainFile(const std::filesystem::path& path) {
  struct stat entry {};
  if (path.empty() || ::lstat(path.c_str(), &entry) != 0 || !S_ISREG(entry.st_mode)) return false;
  // A file mounted over another (a bind mount) lives on another device than its folder.
  struct stat folder {};
  const std::filesystem::path parent = path.has_parent_path() ? path.parent_path() : ".";
  return ::stat(parent.c_str(), &folder) == 0 && folder.st_dev == entry.st_dev;
}

} // namespace formant::state
