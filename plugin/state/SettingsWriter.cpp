#include "plugin/state/SettingsWriter.h"

#include <optional>
#include <system_error>
#include <utility>

#include "dorv/log/Log.h"
#include "plugin/files/PresetFolderLock.h"

namespace formant::state {

SettingsWriter& SettingsWriter::instance() {
  static SettingsWriter writer;  // made on first use; its end writes what is still queued
  return writer;
}

SettingsWriter::~SettingsWriter() {
  // Only when the library goes without its last instance or deinit having finished the queue.
  // A writer that does not end in time cannot be joined; it is let go rather than end the process.
  if (!finish()) thread_.detach();
}

SettingsStore SettingsWriter::store(const std::filesystem::path& folder, SettingsChange change) {
  if (folder.empty() || !change) return SettingsStore::Failed;
  {
    std::unique_lock lock(mutex_);
    if (!queue_.empty()) return enqueue(lock, folder, std::move(change));  // behind the earlier ones
  }
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  if (!std::filesystem::is_directory(folder, ignored)) return SettingsStore::Failed;
  {
    // One try: the caller is the host's main thread, which must not wait for another process.
    const PresetFolderLock lock(folder, nullptr, std::chrono::milliseconds(0));
    if (lock.held()) {
      Settings settings = readSettings(folder, kSettingsFileName);
      change(settings);
      return writeSettings(folder, settings, kSettingsFileName) ? SettingsStore::Written
                                                                : SettingsStore::Failed;
    }
  }
  std::unique_lock lock(mutex_);
  return enqueue(lock, folder, std::move(change));
}

SettingsStore SettingsWriter::enqueue(std::unique_lock<std::mutex>& lock,
                                      const std::filesystem::path& folder, SettingsChange change) {
  queue_.push_back({folder, std::move(change)});
  if (!running_) startWriter(lock);
  return SettingsStore::Queued;
}

void SettingsWriter::startWriter(std::unique_lock<std::mutex>& lock) {
  if (thread_.joinable()) thread_.join();  // it ended when it cleared running_
  giveUp_ = false;
  running_ = true;
  try {
    thread_ = std::thread([this] { drain(true); });
    return;
  } catch (const std::system_error&) {
  }
  // No thread to be had: write the queue here, waiting for the lock as a store once did.
  lock.unlock();
  drain(false);
  lock.lock();
}

void SettingsWriter::drain(bool patient) {
  for (;;) {
    std::filesystem::path folder;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) {
        running_ = false;
        idle_.notify_all();
        return;
      }
      folder = queue_.front().folder;
    }
    writeFront(folder, patient);
  }
}

void SettingsWriter::writeFront(const std::filesystem::path& folder, bool patient) {
  std::error_code ignored;  // a folder that cannot be made fails the lock and the write
  std::filesystem::create_directories(folder, ignored);
  std::optional<PresetFolderLock> lock;
  for (;;) {
    const auto start = std::chrono::steady_clock::now();
    lock.emplace(folder, &giveUp_, kLockLimit);
    if (lock->held() || !patient || giveUp_) break;
    // A busy lock is given up only at the limit; sooner means this folder cannot be locked at all.
    if (std::chrono::steady_clock::now() - start < kLockLimit) break;
  }
  if (!lock->held()) {
    dorv::log(dorv::LogLevel::Warning, "Plimb: Settings.txt is written without the folder's lock");
  }
  Settings settings = readSettings(folder, kSettingsFileName);
  std::size_t count = 0;
  {
    std::lock_guard guard(mutex_);
    for (const Entry& entry : queue_) {
      if (entry.folder != folder) break;
      entry.change(settings);
      ++count;
    }
  }
  writeSettings(folder, settings, kSettingsFileName);  // a failed write is not reported
  // Off the queue only now, so that a read meanwhile still overlays these changes.
  std::lock_guard guard(mutex_);
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
}

Settings SettingsWriter::read(const std::filesystem::path& folder) {
  // The file is read with mutex_ held: a queued change is either still in the queue or already
  // in the file (it leaves the queue after its write), so none is missed.
  std::lock_guard lock(mutex_);
  Settings settings = readSettings(folder, kSettingsFileName);
  for (const Entry& entry : queue_) {
    if (entry.folder == folder) entry.change(settings);
  }
  return settings;
}

bool SettingsWriter::finish(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  if (!running_ && !queue_.empty()) startWriter(lock);
  if (!idle_.wait_for(lock, limit, [this] { return !running_; })) {
    giveUp_ = true;
    if (!idle_.wait_for(lock, limit, [this] { return !running_; })) return false;
  }
  std::thread ended = std::move(thread_);
  lock.unlock();
  if (ended.joinable()) ended.join();
  return true;
}

std::size_t SettingsWriter::pending() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

}  // namespace formant::state
