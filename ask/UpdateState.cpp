#include "ask/UpdateState.h"

#include <array>
#include <charconv>
#include <optional>

namespace plugin {
namespace {

std::optional<std::array<unsigned long, 3>> readVersion(const std::string& text) {
  std::array<unsigned long, 3> parts{};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      if (p == end || *p != '.') return std::nullopt;
      ++p;
    }
    const auto [next, error] = std::from_chars(p, end, parts[i]);
    if (error != std::errc() || next == p) return std::nullopt;
    p = next;
  }
  if (p != end) return std::nullopt;
  return parts;
}

}  // namespace

bool isNewerVersion(const std::string& a, const std::string& b) {
  const auto va = readVersion(a);
  const auto vb = readVersion(b);
  return va && vb && *va > *vb;
}

UpdateState& UpdateState::instance() {
  static UpdateState state;
  return state;
}

void UpdateState::stop() {
  std::lock_guard lock(mutex_);
  ++stops_;
}

void UpdateState::setLatestVersion(const std::string& version) {
  std::lock_guard lock(mutex_);
  latestVersion_ = version;
}

std::string UpdateState::availableUpdate() const {
  std::lock_guard lock(mutex_);
  return isNewerVersion(latestVersion_, kBuildVersion) ? latestVersion_ : std::string();
}

unsigned UpdateState::stopCount() const {
  std::lock_guard lock(mutex_);
  return stops_;
}

}  // namespace plugin
