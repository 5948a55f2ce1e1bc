#pragma once
// The process's writer of editor choices into Settings.txt. Each change is a read-modify-write of
// the file under the settings folder's lock, so a change by another instance, in this process or
// another, survives. The caller never waits for the lock: when it is free the change is written
// at once; when it is busy, or earlier changes still wait, the change joins a queue that a writer
// thread applies in order, waiting for the lock as long as it takes. The thread ends whenever the
// queue is empty and starts again with the next queued change.
// Any thread but the audio thread: stores and reads allocate and touch files.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "plugin/state/Settings.h"

namespace formant::state {

// Sets one field of the record. A queued change may be applied more than once (to the file and to
// a read that overlays the queue), so it sets a value and reads nothing else.
using SettingsChange = std::function<void(Settings&)>;

// What became of a store.
enum class SettingsStore { Written, Queued, Failed };

class SettingsWriter {
public:
  // How long the writer thread waits for the lock at a time before it tries again, and how long
  // finish lets it try before the rest is written without the lock.
  static constexpr std::chrono::milliseconds kLockLimit{1000};

  // The process's writer, made on first use.
  static SettingsWriter& instance();

  // Applies change to Settings.txt in folder: at once when nothing is queued and the lock is free
  // (one try, no wait), else queued behind the earlier changes. Failed when the folder is empty
  // or cannot be made, or the immediate write failed; a queued change that later fails to write
  // is dropped silently.
  SettingsStore store(const std::filesystem::path& folder, SettingsChange change);

  // The record in folder's Settings.txt with the queued changes for that folder applied in order:
  // what the file will hold once the queue is written.
  Settings read(const std::filesystem::path& folder);

  // Writes the queue out before the library lets go: waits up to limit for the writer thread,
  // then has it write what is left without the lock (with a warning) rather than lose it, and
  // joins it. Returns within about twice the limit; false when the thread did not end by then
  // (it is left running). Harmless when nothing is queued.
  bool finish(std::chrono::milliseconds limit = kLockLimit);

  // Changes queued and not yet written (the one being written included).
  std::size_t pending() const;

  ~SettingsWriter();
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

private:
  SettingsWriter() = default;

  struct Entry {
    std::filesystem::path folder;
    SettingsChange change;
  };

  // Queues the change and starts the writer when none runs; with mutex_ held (lock).
  SettingsStore enqueue(std::unique_lock<std::mutex>& lock, const std::filesystem::path& folder,
                        SettingsChange change);
  // Starts the writer thread for a non-empty queue; with mutex_ held (lock), which it may release
  // and take again to write the queue on this thread when no thread can be started.
  void startWriter(std::unique_lock<std::mutex>& lock);
  // Writes the queue until it is empty. Patient: waits for the lock as long as it takes (until
  // giveUp_); else one wait of kLockLimit per folder, then without the lock.
  void drain(bool patient);
  // Writes the queued changes at the front that share one folder, in one read-modify-write.
  void writeFront(const std::filesystem::path& folder, bool patient);

  mutable std::mutex mutex_;        // guards the fields below; never held while waiting for the lock
  std::condition_variable idle_;    // signalled when the writer ends
  std::deque<Entry> queue_;         // oldest first; an entry leaves only after its write
  bool running_ = false;            // a writer (thread or inline) is draining the queue
  std::atomic<bool> giveUp_{false}; // finish ran out of patience: write without the lock
  std::thread thread_;              // the last writer thread, joined before the next starts
};

}  // namespace formant::state
