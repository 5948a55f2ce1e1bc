// What the core answers where the host, the window, the ask state or the visual feeds are
// needed: a build without them still works, and the plug-in overrides these where it has them.
#include "plugin/core/Core.h"

namespace core {

namespace {
// Before the first activation the plug-in is taken to run at this rate.
constexpr double kDefaultSampleRate = 48000.0;
}  // namespace

std::vector<editor::EditorController::HostMenuItem> Core::hostMenuItems(int) { return {}; }
void Core::performHostMenuItem(int, std::uint32_t) {}
bool Core::popupHostMenu(int, int, int) { return false; }
bool Core::canPopupHostMenu(int) { return false; }

plugin::AskStatus Core::askStatus(bool) { return plugin::AskStatus{0, {}}; }
bool Core::setApiKey(const std::string&) { return false; }
void Core::ask(const std::string&) {}
void Core::cancelAsk() {}
std::string Core::availableUpdate() { return {}; }

void Core::readClipboard(TextCallback callback) {
  if (callback) callback(std::string());
}
void Core::writeClipboard(const std::string&) {}
bool Core::openUrl(const std::string&) { return false; }

void Core::storeThemeName(const std::string&) {}
void Core::storeHintsShown(bool) {}
void Core::storeShowRobot(bool) {}
void Core::storeLedMouth(bool) {}

plugin::CameraStatus Core::cameraStatus() { return {}; }
void Core::requestCamera(bool) {}
void Core::setCameraRunning(bool) {}
bool Core::takeCameraFrame(plugin::CameraFrame&) { return false; }

bool Core::canRequestResize() { return false; }
bool Core::requestResize(std::uint32_t, std::uint32_t) { return false; }

double Core::historyPositionAt(std::int64_t) { return -1.0; }
double Core::sampleRate() const { return kDefaultSampleRate; }
float Core::envelopeValueAt(std::int64_t) { return 0.0f; }
std::uint64_t Core::scopeFrames(float*, float*, std::size_t) { return 0; }
bool Core::transportAt(std::int64_t, plugin::TransportView&) { return false; }

void Core::valueTextsChanged() {}
void Core::noteActivity() {}
void Core::allValuesChanged() {}
void Core::stateChanged() {}
void Core::factoryPresetLoaded(int) {}
std::filesystem::path Core::presetsFolder() { return {}; }
// No window, no dialog: the callback is destroyed uncalled.
void Core::runFileDialog(bool, const std::string&, TextCallback) {}
bool Core::moveToRecycleBin(const std::filesystem::path&) { return false; }

}  // namespace core
