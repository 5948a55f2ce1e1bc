#include "plugin/state/PresetFolder.h"

#include "plugin/files/FileIdentity.h"
#include "plugin/state/PresetNames.h"

#include <algorithm>
#include <system_error>

namespace formant::state {
namespace {

namespace fs = std::filesystem;

bool isRegularFile(const fs::directory_entry& entry) {
  std::error_code error;
  return entry.is_regular_file(error);
}

// Calls visit(entry) for each entry of the folder until it returns false; false when the
// folder could not be read to its end.
template <typename Visit>
bool forEachEntry(const fs::path& folder, Visit visit) {
  std::error_code error;
  fs::directory_iterator it(folder, error);
  if (error) return false;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (!visit(*it)) return true;
  }
  return !error;
}

} // namespace

std::vector<std::string> listPresetNames(const fs::path& folder) {
  std::vector<std::string> names;
  forEachEntry(folder, [&](const fs::directory_entry& entry) {
    const fs::path& path = entry.path();
    if (path.extension() != kPresetExtension || !isRegularFile(entry)) return true;
    std::string name = presetNameOf(path);
    if (!name.empty() && name.front() != '.') names.push_back(std::move(name));
    return true;
  });
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return presetNameLess(a, b); });
  return names;
}

fs::path onDiskPresetPath(const fs::path& path) {
  const fs::path folder = path.parent_path();
  const std::optional<FileIdentity> target = fileIdentity(path);
  if (!target) return {};
  fs::path exact;
  fs::path found;
  bool ambiguous = false;
  const bool complete = forEachEntry(folder.empty() ? fs::path(".") : folder,
                                     [&](const fs::directory_entry& entry) {
    const fs::path spelled = folder / entry.path().filename();
    if (spelled == path) {
      exact = spelled;
      return false;
    }
    if (!isRegularFile(entry)) return true;
    const std::optional<FileIdentity> identity = fileIdentity(spelled);
    if (!identity || !isSameFile(*identity, *target)) return true;
    if (!found.empty()) ambiguous = true;
    found = spelled;
    return !ambiguous;
  });
  if (!exact.empty()) return exact;
  if (!complete || ambiguous || found.empty() || found.extension() != kPresetExtension) return {};
  return found;
}

} // namespace formant::state
