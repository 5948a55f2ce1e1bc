// The one interface through which the editor (and the file link, through the editor) reads and
// changes the plug-in, and through which the core reaches the host and the editor window.
//
// Contracts:
// - Main thread only, every operation.
// - Rows are kParams row indices 0..73; strings are UTF-8; paths are native (wide on Windows).
// - The order of the operations below is fixed: keep it when adding to or overriding the class.
// - core::Core implements every operation with a default that needs neither host nor window,
//   except the four marked "abstract there"; plugin::Plugin overrides what needs the host, the
//   window, the ask state or the visual feeds.
// - The hooks at the end (queueParamEvent .. moveToRecycleBin) are called by the core on
//   itself; the editor never calls them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "plugin/core/AskStatus.h"
#include "plugin/core/CameraStatus.h"
#include "plugin/feeds/FeedRecords.h"
#include "plugin/ParamEvent.h"
#include "plugin/state/PresetFile.h"

namespace editor {

class EditorController {
public:
  // One entry of the host's context menu for a parameter, flattened.
  struct HostMenuItem {
    int kind = 0;          // 0 entry, 1 check entry, 2 separator, 3 title or submenu
    std::string label;     // UTF-8
    bool enabled = false;
    bool checked = false;
    std::uint32_t actionId = 0;
    int depth = 0;         // submenus open around the item
  };

  // Called at most once with a text or a chosen path (UTF-8), on the main thread: at once, inside
  // the call that takes it, or later from the main loop (the window's thread is the main thread).
  using TextCallback = std::function<void(const std::string&)>;

  virtual ~EditorController() = default;

  // Values and edit gestures.
  virtual double getParameter(int row) const = 0;
  virtual void beginEdit(int row) = 0;
  virtual void performEdit(int row, double value) = 0;  // value already clamped by the caller
  virtual void endEdit(int row) = 0;

  // Presets.
  virtual void loadFactoryPreset(int index) = 0;  // 0..33; others ignored
  virtual void loadPresetFile() = 0;
  virtual void savePresetFile(const std::string& suggestedName) = 0;
  virtual std::string saveNewPreset(const std::string& name) = 0;
  virtual void importPresetFile() = 0;
  virtual void exportPresetFile(const std::string& name) = 0;  // does nothing in this build

  // The host's context menu of a parameter.
  virtual std::vector<HostMenuItem> hostMenuItems(int row) = 0;
  virtual void performHostMenuItem(int row, std::uint32_t actionId) = 0;
  virtual bool popupHostMenu(int row, int x, int y) = 0;  // window device pixels
  virtual bool canPopupHostMenu(int row) = 0;

  // Undo, redo, randomize. Nothing is undone or redone while a change is open.
  virtual bool undo() = 0;
  virtual bool redo() = 0;
  virtual bool canUndo() const = 0;
  virtual bool canRedo() const = 0;
  virtual void randomize(bool repeatOnly) = 0;

  // The current preset and the user presets.
  virtual bool presetFileIsCurrent() = 0;
  virtual bool saveOverPreset() = 0;
  virtual const formant::state::PresetFile* loadedPreset() const = 0;  // null when none
  virtual int factoryPresetIndex() const = 0;                          // -1 when none
  virtual std::vector<std::string> userPresetNames() = 0;
  virtual std::string currentUserPreset() = 0;
  virtual bool loadUserPreset(const std::string& name) = 0;
  virtual bool renameUserPreset(const std::string& from, const std::string& to) = 0;
  virtual bool deleteUserPreset(const std::string& name) = 0;

  // The ask bar and the update notice.
  virtual plugin::AskStatus askStatus(bool alsoAskSecretStore) = 0;
  virtual bool setApiKey(const std::string& key) = 0;
  virtual void ask(const std::string& line) = 0;
  virtual void cancelAsk() = 0;
  virtual std::string availableUpdate() = 0;  // a newer version's text, empty when none

  // The window's services.
  virtual void readClipboard(TextCallback callback) = 0;
  virtual void writeClipboard(const std::string& text) = 0;
  virtual bool openUrl(const std::string& url) = 0;

  // Stored editor choices (Settings.txt).
  virtual void storeThemeName(const std::string& name) = 0;
  virtual void storeHintsShown(bool shown) = 0;
  virtual void storeShowRobot(bool shown) = 0;
  virtual void storeLedMouth(bool led) = 0;

  // The camera (none in this build).
  virtual plugin::CameraStatus cameraStatus() = 0;
  virtual void requestCamera(bool on) = 0;
  virtual void setCameraRunning(bool running) = 0;
  virtual bool takeCameraFrame(plugin::CameraFrame& frame) = 0;

  // The editor's size, in logical pixels.
  virtual bool canRequestResize() = 0;
  virtual bool requestResize(std::uint32_t width, std::uint32_t height) = 0;

  // The visual feeds. Times are steady-clock nanoseconds. Abstract in core::Core.
  virtual std::uint64_t peakHistory(plugin::PeakEntry* out, std::size_t count) = 0;
  virtual std::uint64_t gainReductionHistory(float* out, std::size_t count) = 0;
  virtual double historyPositionAt(std::int64_t timeNs) = 0;
  virtual double sampleRate() const = 0;
  virtual float lfoValueAt(std::int64_t timeNs) = 0;
  virtual float envelopeValueAt(std::int64_t timeNs) = 0;
  virtual std::uint64_t scopeFrames(float* in, float* out, std::size_t frames) = 0;
  virtual bool transportAt(std::int64_t timeNs, plugin::TransportView& out) = 0;

  // Hooks by which the core reaches the audio thread, the host and the window.
  // queueParamEvent is abstract in core::Core: the plug-in owns the ring.
  virtual void queueParamEvent(const core::ParamEvent& event) = 0;
  // Repeat Triplet crossed 0.5, so value texts of rates changed. May be called on the audio
  // thread (host automation arrives there): an override must be safe on any thread.
  virtual void valueTextsChanged() = 0;
  virtual void noteActivity() = 0;       // an edit, preset load, randomize, undo or redo
  virtual void allValuesChanged() = 0;   // many values changed quietly: the host re-reads all
  virtual void stateChanged() = 0;       // the host's copy of the state is out of date
  virtual void factoryPresetLoaded(int index) = 0;
  virtual std::filesystem::path presetsFolder() = 0;  // empty without a window
  // Shows the preset open or save dialog; the callback gets the chosen path, or is dropped
  // uncalled when there is no dialog to show.
  virtual void runFileDialog(bool save, const std::string& defaultName, TextCallback callback) = 0;
  virtual bool moveToRecycleBin(const std::filesystem::path& path) = 0;
};

}  // namespace editor
