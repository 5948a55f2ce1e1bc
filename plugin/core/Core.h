// The plug-in's model of the sound: the 74 parameter values, the editor's edit gestures, undo
// and redo, and where the sound came from (factory preset, loaded preset, user preset file).
//
// Every change of the sound made inside the plug-in goes through changeParameter: it stores the
// value, records it for undo when asked, and queues a ParamEvent for the audio thread. Changes
// from the host go through storeHostValue: stored, never recorded, no event.
//
// Changes nest: beginChange .. endChange brackets are counted, and when the outermost one closes
// the rows it changed (first value before, last value after) and the preset state before and
// after become one UndoRecord, unless nothing changed. An edit gesture is such a bracket
// (beginEdit opens it, endEdit closes it); a preset load and randomize bring their own, and a
// state load sets its values unrecorded and clears the history.
//
// Threads: the values and the touched flags are atomics, read by the audio thread and written
// by the host's automation there (storeHostValue, one atomic exchange, no lock) while the main
// thread edits; the last store wins. Everything else is main thread only. Nothing here blocks;
// the undo stacks allocate on the main thread.
#pragma once

#include <array>
#include <atomic>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "engine/ParamTable.h"
#include "engine/Sound.h"
#include "plugin/EditorController.h"
#include "plugin/ParamEvent.h"
#include "plugin/core/PresetState.h"
#include "plugin/core/UndoRecord.h"

namespace core {

// The rows a whole-sound change sets.
using RowSelection = std::bitset<formant::kParamCount>;

// A preset's rows: every row but Bypass and Oversampling, which keep the user's choice.
RowSelection presetRows();

enum class UndoDirection : std::uint8_t { kRedo = 0, kUndo = 1 };

class Core : public editor::EditorController {
public:
  // Values at the table's defaults, no history, the sound the Init factory preset.
  Core();
  ~Core() override;
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // ---- EditorController: values and gestures --------------------------------------------
  double getParameter(int row) const override;  // any thread
  void beginEdit(int row) override;
  void performEdit(int row, double value) override;
  void endEdit(int row) override;

  // ---- EditorController: presets (CorePresets.cpp) -------------------------------------
  void loadFactoryPreset(int index) override;
  void loadPresetFile() override;
  void savePresetFile(const std::string& suggestedName) override;
  std::string saveNewPreset(const std::string& name) override;
  void importPresetFile() override;
  void exportPresetFile(const std::string& name) override;

  // ---- EditorController: host menu, without a host (CoreDefaults.cpp) ------------------
  std::vector<HostMenuItem> hostMenuItems(int row) override;
  void performHostMenuItem(int row, std::uint32_t actionId) override;
  bool popupHostMenu(int row, int x, int y) override;
  bool canPopupHostMenu(int row) override;

  // ---- EditorController: undo and redo ---------------------------------------------------
  bool undo() override;
  bool redo() override;
  bool canUndo() const override;
  bool canRedo() const override;
  void randomize(bool repeatOnly) override;  // CorePresets.cpp

  // ---- EditorController: the current preset and user presets (CorePresets.cpp) ---------
  bool presetFileIsCurrent() override;
  bool saveOverPreset() override;
  const formant::state::PresetFile* loadedPreset() const override;
  int factoryPresetIndex() const override;
  std::vector<std::string> userPresetNames() override;
  std::string currentUserPreset() override;
  bool loadUserPreset(const std::string& name) override;
  bool renameUserPreset(const std::string& from, const std::string& to) override;
  bool deleteUserPreset(const std::string& name) override;

  // ---- EditorController: defaults without ask state, window or host (CoreDefaults.cpp) --
  plugin::AskStatus askStatus(bool alsoAskSecretStore) override;
  bool setApiKey(const std::string& key) override;
  void ask(const std::string& line) override;
  void cancelAsk() override;
  std::string availableUpdate() override;
  void readClipboard(TextCallback callback) override;
  void writeClipboard(const std::string& text) override;
  bool openUrl(const std::string& url) override;
  void storeThemeName(const std::string& name) override;
  void storeHintsShown(bool shown) override;
  void storeShowRobot(bool shown) override;
  void storeLedMouth(bool led) override;
  plugin::CameraStatus cameraStatus() override;
  void requestCamera(bool on) override;
  void setCameraRunning(bool running) override;
  bool takeCameraFrame(plugin::CameraFrame& frame) override;
  bool canRequestResize() override;
  bool requestResize(std::uint32_t width, std::uint32_t height) override;
  // peakHistory, gainReductionHistory, lfoValueAt: left to the plug-in, which owns the feeds.
  double historyPositionAt(std::int64_t timeNs) override;
  double sampleRate() const override;
  float envelopeValueAt(std::int64_t timeNs) override;
  std::uint64_t scopeFrames(float* in, float* out, std::size_t frames) override;
  bool transportAt(std::int64_t timeNs, plugin::TransportView& out) override;
  // queueParamEvent: left to the plug-in, which owns the ring.
  void valueTextsChanged() override;
  void noteActivity() override;
  void allValuesChanged() override;
  void stateChanged() override;
  void factoryPresetLoaded(int index) override;
  std::filesystem::path presetsFolder() override;
  void runFileDialog(bool save, const std::string& defaultName, TextCallback callback) override;
  bool moveToRecycleBin(const std::filesystem::path& path) override;

  // ---- Core operations for the rest of the plug-in --------------------------------------

  // Stores (kinds kSetQuietly and kValue; gesture kinds leave the value), records the change
  // in the open change when record is set, and queues the event. Calls valueTextsChanged when
  // Repeat Triplet crosses 0.5. The value is stored as given (callers clamp).
  void changeParameter(int row, double value, ParamEventKind kind, bool record);

  // A value from the host: one atomic exchange, no event, no undo, no activity note; calls
  // valueTextsChanged when Repeat Triplet crosses 0.5. Returns the old value. Any thread (the
  // audio thread during process).
  double storeHostValue(int row, double value);

  // Repeat Triplet is on: rate texts name triplets. Any thread.
  bool tripletOn() const;

  // The editor holds a gesture on the row. Any thread.
  bool isTouched(int row) const;

  // All 74 current values. Any thread; each value is read atomically, not the set as a whole.
  formant::Sound currentSound() const;

  // Sets the selected rows quietly (kSetQuietly events) as recorded changes, then tells the host
  // to re-read all values and that the state changed. Open a change around it for one record.
  void applySound(const formant::Sound& values, const RowSelection& rows);

  void beginChange(bool wholeSound);
  void noteChange(int row, double before, double after);  // only inside a change
  void endChange();
  void applyUndoRecord(const UndoRecord& record, UndoDirection direction);

  // Empties undo and redo and restarts the open change (if any) from the current state; the
  // nesting depth stays. After a state load.
  void clearHistory();

  PresetState presetState() const;
  // Makes the state current: factory index, loaded preset, file path and identity.
  void restorePresetState(const PresetState& state);

  // The records, oldest first.
  const std::vector<UndoRecord>& undoStack() const { return undoStack_; }
  const std::vector<UndoRecord>& redoStack() const { return redoStack_; }

  // ---- Host state (CorePresets.cpp) -------------------------------------------------------

  // The current sound as FFMT: version 2 with the loaded preset, or with the factory preset's
  // name and values when the sound is one, else version 1.
  std::vector<std::uint8_t> saveState() const;

  // Sets all 74 values (Bypass and Oversampling too) from an FFMT sound, recognises a factory
  // preset, forgets any preset file and empties undo and redo. The host is told to re-read the
  // values but not that the state changed. False, with nothing changed, for bytes that are not
  // a sound.
  bool loadState(const void* bytes, std::size_t size);

  // ---- Randomize (CorePresets.cpp) ---------------------------------------------------------

  // Restarts randomize's generator from a known seed, so a test can predict the sounds.
  void seedRandomizer(std::uint32_t seed);

  // ---- User preset files (CoreUserPresets.cpp) -------------------------------------------
  // Names of existing presets must be in normalizePresetName's form (trimmed, no separators or
  // dots at the ends), else the operation is refused: no name reaches outside the folder.

  // Another party (the sound tools) rewrote the user preset of this name: records and the
  // current sound tied to it take the file's new values and identity.
  void presetFileChanged(const std::string& name);

  // Loads a preset file as one undoable change and ties the sound to it; prints
  // "Plimb: <path> isn't a preset file" and gives false when it cannot be read whole.
  bool openPresetFile(const std::filesystem::path& path);

  // The sound becomes the file's preset: one undoable whole-sound change of the preset rows.
  void adoptLoadedPreset(const std::filesystem::path& path, const formant::Sound& values,
                         const formant::state::FileIdentity& identity);
  // The current sound was just written to the file: tie it to it without an undo record.
  void adoptSavedPreset(const std::filesystem::path& path, const formant::Sound& values,
                        const formant::state::FileIdentity& identity);
  // Records tied to the file take its saved values and identity; so does the current sound
  // when it is tied to it, and then the result is whether that changed anything.
  bool refreshPresetFile(const std::filesystem::path& path, const formant::Sound& values,
                         const formant::state::FileIdentity& identity);
  // Every preset state in the undo and redo records (and the open change's snapshot) tied to
  // the file, by the same spelling or the same file on disk. Valid until the history changes.
  std::vector<PresetState*> recordsForFile(const std::filesystem::path& path);

  // Writes the values over the file under the folder's lock and gives its new identity. With
  // onlyIfUnchanged, refuses unless the file is still the one this sound last read or wrote.
  std::optional<formant::state::FileIdentity> writeUserPresetFile(
      const std::filesystem::path& path, const formant::Sound& values, bool onlyIfUnchanged);
  // The save dialog's answer: writes the sound there (".ffpreset" added when missing) and ties
  // the sound to it; prints "Plimb: couldn't save <chosen>" on failure.
  void writePresetFileTo(const std::string& chosen);
  // Copies a preset file into the presets folder under a free name (or finds the same preset
  // already there) and loads it.
  bool importFile(const std::filesystem::path& path);

private:
  bool stepHistory(std::vector<UndoRecord>& from, std::vector<UndoRecord>& to,
                   UndoDirection direction);

  struct ChangeSlot {
    std::int32_t row = 0;
    double before = 0;
    double after = 0;
    bool used = false;
  };

  // Any thread.
  std::array<std::atomic<double>, formant::kParamCount> values_;
  std::array<std::atomic<std::uint8_t>, formant::kParamCount> touched_;

  // Main thread only, from here on.
  std::mt19937 rng_;  // randomize's generator, seeded differently for every instance
  std::vector<UndoRecord> undoStack_;
  std::vector<UndoRecord> redoStack_;
  std::uint32_t changeDepth_ = 0;
  std::array<ChangeSlot, formant::kParamCount> changeSlots_{};
  PresetState openSnapshot_;  // taken when the outermost change opened
  bool openWholeSound_ = false;
  int factoryIndex_ = -1;
  std::optional<formant::state::PresetFile> loadedPreset_;
  std::filesystem::path presetFilePath_;
  std::optional<formant::state::FileIdentity> presetFileIdentity_;
};

}  // namespace core
