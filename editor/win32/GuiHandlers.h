// The plug-in's answers to the host for its editor: the GUI, timer-support, POSIX fd-support,
// context-menu and preview extension tables, each from a function, and the list of those this
// build offers. Main thread, every entry.
#pragma once

#include <span>

#include "plugin/clap/Clap.h"
#include "plugin/clap/PlimbPreview.h"

namespace plugin {
class Plugin;
}

namespace editor {

// The editor's logical size when none is stored, the interval of the editor tick, and the
// action ids of the context menu's two entries.
inline constexpr double kDefaultLogicalWidth = 847.0;
inline constexpr double kDefaultLogicalHeight = 996.0;
inline constexpr std::uint32_t kGuiTickMs = 15;
inline constexpr clap_id kTypeValueAction = 1;
inline constexpr clap_id kResetToDefaultAction = 2;

const clap_plugin_gui_t& guiExtension();
const clap_plugin_timer_support_t& timerSupportExtension();
const clap_plugin_posix_fd_support_t& posixFdSupportExtension();
const clap_plugin_context_menu_t& contextMenuExtension();
const plimb_plugin_preview_t& previewExtension();

// Opens the editor and its window; false for a floating window, another api than "win32", an
// editor already open, no window, or no timer to tick it (everything undone then).
bool guiCreate(plugin::Plugin& plugin, const char* api, bool floating);

// An extension id with the table that answers it.
struct EditorExtension {
  const char* id;
  const void* table;
};

// The editor's extensions this build answers: on Windows all of them; elsewhere, where no
// window can be made, only the context menu, whose "Reset to Default" needs no editor.
std::span<const EditorExtension> editorExtensions();

}  // namespace editor
