#include "editor/win32/KeptDevice.h"

namespace editor {

// No editor window is built yet, so no view is ever kept and no instance made.
void releaseKeptDevice() {}

}  // namespace editor
