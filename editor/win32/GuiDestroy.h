// The GUI extension's tear-down of an instance's editor window.
#pragma once

namespace plugin {
class Plugin;
}

namespace editor {

// Nothing when no editor window is open. Otherwise, in this order: unregisters the editor timer
// and the window's file descriptor from the host, takes the instance off the link's list,
// cancels a running ask, stores a changed editor scale, deletes the window and then the editor,
// and clears both pointers. Main thread; the plug-in's destroy calls it first.
void guiDestroy(plugin::Plugin& plugin);

}  // namespace editor
