#include "plugin/files/PresetFolderLock.h"

#include <algorithm>
#include <cerrno>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// flock on the folder opened read-only: the lock belongs to the folder's inode, so every spelling
// of the folder meets the same lock; it belongs to this open file description, so a second
// lock in the same process waits too; the kernel drops it when the holder's process ends.

namespace formant::state {

PresetFolderLock::PresetFolderLock(const std::filesystem::path& folder) {
  const std::filesystem::path target = folder.empty() ? std::filesystem::path(".") : folder;
  const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  handle_ = fd;
  int result;
  do {
    result = ::flock(fd, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  held_ = result == 0;
}

PresetFolderLock::PresetFolderLock(const std::filesystem::path& folder,
                                   const std::atomic<bool>* cancel,
                                   std::chrono::milliseconds limit) {
  const std::filesystem::path target = folder.empty() ? std::filesystem::path(".") : folder;
  const int fd = ::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  handle_ = fd;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return;
    if (cancel && cancel->load()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    // flock has no timed wait, so this polls: often enough that a holder's short breaks (one
    // Settings.txt store after another) are seen, rarely enough to cost nothing.
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        deadline - now, std::chrono::milliseconds(5)));
  }
}

PresetFolderLock::~PresetFolderLock() {
  if (handle_ < 0) return;
  const int fd = static_cast<int>(handle_);
  if (held_) ::flock(fd, LOCK_UN);
  ::close(fd);
}

} // namespace formant::state
