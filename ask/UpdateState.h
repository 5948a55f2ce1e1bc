// The process-wide update check: at most about once a day per user, a thread of its own fetches
// the published version file, remembers the latest version and the next check's time in
// "Update.txt" in the settings folder, and lets one process at a time check ("Update.lock").
//
// start and stop run on the host's main thread, serialised by the thread mutex; the check
// thread publishes its result under the state mutex, which the readers take briefly too.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ask/UpdateFile.h"

namespace plugin {

class Plugin;

// This build's version, as the update check compares it.
inline constexpr char kBuildVersion[] = "1.0.12";

// The version file's path on the maker's web site.
inline constexpr char kVersionFilePath[] = "/plimb-version.txt";
inline constexpr std::size_t kVersionFileMaxBytes = 4096;

inline constexpr std::int64_t kCheckIntervalSeconds = 86400;  // after a check that found a version
inline constexpr std::int64_t kRetrySeconds = 3600;           // after a failed one

class UpdateState {
public:
  using Fetch = std::function<std::optional<std::string>(const std::string& url, std::size_t maxBytes)>;
  using Clock = std::function<std::int64_t()>;

  // The one state of the process, made on first use: the settings folder, the HTTPS fetch and
  // the system clock in Unix seconds. Without a version-file host in the build no check starts,
  // but a version recorded in Update.txt is still offered.
  static UpdateState& instance();

  // A state of its own (tests): its settings folder (empty: none), its fetch (empty: never
  // checks), its clock in Unix seconds and the version file's URL.
  UpdateState(std::filesystem::path folder, Fetch fetch, Clock now, std::string versionUrl);
  // Stops and joins a running check.
  ~UpdateState();
  UpdateState(const UpdateState&) = delete;
  UpdateState& operator=(const UpdateState&) = delete;

  // Reads Update.txt, then starts a check thread when enabled, none runs and a check is due.
  void start(bool enabled);
  // Waits for a running check to end (a fetch in progress runs to its time limit). Repeatable.
  void stop();

  // The latest known version when it is newer than this build's, else empty.
  std::string newerVersion() const;
  // The in-memory schedule.
  UpdateRecord snapshot() const;
  // Replaces the known latest version (tests, and a version learnt elsewhere).
  void setLatestVersion(const std::string& version);

  bool running() const { return running_.load(std::memory_order_acquire); }
  // How many times stop was called (diagnostics for tests).
  unsigned stopCount() const { return stops_.load(std::memory_order_relaxed); }

private:
  void threadMain();
  void run();
  UpdateRecord load();
  void deferChecks();
  std::optional<std::string> download(const std::string& url, std::size_t maxBytes);
  // A next check further ahead than one interval (a wrong clock, a damaged file) counts as due.
  std::int64_t sane(std::int64_t nextCheck, std::int64_t now) const;

  std::mutex threadMutex_;
  mutable std::mutex stateMutex_;
  const Fetch fetch_;
  const std::filesystem::path folder_;
  const Clock now_;
  const std::string versionUrl_;
  const std::string currentVersion_ = kBuildVersion;
  std::string latest_;          // guarded by stateMutex_
  std::int64_t nextCheck_ = 0;  // guarded by stateMutex_
  std::thread thread_;          // guarded by threadMutex_
  std::atomic<bool> running_{false};
  std::atomic<bool> stopRequested_{false};
  std::atomic<unsigned> stops_{0};
};

// Called each time an editor opens: checks unless the window's Settings.txt turns the check off
// (with no window it is on).
void startUpdateCheck(Plugin& plugin);

// Whether latest names a later version than current; false when either does not read.
bool isNewerVersion(const std::string& latest, const std::string& current);

}  // namespace plugin
