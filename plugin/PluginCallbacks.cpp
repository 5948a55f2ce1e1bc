/*
 * Forwards the host's C calls to the Plugin found through plugin_data. The active flag decides
 * what is let through: activate is refused while it is set, while start, reset and process need it
 * set. Destruction takes the GUI down, deletes the object and then reports the instance gone.
 */
#include "plugin/PluginCallbacks.h"

#include "editor/win32/GuiDestroy.h"
#include "plugin/Plugin.h"
#include "plugin/ProcessState.h"

namespace plugin {
namespace {

bool pluginInit(const clap_plugin_t* plugin) {
  Plugin* p = Plugin::from(plugin);
  return p && p->init();
}

void pluginDestroy(const clap_plugin_t* plugin) {
  Plugin* p = Plugin::from(plugin);
  if (!p) return;
  // Needs a live Plugin, so it comes before the delete.
  editor::guiDestroy(*p);
  delete p;
  instanceDestroyed();
}

bool pluginActivate(const clap_plugin_t* plugin, double sampleRate, uint32_t minFrames,
                    uint32_t maxFrames) {
  Plugin* p = Plugin::from(plugin);
  // A second activation would prepare the engine again while the audio thread may own it.
  if (!p || p->isActive()) return false;
  return p->activate(sampleRate, minFrames, maxFrames);
}

void pluginDeactivate(const clap_plugin_t* plugin) {
  if (Plugin* p = Plugin::from(plugin)) p->deactivate();
}

bool pluginStartProcessing(const clap_plugin_t* plugin) {
  Plugin* p = Plugin::from(plugin);
  return p && p->isActive();
}

void pluginStopProcessing(const clap_plugin_t*) {}

void pluginReset(const clap_plugin_t* plugin) {
  Plugin* p = Plugin::from(plugin);
  if (p && p->isActive()) p->reset();
}

clap_process_status pluginProcess(const clap_plugin_t* plugin, const clap_process_t* process) {
  Plugin* p = Plugin::from(plugin);
  if (!p || !process || !p->isActive()) return CLAP_PROCESS_ERROR;
  return p->process(*process);
}

const void* pluginGetExtension(const clap_plugin_t* plugin, const char* id) {
  Plugin* p = Plugin::from(plugin);
  return p && id ? p->extension(id) : nullptr;
}

void pluginOnMainThread(const clap_plugin_t* plugin) {
  if (Plugin* p = Plugin::from(plugin)) p->onMainThread();
}

}  // namespace

clap_plugin_t pluginCallbacks() {
  // Filled by position. Several members share a signature, pluginInit and pluginStartProcessing
  // for example, so swapping them would still compile.
  return clap_plugin_t{nullptr,         nullptr,          pluginInit,           pluginDestroy,
                       pluginActivate,  pluginDeactivate, pluginStartProcessing, pluginStopProcessing,
                       pluginReset,     pluginProcess,    pluginGetExtension,   pluginOnMainThread};
}

}  // namespace plugin
