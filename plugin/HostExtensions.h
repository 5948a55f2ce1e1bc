// The host's extensions an instance uses, asked once in the plug-in's init. Each is null when
// the host does not offer it, and every use tests it. Written on the main thread during init,
// read-only afterwards (so any thread may read them).
#pragma once

#include "plugin/clap/Clap.h"

namespace plugin {

struct HostExtensions {
  const clap_host_params_t* params = nullptr;
  const clap_host_state_t* state = nullptr;
  const clap_host_timer_support_t* timerSupport = nullptr;
  const clap_host_posix_fd_support_t* posixFdSupport = nullptr;
  const clap_host_latency_t* latency = nullptr;
  const clap_host_preset_load_t* presetLoad = nullptr;
  const clap_host_gui_t* gui = nullptr;
  const clap_host_context_menu_t* contextMenu = nullptr;
};

// Asks the host for each extension in a fixed order, falling back to the draft ids of the
// context menu and preset load. A host without get_extension gives all nulls.
HostExtensions queryHostExtensions(const clap_host_t* host);

}  // namespace plugin
