// The editor controller's operations that need the ask state, the update check or the editor
// window: each goes to its service, and falls back to the core's answer without it.
#include "ask/AskState.h"
#include "ask/LinkWindows.h"
#include "ask/UpdateState.h"
#include "editor/win32/Window.h"
#include "plugin/Plugin.h"
#include "plugin/state/Settings.h"

namespace plugin {
namespace {

// Reads Settings.txt from the window's settings folder, changes one field, writes it back.
template <class Change>
void storeSetting(editor::Window* window, Change change) {
  if (!window) return;
  const std::filesystem::path folder = window->settingsFolder();
  formant::state::Settings settings =
      formant::state::readSettings(folder, formant::state::kSettingsFileName);
  change(settings);
  formant::state::writeSettings(folder, settings, formant::state::kSettingsFileName);
}

}  // namespace

AskStatus Plugin::askStatus(bool alsoAskSecretStore) { return ask_->status(alsoAskSecretStore); }
bool Plugin::setApiKey(const std::string& key) { return ask_->setApiKey(key); }
void Plugin::ask(const std::string& line) { ask_->ask(line); }
void Plugin::cancelAsk() { ask_->cancel(); }
std::string Plugin::latestVersion() { return update_->newerVersion(); }
std::string Plugin::availableUpdate() { return latestVersion(); }

void Plugin::noteActivity() { raiseLinkWindow(this); }

void Plugin::readClipboard(TextCallback callback) {
  if (gui_.window) {
    gui_.window->readClipboard(std::move(callback));
  } else if (callback) {
    callback(std::string());
  }
}

void Plugin::writeClipboard(const std::string& text) {
  if (gui_.window) gui_.window->writeClipboard(text);
}

bool Plugin::openUrl(const std::string& url) { return gui_.window && gui_.window->openUrl(url); }

std::filesystem::path Plugin::presetsFolder() {
  return gui_.window ? gui_.window->userPresetFolder() : std::filesystem::path();
}

void Plugin::runFileDialog(bool save, const std::string& defaultName, TextCallback callback) {
  if (gui_.window) gui_.window->presetFileDialog(save, defaultName, std::move(callback));
}

bool Plugin::moveToRecycleBin(const std::filesystem::path& path) {
  return gui_.window && gui_.window->moveToRecycleBin(path);
}

void Plugin::storeThemeName(const std::string& name) {
  storeSetting(gui_.window, [&](formant::state::Settings& s) { s.theme = name; });
}
void Plugin::storeHintsShown(bool shown) {
  storeSetting(gui_.window, [&](formant::state::Settings& s) { s.hintsShown = shown; });
}
void Plugin::storeShowRobot(bool shown) {
  storeSetting(gui_.window, [&](formant::state::Settings& s) { s.robotDisplay = shown; });
}
void Plugin::storeLedMouth(bool led) {
  storeSetting(gui_.window, [&](formant::state::Settings& s) { s.ledMouth = led; });
}

bool Plugin::canRequestResize() {
  return gui_.window && hostExt_.gui && hostExt_.gui->request_resize;
}

}  // namespace plugin
