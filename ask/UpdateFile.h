// The update check's texts: the published version file, version numbers, and "Update.txt", the
// schedule that every process of the user shares.
// Any thread; allocates; never throws but for a lack of memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plugin {

inline constexpr std::string_view kUpdateFileName = "Update.txt";
inline constexpr std::string_view kUpdateLockName = "Update.lock";

struct Version {
  int major = 0;
  int minor = 0;
  int patch = 0;
  auto operator<=>(const Version&) const = default;
};

// The schedule: the latest known version (empty when none) and the Unix second at which the
// next check is due (0: due now).
struct UpdateRecord {
  std::string latest;
  std::int64_t nextCheck = 0;
};

// "1.2.3", also "v1.2.3" or "V1.2.3" with blanks, tabs and line ends around it: exactly three
// numbers of 1 to 6 digits each, separated by single dots; nothing otherwise.
std::optional<Version> parseVersion(std::string_view text);

// The version on the first line of a version file (a UTF-8 byte-order mark skipped) as
// "major.minor.patch" without leading zeros; empty when it does not read.
std::string parseVersionFile(std::string_view bytes);

// The record in folder's Update.txt: lines "latest <version>" and "next-check <seconds>";
// unreadable lines are ignored, a missing or non-positive next check reads as 0. An empty
// record for an empty folder or a missing file.
UpdateRecord readUpdateFile(const std::filesystem::path& folder);

// Replaces folder's Update.txt atomically; false when that fails.
bool writeUpdateFile(const std::filesystem::path& folder, const UpdateRecord& record);

}  // namespace plugin
