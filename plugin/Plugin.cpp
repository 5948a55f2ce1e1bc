// Construction, destruction and the life cycle of an instance: init, activate, deactivate,
// reset and the main-thread callback.
#include "plugin/Plugin.h"

#include <cmath>

#include "ask/AskState.h"
#include "ask/LinkWindows.h"
#include "ask/UpdateState.h"
#include "editor/Editor.h"
#include "editor/win32/Window.h"
#include "plugin/PluginCallbacks.h"
#include "plugin/PluginDescriptor.h"

namespace plugin {

const clap_plugin_t* createPlugin(const clap_host_t* host) {
  return (new Plugin(host))->clapPlugin();
}

Plugin::Plugin(const clap_host_t* host)
    : host_(host),
      feeds_(std::make_unique<VisualFeeds>()),
      ask_(std::make_unique<AskState>(this)),
      update_(&UpdateState::instance()) {
  clapPlugin_ = pluginCallbacks();
  clapPlugin_.desc = &pluginDescriptor();
  clapPlugin_.plugin_data = this;
  engine_.setHistory(&feeds_->engineHistory());
  applyAllValues();
}

Plugin::~Plugin() {
  ask_.reset();
  removeLinkWindow(this);
  delete gui_.window;
  gui_.window = nullptr;
  delete gui_.editor;
  gui_.editor = nullptr;
}

Plugin* Plugin::from(const clap_plugin_t* plugin) {
  return plugin ? static_cast<Plugin*>(plugin->plugin_data) : nullptr;
}

bool Plugin::init() {
  hostExt_ = queryHostExtensions(host_);
  return true;
}

void Plugin::applyAllValues() {
  for (std::size_t r = 0; r < formant::kParamCount; ++r)
    engine_.setParameter(formant::kParams[r].id, getParameter(static_cast<int>(r)));
}

bool Plugin::activate(double sampleRate, std::uint32_t, std::uint32_t maxFrames) {
  if (!std::isfinite(sampleRate) || sampleRate <= 0.0 || maxFrames == 0) return false;
  applyAllValues();
  if (!engine_.prepare(sampleRate)) return false;
  sampleRate_ = sampleRate;

  // The chain's latency (37 samples) plus the limiter's look-ahead, less the sample they share.
  const std::uint32_t lookahead = engine_.lookahead();
  const std::uint32_t latency = lookahead == 0 ? 37 : lookahead + 36;
  if (latency != latency_) {
    latency_ = latency;
    if (hostExt_.latency && hostExt_.latency->changed) hostExt_.latency->changed(host_);
  }
  resetFeeds();
  active_.store(true, std::memory_order_release);
  return true;
}

double Plugin::sampleRate() const { return sampleRate_; }

void Plugin::deactivate() {
  active_.store(false, std::memory_order_release);
  // A flush asked for while processing may have been left to a process call that no longer
  // comes; the next change asks the host again.
  ring_.clearDrainRequest();
}

void Plugin::reset() { engine_.reset(); }

void Plugin::onMainThread() {
  if (valueTextsChanged_.exchange(false, std::memory_order_acq_rel) && hostExt_.params &&
      hostExt_.params->rescan) {
    hostExt_.params->rescan(host_, CLAP_PARAM_RESCAN_TEXT);
  }
}

}  // namespace plugin
