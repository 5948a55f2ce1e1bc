#include "ask/UpdateState.h"

#include <chrono>
#include <system_error>

#include "ask/HttpsGet.h"
#include "ask/UpdateLock.h"
#include "editor/win32/Window.h"
#include "plugin/Plugin.h"
#include "plugin/state/Settings.h"

namespace plugin {
namespace {

std::int64_t unixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool isNewerVersion(const std::string& latest, const std::string& current) {
  const std::optional<Version> a = parseVersion(latest);
  const std::optional<Version> b = parseVersion(current);
  return a && b && *a > *b;
}

UpdateState& UpdateState::instance() {
#ifdef PLIMB_UPDATE_HOST
  static UpdateState state(appDataFolder(), httpsGet, unixSeconds,
                           std::string("https://") + PLIMB_UPDATE_HOST + kVersionFilePath);
#else
  static UpdateState state(appDataFolder(), Fetch(), unixSeconds, std::string());
#endif
  return state;
}

UpdateState::UpdateState(std::filesystem::path folder, Fetch fetch, Clock now, std::string versionUrl)
    : fetch_(std::move(fetch)),
      folder_(std::move(folder)),
      now_(std::move(now)),
      versionUrl_(std::move(versionUrl)) {}

UpdateState::~UpdateState() { stop(); }

void UpdateState::start(bool enabled) {
  std::lock_guard lock(threadMutex_);
  if (running_.load(std::memory_order_acquire)) return;
  const UpdateRecord record = load();
  if (!enabled || !fetch_ || now_() < record.nextCheck) return;
  if (thread_.joinable()) thread_.join();
  running_.store(true, std::memory_order_release);
  try {
    thread_ = std::thread(&UpdateState::threadMain, this);
  } catch (const std::system_error&) {
    deferChecks();
    running_.store(false, std::memory_order_release);
  }
}

void UpdateState::stop() {
  std::lock_guard lock(threadMutex_);
  stops_.fetch_add(1, std::memory_order_relaxed);
  stopRequested_.store(true, std::memory_order_release);
  if (thread_.joinable()) thread_.join();
  stopRequested_.store(false, std::memory_order_release);
}

void UpdateState::threadMain() {
  try {
    run();
  } catch (...) {
    try {
      deferChecks();
    } catch (...) {
    }
  }
  running_.store(false, std::memory_order_release);
}

void UpdateState::run() {
  std::optional<UpdateLock> lock;
  if (!folder_.empty()) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (!error && std::filesystem::is_directory(folder_, error)) {
      lock.emplace(folder_);
      if (lock->busy()) return;  // another process is checking
    }
  }
  UpdateRecord record = load();
  if (now_() < record.nextCheck || stopRequested_.load(std::memory_order_acquire)) return;

  const std::optional<std::string> body = download(versionUrl_, kVersionFileMaxBytes);
  const std::string version = body ? parseVersionFile(*body) : std::string();
  if (!version.empty()) record.latest = version;
  record.nextCheck = now_() + (version.empty() ? kRetrySeconds : kCheckIntervalSeconds);
  if (lock && lock->held()) writeUpdateFile(folder_, record);
  std::lock_guard state(stateMutex_);
  latest_ = record.latest;
  nextCheck_ = record.nextCheck;
}

UpdateRecord UpdateState::load() {
  UpdateRecord file = readUpdateFile(folder_);
  const std::int64_t now = now_();
  file.nextCheck = sane(file.nextCheck, now);
  std::lock_guard lock(stateMutex_);
  nextCheck_ = sane(nextCheck_, now);
  if (file.nextCheck >= nextCheck_) {
    nextCheck_ = file.nextCheck;
    if (!file.latest.empty()) latest_ = file.latest;
  }
  return {latest_, nextCheck_};
}

void UpdateState::deferChecks() {
  const std::int64_t now = now_();
  std::lock_guard lock(stateMutex_);
  if (now >= sane(nextCheck_, now)) nextCheck_ = now + kRetrySeconds;
}

std::optional<std::string> UpdateState::download(const std::string& url, std::size_t maxBytes) {
  try {
    return fetch_(url, maxBytes);
  } catch (...) {
    return std::nullopt;
  }
}

std::int64_t UpdateState::sane(std::int64_t nextCheck, std::int64_t now) const {
  return nextCheck > now + kCheckIntervalSeconds ? 0 : nextCheck;
}

std::string UpdateState::newerVersion() const {
  std::lock_guard lock(stateMutex_);
  return isNewerVersion(latest_, currentVersion_) ? latest_ : std::string();
}

UpdateRecord UpdateState::snapshot() const {
  std::lock_guard lock(stateMutex_);
  return {latest_, nextCheck_};
}

void UpdateState::setLatestVersion(const std::string& version) {
  std::lock_guard lock(stateMutex_);
  latest_ = version;
}

void startUpdateCheck(Plugin& plugin) {
  bool enabled = true;
  if (editor::Window* window = plugin.gui().window) {
    enabled = formant::state::readSettings(window->settingsFolder(), formant::state::kSettingsFileName)
                  .updateCheck;
  }
  plugin.updateState().start(enabled);
}

}  // namespace plugin
