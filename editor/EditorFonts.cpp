#include "editor/EditorFonts.h"

namespace editor {

// No editor font is loaded by this build yet: nothing is held.
void releaseEditorFonts() {}

}  // namespace editor
