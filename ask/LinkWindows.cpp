#include "ask/LinkWindows.h"

#include <algorithm>

#include "plugin/Plugin.h"

namespace plugin {

LinkWindows& linkWindows() {
  static LinkWindows list;
  return list;
}

void addLinkWindow(Plugin* plugin) {
  LinkWindows& list = linkWindows();
  {
    std::lock_guard lock(list.mutex);
    std::erase(list.windows, plugin);
    list.windows.insert(list.windows.begin(), plugin);
  }
  plugin->gui().nextLinkPoll = 0;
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

bool isFrontLinkWindow(const Plugin* plugin) {
  LinkWindows& list = linkWindows();
  std::lock_guard lock(list.mutex);
  return !list.windows.empty() && list.windows.front() == plugin;
}

bool markLinkIdHandled(const std::string& id) {
  LinkWindows& list = linkWindows();
  std::lock_guard lock(list.mutex);
  if (std::find(list.handledIds.begin(), list.handledIds.end(), id) != list.handledIds.end()) return false;
  list.handledIds.push_back(id);
  if (list.handledIds.size() > kMaxHandledLinkIds) list.handledIds.erase(list.handledIds.begin());
  return true;
}

}  // namespace plugin
