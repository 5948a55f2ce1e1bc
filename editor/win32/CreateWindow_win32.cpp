// Placeholder until the Win32 editor window joins the build: its own createWindow replaces this
// file, which is then deleted. Until then the GUI's create fails on Windows too.
#include "editor/win32/WindowFactory.h"

namespace editor {

std::unique_ptr<Window> createWindow(Editor&) { return nullptr; }

}  // namespace editor
