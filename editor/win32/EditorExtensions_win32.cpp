/*
 * Pairs the GUI, timer, descriptor, context menu and preview ids with their structs; the static
 * array keeps the returned span valid after the call.
 */
#include "editor/win32/GuiHandlers.h"

namespace editor {

std::span<const EditorExtension> editorExtensions() {
  static const EditorExtension kList[] = {
      {CLAP_EXT_GUI, &guiExtension()},
      {CLAP_EXT_TIMER_SUPPORT, &timerSupportExtension()},
      {CLAP_EXT_POSIX_FD_SUPPORT, &posixFdSupportExtension()},
      {CLAP_EXT_CONTEXT_MENU, &contextMenuExtension()},
      {CLAP_EXT_CONTEXT_MENU_COMPAT, &contextMenuExtension()},
      {PLIMB_EXT_PREVIEW, &previewExtension()},
  };
  return kList;
}

}  // namespace editor
