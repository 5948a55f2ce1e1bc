// "Update.lock": the lock that lets one process of the user check for updates at a time. An
// empty file opened without sharing (Windows) or under an exclusive flock (elsewhere), taken
// without waiting and held while the object lives; created when missing, never deleted.
// Any thread; never throws.
#pragma once

#include <cstdint>
#include <filesystem>

namespace plugin {

class UpdateLock {
public:
  // Tries to take the lock in folder (which must exist).
  explicit UpdateLock(const std::filesystem::path& folder);
  ~UpdateLock();
  UpdateLock(const UpdateLock&) = delete;
  UpdateLock& operator=(const UpdateLock&) = delete;

  bool held() const { return handle_ != kNone; }
  // Another process (or another open of the file) holds the lock.
  bool busy() const { return busy_; }

private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
  bool busy_ = false;
};

}  // namespace plugin
