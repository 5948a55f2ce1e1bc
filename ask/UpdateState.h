// The process-wide update check: the latest version the maker's web site announced and the
// thread that asks for it. The check itself is not part of this build yet: nothing starts a
// thread, and no newer version is ever known unless one is stored.
//
// Thread-safe: every operation takes the state's mutex.
#pragma once

#include <mutex>
#include <string>

namespace plugin {

// This build's version, as the update check compares it.
inline constexpr char kBuildVersion[] = "1.0.12";

class UpdateState {
public:
  // The one state of the process, made on first use.
  static UpdateState& instance();

  // Asks a running check thread to stop and joins it; nothing when none runs. Repeatable.
  void stop();

  // What a finished check stores: the latest version text.
  void setLatestVersion(const std::string& version);

  // The latest known version when it is newer than this build's, else empty. Versions are
  // three numbers separated by dots; anything else never counts as newer.
  std::string availableUpdate() const;

  // How many times stop was called (diagnostics for tests).
  unsigned stopCount() const;

private:
  UpdateState() = default;

  mutable std::mutex mutex_;
  std::string latestVersion_;
  unsigned stops_ = 0;
};

// Whether version text a names a later version than b ("1.0.13" after "1.0.12"); false when
// either is not three dot-separated numbers.
bool isNewerVersion(const std::string& a, const std::string& b);

}  // namespace plugin
