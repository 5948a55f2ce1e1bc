// plugin::FeedClock: the steady clock the visual feeds read, in nanoseconds, replaceable so
// that tests can set the time. A plain function and its context: calling it never allocates,
// locks or throws, so the audio thread may.
#pragma once

#include <chrono>
#include <cstdint>

namespace plugin {

struct FeedClock {
  std::int64_t (*now)(void* context) = &steadyNow;
  void* context = nullptr;

  std::int64_t read() const { return now(context); }

  static std::int64_t steadyNow(void*) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace plugin
