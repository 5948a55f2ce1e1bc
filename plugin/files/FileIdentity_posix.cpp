#include "plugin/files/FileIdentity.h"

#include <sys/stat.h>

namespace formant::state {
namespace {

// Seconds from 1601-01-01 (the FILETIME epoch) to 1970-01-01.
constexpr std::uint64_t kUnixEpochInFiletimeSeconds = 11644473600ull;

} // namespace

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  FileIdentity identity;
  // dev_t is 64 bits wide; fold it so that majors and minors above 32 bits still count.
  const auto device = static_cast<std::uint64_t>(info.st_dev);
  identity.volumeSerial = static_cast<std::uint32_t>(device ^ (device >> 32));
  identity.fileIndex = static_cast<std::uint64_t>(info.st_ino);
  identity.size = static_cast<std::uint64_t>(info.st_size);
  // The modification time, not the change time: a rename changes st_ctime but must keep the identity.
  const auto seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  identity.lastWriteTime =
      (static_cast<std::uint64_t>(seconds) + kUnixEpochInFiletimeSeconds) * 10'000'000ull +
      static_cast<std::uint64_t>(info.st_mtim.tv_nsec) / 100;
  return identity;
}

} // namespace formant::state
