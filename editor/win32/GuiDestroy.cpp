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
  const clap_host_timer_support_t* timers = plugin.hostExtensions().timerSupport;
  if (gui.timerId != CLAP_INVALID_ID && timers && timers->unregister_timer) {
    timers->unregister_timer(plugin.clapHost(), gui.timerId);
  }
  gui.timerId = CLAP_INVALID_ID;
  plugin::removeLinkWindow(&plugin);
  if (plugin::AskState* ask = plugin.askState()) ask->cancel();
  delete gui.window;
  gui.window = nullptr;
  delete gui.editor;
  gui.editor = nullptr;
}

}  // namespace editor
