// Elsewhere than Windows the editor has no window: the GUI's create fails.
#include "editor/win32/Window.h"

namespace editor {

std::unique_ptr<Window> createWindow(WindowInput&) { return nullptr; }

}  // namespace editor
