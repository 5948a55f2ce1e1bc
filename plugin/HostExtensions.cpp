#include "plugin/HostExtensions.h"

namespace plugin {
namespace {

template <class T>
const T* ask(const clap_host_t* host, const char* id) {
  return static_cast<const T*>(host->get_extension(host, id));
}

}  // namespace

HostExtensions queryHostExtensions(const clap_host_t* host) {
  HostExtensions ext;
  if (!host || !host->get_extension) return ext;
  ext.params = ask<clap_host_params_t>(host, CLAP_EXT_PARAMS);
  ext.state = ask<clap_host_state_t>(host, CLAP_EXT_STATE);
  ext.timerSupport = ask<clap_host_timer_support_t>(host, CLAP_EXT_TIMER_SUPPORT);
  ext.posixFdSupport = ask<clap_host_posix_fd_support_t>(host, CLAP_EXT_POSIX_FD_SUPPORT);
  ext.latency = ask<clap_host_latency_t>(host, CLAP_EXT_LATENCY);
  ext.presetLoad = ask<clap_host_preset_load_t>(host, CLAP_EXT_PRESET_LOAD);
  ext.gui = ask<clap_host_gui_t>(host, CLAP_EXT_GUI);
  ext.contextMenu = ask<clap_host_context_menu_t>(host, CLAP_EXT_CONTEXT_MENU);
  if (!ext.contextMenu) ext.contextMenu = ask<clap_host_context_menu_t>(host, CLAP_EXT_CONTEXT_MENU_COMPAT);
  if (!ext.presetLoad) ext.presetLoad = ask<clap_host_preset_load_t>(host, CLAP_EXT_PRESET_LOAD_COMPAT);
  return ext;
}

}  // namespace plugin
