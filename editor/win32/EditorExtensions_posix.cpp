/*
 * Offers the context menu under two ids; the static array keeps the returned span valid.
 */
#include "editor/win32/GuiHandlers.h"

namespace editor {

std::span<const EditorExtension> editorExtensions() {
  static const EditorExtension kList[] = {
      {CLAP_EXT_CONTEXT_MENU, &contextMenuExtension()},
      {CLAP_EXT_CONTEXT_MENU_COMPAT, &contextMenuExtension()},
  };
  return kList;
}

}  // namespace editor
