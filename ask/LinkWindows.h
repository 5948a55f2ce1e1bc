// The process-wide list of open plug-in windows that the file link serves, most recently
// opened or used first, with the ids of the last link requests the process handled.
// Thread-safe: every operation takes the list's mutex, never while files are touched.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

namespace plugin {

class Plugin;

inline constexpr std::size_t kMaxHandledLinkIds = 64;

struct LinkWindows {
  std::mutex mutex;
  std::vector<Plugin*> windows;         // most recently used first, each at most once
  std::vector<std::string> handledIds;  // at most 64, oldest first
};

// The one list of the process, made on first use.
LinkWindows& linkWindows();

// Puts the instance at the front and has its next tick serve at once. Main thread.
void addLinkWindow(Plugin* plugin);

// Moves the instance to the front when it is in the list; nothing when it is not.
void raiseLinkWindow(Plugin* plugin);

// Removes every occurrence of the instance.
void removeLinkWindow(Plugin* plugin);

// Whether the instance is the first of the list.
bool isFrontLinkWindow(const Plugin* plugin);

// Notes a request id as handled (dropping the oldest beyond 64); false when it already was.
bool markLinkIdHandled(const std::string& id);

}  // namespace plugin
