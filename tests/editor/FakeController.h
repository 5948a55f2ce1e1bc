// The plug-in as every editor test sees it: an EditorController that logs each call that acts or
// asks as a line of text, counts reads, holds the 74 values (performEdit stores them) and answers
// as the test scripts it. It fails the test on a performEdit that is not finite or out of its row's
// range, on gestures that do not pair per row, and on the hooks the editor never calls.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/ParamTable.h"
#include "plugin/EditorController.h"

namespace plimbtest {

class FakeController : public editor::EditorController {
public:
  FakeController();
  // Fails the test for every row whose gesture is still open.
  ~FakeController() override;

  // What the editor did, one line per call: "beginEdit 3", "performEdit 3 0.25", "endEdit 3",
  // "storeThemeName Umbra", "setCameraRunning false", ...
  std::vector<std::string> log;
  // Calls that only read ("getParameter", "canUndo", "lfoValueAt", ...), by name.
  mutable std::map<std::string, int> reads;
  // The lines of the log that begin with prefix.
  std::vector<std::string> logged(const std::string& prefix) const;

  // The plug-in's sound, in kParams row order: Init at first.
  std::vector<double> values;

  // Scripted answers.
  bool canUndoAnswer = false, canRedoAnswer = false, undoAnswer = false, redoAnswer = false;
  bool presetFileIsCurrentAnswer = false, saveOverPresetAnswer = false;
  formant::state::PresetFile loadedPresetFile;
  bool hasLoadedPreset = false;
  int factoryIndex = -1;
  std::vector<std::string> userPresets;  // in the controller's order
  std::string currentUserPresetName;
  std::set<std::string> failingLoads;    // user presets whose load fails
  std::string newPresetName;             // saveNewPreset's answer; empty: the name asked for
  bool renameAnswer = true, deleteAnswer = true;
  plugin::AskStatus askStatusAnswer;
  bool setApiKeyAnswer = true;
  std::string update;
  plugin::CameraStatus camera;
  bool cameraFrameReady = false;
  bool canResize = false, resizeAnswer = true;
  std::map<int, std::vector<HostMenuItem>> hostItems;
  bool popupAnswer = false, canPopupAnswer = false;
  bool openUrlAnswer = true;
  double rate = 48000;
  float lfoValue = 0, envelopeValue = 0;
  std::vector<plugin::PeakEntry> peaks;  // the newest last
  std::uint64_t peakCounter = 0;
  std::vector<float> gainReduction;      // the newest last
  std::uint64_t gainReductionCounter = 0;
  double historyPosition = 0;
  std::uint64_t scopeCounter = 0;
  std::vector<float> scopeInput, scopeOutput;  // interleaved stereo frames, the newest last
  bool transportKnown = false;
  plugin::TransportView transport;

  // The clipboard: answered at once, or held until answerClipboard when clipboardAtOnce is false.
  std::string clipboard;
  bool clipboardAtOnce = true;
  std::vector<TextCallback> pendingClipboard;
  void answerClipboard();

  // Rows whose gesture is open.
  std::set<int> openRows;

  // EditorController.
  double getParameter(int row) const override;
  void beginEdit(int row) override;
  void performEdit(int row, double value) override;
  void endEdit(int row) override;
  void loadFactoryPreset(int index) override;
  void loadPresetFile() override;
  void savePresetFile(const std::string& suggestedName) override;
  std::string saveNewPreset(const std::string& name) override;
  void importPresetFile() override;
  void exportPresetFile(const std::string& name) override;
  std::vector<HostMenuItem> hostMenuItems(int row) override;
  void performHostMenuItem(int row, std::uint32_t actionId) override;
  bool popupHostMenu(int row, int x, int y) override;
  bool canPopupHostMenu(int row) override;
  bool undo() override;
  bool redo() override;
  bool canUndo() const override;
  bool canRedo() const override;
  void randomize(bool repeatOnly) override;
  bool presetFileIsCurrent() override;
  bool saveOverPreset() override;
  const formant::state::PresetFile* loadedPreset() const override;
  int factoryPresetIndex() const override;
  std::vector<std::string> userPresetNames() override;
  std::string currentUserPreset() override;
  bool loadUserPreset(const std::string& name) override;
  bool renameUserPreset(const std::string& from, const std::string& to) override;
  bool deleteUserPreset(const std::string& name) override;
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
  std::uint64_t peakHistory(plugin::PeakEntry* out, std::size_t count) override;
  std::uint64_t gainReductionHistory(float* out, std::size_t count) override;
  double historyPositionAt(std::int64_t timeNs) override;
  double sampleRate() const override;
  float lfoValueAt(std::int64_t timeNs) override;
  float envelopeValueAt(std::int64_t timeNs) override;
  std::uint64_t scopeFrames(float* in, float* out, std::size_t frames) override;
  bool transportAt(std::int64_t timeNs, plugin::TransportView& out) override;

  // The core's own hooks: the editor never calls them.
  void queueParamEvent(const core::ParamEvent& event) override;
  void valueTextsChanged() override;
  void noteActivity() override;
  void allValuesChanged() override;
  void stateChanged() override;
  void factoryPresetLoaded(int index) override;
  std::filesystem::path presetsFolder() override;
  void runFileDialog(bool save, const std::string& defaultName, TextCallback callback) override;
  bool moveToRecycleBin(const std::filesystem::path& path) override;

private:
  void read(const char* name) const { ++reads[name]; }
};

// A value as the log writes it: the shortest text that reads back as the same double.
std::string logNumber(double value);

}  // namespace plimbtest
