// The editor controller's operations that need the ask state, the update check or the editor
// window: each goes to its service, and falls back to the core's answer without it.
#include <cmath>
#include <utility>

#include "ask/AskState.h"
#include "ask/LinkWindows.h"
#include "ask/UpdateState.h"
#include "editor/controls/CanvasGeometry.h"
#include "editor/win32/Window.h"
#include "plugin/Plugin.h"
#include "plugin/state/SettingsWriter.h"

namespace plugin {
namespace {

// Stores one change of Settings.txt in the window's settings folder without waiting for the
// folder's lock: written now, or queued for the process's settings writer when the lock is busy.
bool storeSetting(editor::Window* window, formant::state::SettingsChange change) {
  // The settings folder is known only through the window, so without one nothing can be stored.
  if (!window) return false;
  // A queued change counts as success just as a written one does.
  return formant::state::SettingsWriter::instance().store(window->settingsFolder(),
                                                          std::move(change)) !=
         formant::state::SettingsStore::Failed;
}

}  // namespace

AskStatus Plugin::askStatus(bool alsoAskSecretStore) { return ask_->status(alsoAskSecretStore); }
bool Plugin::setApiKey(const std::string& key) { return ask_->setApiKey(key); }
void Plugin::ask(const std::string& line) { ask_->ask(line); }
void Plugin::cancelAsk() { ask_->cancel(); }
std::string Plugin::latestVersion() { return update_->newerVersion(); }
std::string Plugin::availableUpdate() { return latestVersion(); }

void Plugin::noteActivity() { raiseLinkWindow(this); }

// Without a window the callback still runs, with an empty string, so the caller gets an answer
// either way.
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

// Without a window no dialog opens and the callback is not called, unlike in readClipboard.
void Plugin::runFileDialog(bool save, const std::string& defaultName, TextCallback callback) {
  if (gui_.window) gui_.window->presetFileDialog(save, defaultName, std::move(callback));
}

bool Plugin::moveToRecycleBin(const std::filesystem::path& path) {
  return gui_.window && gui_.window->moveToRecycleBin(path);
}

void Plugin::storeThemeName(const std::string& name) {
  // The name is captured by value because a queued change may run after the caller's string is
  // gone.
  storeSetting(gui_.window, [name](formant::state::Settings& s) { s.theme = name; });
}
void Plugin::storeHintsShown(bool shown) {
  storeSetting(gui_.window, [shown](formant::state::Settings& s) { s.hintsShown = shown; });
}
void Plugin::storeShowRobot(bool shown) {
  storeSetting(gui_.window, [shown](formant::state::Settings& s) { s.robotDisplay = shown; });
}
void Plugin::storeLedMouth(bool led) {
  storeSetting(gui_.window, [led](formant::state::Settings& s) { s.ledMouth = led; });
}

// The window is required as well as the host's function, because requestResize reads its scale and
// then sets its size.
bool Plugin::canRequestResize() {
  return gui_.window && hostExt_.gui && hostExt_.gui->request_resize;
}

bool Plugin::requestResize(std::uint32_t width, std::uint32_t height) {
  if (!canRequestResize() || width == 0 || height == 0) return false;
  const double oldWidth = gui_.logicalWidth, oldHeight = gui_.logicalHeight;
  // The new size is in place before the host is asked, so code that runs during request_resize
  // already sees it; the old one is kept for a refusal.
  gui_.logicalWidth = width;
  gui_.logicalHeight = height;
  const double scale = gui_.window->scale();
  // The host counts in scaled pixels: a side of 333 at scale 1.25 gives 416.25 and is sent as 416.
  // The window's setSize below takes the unscaled side.
  const auto hostPixels = [scale](std::uint32_t side) {
    return static_cast<std::uint32_t>(std::round(static_cast<double>(side) * scale));
  };
  if (hostExt_.gui->request_resize(host_, hostPixels(width), hostPixels(height))) {
    gui_.window->setSize(width, height);
    return true;
  }
  gui_.logicalWidth = oldWidth;
  gui_.logicalHeight = oldHeight;
  return false;
}

void Plugin::storeEditorScale() {
  // The sizes are 0 until the first create; written as negated comparisons, the tests turn away
  // NaN too.
  if (!gui_.window || !(gui_.logicalWidth > 0.0) || !(gui_.logicalHeight > 0.0)) return;
  // Dividing by the default scale makes the stored number a ratio, with 1.0 for an editor at its
  // default scale.
  const float scale = editor::fitEditor(static_cast<float>(gui_.logicalWidth),
                                        static_cast<float>(gui_.logicalHeight)).scale /
                      editor::kDefaultEditorScale;
  // A scale not yet known counts as 1.0, so closing an editor at its default scale stores nothing.
  const double stored = gui_.storedEditorScale > 0.0 ? gui_.storedEditorScale : 1.0;
  if (!(std::abs(static_cast<double>(scale) - stored) >= 0.001)) return;
  // Three decimals match the 0.001 threshold. With 1.0 stored, a scale of 1.2504 is saved as 1.25;
  // the next call finds a difference of 0.0004 and writes nothing.
  const double rounded = std::round(static_cast<double>(scale) * 1000.0) / 1000.0;
  // The remembered scale moves only when the change was written or queued, so after a failure the
  // next call compares with the old value and tries again.
  if (storeSetting(gui_.window, [rounded](formant::state::Settings& s) { s.editorSize = rounded; })) {
    gui_.storedEditorScale = rounded;
  }
}

}  // namespace plugin
