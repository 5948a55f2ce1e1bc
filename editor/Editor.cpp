#include "editor/Editor.h"

namespace editor {

Editor::Editor(EditorController& controller) : controller_(controller) {}

// No gesture can be open yet: this editor takes no input.
Editor::~Editor() { controller_.setCameraRunning(false); }

}  // namespace editor
