#include "ask/UpdateLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "ask/UpdateFile.h"

// The flock belongs to this open file description: a second open in the same process meets it
// too, and the kernel drops it when the holder's process ends.

namespace plugin {

UpdateLock::UpdateLock(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kUpdateLockName;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    handle_ = fd;
    return;
  }
  busy_ = errno == EWOULDBLOCK;
  ::close(fd);
}

UpdateLock::~UpdateLock() {
  if (handle_ == kNone) return;
  ::flock(static_cast<int>(handle_), LOCK_UN);
  ::close(static_cast<int>(handle_));
}

}  // namespace plugin
