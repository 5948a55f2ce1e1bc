// Where the GUI handlers get an editor's platform window: the platform's own window, or one that
// a test installs in its place.
#pragma once

#include <functional>
#include <memory>

#include "editor/win32/Window.h"

namespace editor {

class Editor;

using WindowFactory = std::function<std::unique_ptr<Window>(Editor&)>;

// Replaces createWindow for every later editor; an empty function restores it. Main thread.
void setWindowFactory(WindowFactory factory);

// A window for the editor from the installed factory, else from createWindow; may be null.
std::unique_ptr<Window> makeWindow(Editor& editor);

}  // namespace editor
