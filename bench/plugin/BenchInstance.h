// A plug-in instance made through the factory for a host that offers no extensions, as an
// offline renderer would be: created, initialised and, on request, activated.
#pragma once

#include <cstdint>

#include "plugin/Plugin.h"
#include "plugin/PluginDescriptor.h"
#include "plugin/PluginFactory.h"
#include "plugin/clap/Clap.h"

namespace benchplugin {

inline const void* noExtension(const clap_host_t*, const char*) { return nullptr; }
inline void ignoreRequest(const clap_host_t*) {}

inline constexpr clap_host_t kHost = {CLAP_VERSION, nullptr, "bench", "Plimb", "", "1.0.12",
                                      noExtension, ignoreRequest, ignoreRequest, ignoreRequest};

struct Instance {
  Instance() {
    const clap_plugin_factory_t* factory = plugin::pluginFactory();
    clap = factory->create_plugin(factory, &kHost, plugin::kPluginId);
    if (clap) clap->init(clap);
    plugin = plugin::Plugin::from(clap);
  }
  ~Instance() {
    if (!clap) return;
    if (active) clap->deactivate(clap);
    clap->destroy(clap);
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool activate(double sampleRate, std::uint32_t maxFrames) {
    active = clap && clap->activate(clap, sampleRate, 1, maxFrames);
    return active;
  }

  const clap_plugin_t* clap = nullptr;
  plugin::Plugin* plugin = nullptr;
  bool active = false;
};

}  // namespace benchplugin
