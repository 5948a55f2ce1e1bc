#include "ask/LinkWindows.h"

#include <algorithm>

namespace plugin {

LinkWindows& linkWindows() {
  static LinkWindows list;
  return list;
}

void raiseLinkWindow(Plugin* plugin) {
  LinkWindows& list = linkWindows();
  std::lock_guard lock(list.mutex);
  auto it = std::find(list.windows.begin(), list.windows.end(), plugin);
  if (it != list.windows.end()) std::rotate(list.windows.begin(), it, it + 1);
}

void removeLinkWindow(Plugin* plugin) {
  LinkWindows& list = linkWindows();
  std::lock_guard lock(list.mutex);
  std::erase(list.windows, plugin);
}

}  // namespace plugin
