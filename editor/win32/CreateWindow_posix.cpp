// Elsewhere than Windows the editor has no window: the GUI's create fails.
#include "editor/win32/WindowFactory.h"

namespace editor {

std::unique_ptr<Window> createWindow(Editor&) { return nullptr; }

}  // namespace editor
