// The link folder's claim and entries on POSIX: mkdir decides the claim; lstat and unlink never
// follow links.
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "ask/LinkText.h"

namespace formant::link {

Claim claimLink(const std::filesystem::path& claimPath) {
  if (::mkdir(claimPath.c_str(), 0700) == 0) return Claim::created;
  return errno == EEXIST ? Claim::exists : Claim::failed;
}

LinkEntryInfo linkEntryInfo(const std::filesystem::path& path) {
  LinkEntryInfo info;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return info;
  info.exists = true;
  info.isLink = S_ISLNK(st.st_mode);
  info.isDirectory = S_ISDIR(st.st_mode);
  info.writeTime = static_cast<std::int64_t>(st.st_mtime);
  return info;
}

bool removeLinkEntry(const std::filesystem::path& path, const LinkEntryInfo& info) {
  return (info.isDirectory ? ::rmdir(path.c_str()) : ::unlink(path.c_str())) == 0;
}

}  // namespace formant::link
