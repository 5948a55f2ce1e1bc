/*
 * Undoes what guiCreate set up, including a create that stopped halfway: one non-null pointer is
 * enough to proceed. Host registrations go first, while the window can still name its descriptor.
 */
#include "editor/win32/GuiDestroy.h"

#include "ask/AskState.h"
#include "ask/LinkWindows.h"
#include "editor/Editor.h"
#include "editor/win32/Window.h"
#include "plugin/Plugin.h"

namespace editor {

void guiDestroy(plugin::Plugin& plugin) {
  plugin::GuiSlots& gui = plugin.gui();
  if (!gui.window && !gui.editor) return;
  const clap_host_t* host = plugin.clapHost();
  const clap_host_timer_support_t* timers = plugin.hostExtensions().timerSupport;
  // The id is invalid when the window's own timer drives the editor, so the host has nothing to
  // unregister.
  if (gui.guiTimerId != CLAP_INVALID_ID && timers && timers->unregister_timer) {
    timers->unregister_timer(host, gui.guiTimerId);
  }
  const clap_host_posix_fd_support_t* fds = plugin.hostExtensions().posixFdSupport;
  if (gui.window && fds && fds->unregister_fd) {
    const int fd = gui.window->eventFd();
    if (fd >= 0) fds->unregister_fd(host, fd);
  }
  gui.guiTimerId = CLAP_INVALID_ID;
  plugin::removeLinkWindow(&plugin);
  if (plugin::AskState* ask = plugin.askState()) ask->cancel();
  plugin.storeEditorScale();
  // The window was made with a reference to the editor, so it must go first.
  delete gui.window;
  gui.window = nullptr;
  delete gui.editor;
  gui.editor = nullptr;
}

}  // namespace editor
