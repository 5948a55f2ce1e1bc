#pragma once
// The cross-process lock of a presets folder. Every write, rename or delete in the folder, by any
// instance in any process, holds it, so writers never interleave. Keyed by the folder itself,
// not by its spelling; two locks on one folder exclude each other between threads of one process
// too. Any thread, but destroy a lock on the thread that took it (a Windows mutex can only be
// released by its owner), and never take a second one on a thread that holds one: POSIX would
// wait for itself forever, while Windows lets a mutex's owner take it again at once.
// The constructor waits without time-out; the holder's end (also a crash) releases it.

#include <cstdint>
#include <atomic>
#include <chrono>
#include <filesystem>

namespace formant::state {

class PresetFolderLock {
public:
  // Takes the lock of the folder ("." when empty). Not held when the folder cannot be
  // identified (missing, unreadable); callers then fail their operation.
  explicit PresetFolderLock(const std::filesystem::path& folder);
  // Tries in steps of at most 50 ms and gives up, not held, once cancel (when given) is set or
  // the limit has passed: for callers that must stay responsive to a cancel.
  PresetFolderLock(const std::filesystem::path& folder, const std::atomic<bool>* cancel,
                   std::chrono::milliseconds limit);
  ~PresetFolderLock();

  PresetFolderLock(const PresetFolderLock&) = delete;
  PresetFolderLock& operator=(const PresetFolderLock&) = delete;

  bool held() const { return held_; }

private:
  std::intptr_t handle_ = -1; // the platform's handle of the lock, -1 when none
  bool held_ = false;
};

} // namespace formant::state
