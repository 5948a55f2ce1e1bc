// The process-wide list of open plug-in windows that the file link serves, most recently
// opened or used first. The GUI adds a window when it opens; the link's serving comes later.
// Thread-safe: every operation takes the list's mutex.
#pragma once

#include <mutex>
#include <vector>

namespace plugin {

class Plugin;

struct LinkWindows {
  std::mutex mutex;
  std::vector<Plugin*> windows;  // most recently used first
};

// The one list of the process, made on first use.
LinkWindows& linkWindows();

// Moves the instance to the front when it is in the list; nothing when it is not.
void raiseLinkWindow(Plugin* plugin);

// Removes every occurrence of the instance.
void removeLinkWindow(Plugin* plugin);

}  // namespace plugin
