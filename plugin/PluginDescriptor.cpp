#include "plugin/PluginDescriptor.h"

// The maker's web site is a setting of the build (PLIMB_WEBSITE in plugin/CMakeLists.txt).
#ifndef PLIMB_WEBSITE
#error "PLIMB_WEBSITE must be defined by the build"
#endif

namespace plugin {
namespace {

constexpr const char* kFeatures[] = {
    CLAP_PLUGIN_FEATURE_AUDIO_EFFECT,
    CLAP_PLUGIN_FEATURE_FILTER,
    CLAP_PLUGIN_FEATURE_GLITCH,
    CLAP_PLUGIN_FEATURE_STEREO,
    nullptr,
};

constexpr clap_plugin_descriptor_t kDescriptor = {
    CLAP_VERSION,
    kPluginId,
    "plimb",
    "ombrel",
    PLIMB_WEBSITE,
    "",
    "",
    kPluginVersion,
    "A lowpass, a formant filter and a beat repeat",
    kFeatures,
};

}  // namespace

const clap_plugin_descriptor_t& pluginDescriptor() { return kDescriptor; }

}  // namespace plugin
