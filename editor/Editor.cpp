#include "editor/Editor.h"

namespace editor {

Editor::Editor(EditorController& controller) : controller_(controller) {}

// No gesture can be open yet: this editor takes no input.
Editor::~Editor() { controller_.setCameraRunning(false); }

// This editor holds no drag, field or menu yet: the load goes straight to the controller.
bool Editor::loadUserPreset(const std::string& name) { return controller_.loadUserPreset(name); }

}  // namespace editor
