/*
 * Stands in for the editor's controller in tests: it records calls as text lines in one log and
 * answers from public fields that the test sets beforehand. Queries that are mere reads go through
 * read() instead of adding a line to the log here. Parameter edits are checked as they arrive: a
 * gesture must begin before it performs, end after it began and be closed before the controller is
 * destroyed. Clipboard reads are answered at once or held until answerClipboard(), so tests can
 * cover both orders. The history and scope methods place the newest data at the end of the
 * caller's buffer. Methods that the editor has no business calling fail the test.
 */
#include "editor/FakeController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>


namespace plimbtest {

// Without a precision, std::to_chars writes the shortest text that reads back as the same double,
// so 0.5 is logged as "0.5" where std::to_string would give "0.500000". Log lines can thus be
// compared exactly.
std::string logNumber(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
  // std::to_chars writes no terminating null, so the string is built from the end pointer.
  return std::string(text, end);
}

namespace {
const char* fakeBool(bool value) { return value ? "true" : "false"; }
}  // namespace

FakeController::FakeController() {
  // One value per parameter, in table order, so a row number indexes both values and
  // formant::kParams.
  for (const auto& info : formant::kParams) values.push_back(info.defaultValue);
}

FakeController::~FakeController() {
  // Rows still in the set had a beginEdit with no endEdit. ADD_FAILURE does not stop the loop, so
  // each such row is reported.
  for (const int row : openRows) ADD_FAILURE() << "the gesture on row " << row << " never ended";
}

std::vector<std::string> FakeController::logged(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& line : log) {
    // Matches the start of the line as plain text, so "beginEdit 1" also finds "beginEdit 12". A
    // line shorter than the prefix does not match, and an empty prefix returns the whole log.
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  }
  return out;
}

void FakeController::answerClipboard() {
  // The waiting callbacks are moved out before any of them runs. A callback that reads the
  // clipboard again then adds to pendingClipboard and not to the vector being walked, and its
  // request waits for the next call.
  auto callbacks = std::move(pendingClipboard);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly.
  pendingClipboard.clear();
  for (auto& callback : callbacks) callback(clipboard);
}

double FakeController::getParameter(int row) const {
  read("getParameter");
  // An unknown row reads as 0.0 without failing the test, unlike performEdit(), which reports it.
  return row >= 0 && row < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(row)]
                                                           : 0.0;
}

void FakeController::beginEdit(int row) {
  log.push_back("beginEdit " + std::to_string(row));
  // insert() returns false in second when the row is already open, which means two begins without
  // an end between them. Different rows may be open together.
  if (!openRows.insert(row).second) ADD_FAILURE() << "beginEdit " << row << " twice";
}

void FakeController::performEdit(int row, double value) {
  log.push_back("performEdit " + std::to_string(row) + " " + logNumber(value));
  if (row < 0 || row >= static_cast<int>(values.size())) {
    ADD_FAILURE() << "performEdit of row " << row;
    // Leaves before the row is used as an index. The failures below do not return, so the value is
    // still stored after them.
    return;
  }
  const auto& info = formant::kParams[static_cast<std::size_t>(row)];
  // The limits themselves are allowed. The finite test is needed because NaN compares false with
  // both limits and would pass the range check alone.
  if (!std::isfinite(value) || value < info.minimum || value > info.maximum) {
    ADD_FAILURE() << "performEdit " << row << " " << value << " outside " << info.minimum
                  << " .. " << info.maximum;
  }
  if (openRows.count(row) == 0) ADD_FAILURE() << "performEdit " << row << " outside a gesture";
  // Stored so that getParameter() returns the edited value, as the editor may read it back.
  values[static_cast<std::size_t>(row)] = value;
}

void FakeController::endEdit(int row) {
  log.push_back("endEdit " + std::to_string(row));
  // erase() returns the number of rows removed, so 0 means that no gesture was open on this row.
  if (openRows.erase(row) == 0) ADD_FAILURE() << "endEdit " << row << " without beginEdit";
}

void FakeController::loadFactoryPreset(int index) {
  log.push_back("loadFactoryPreset " + std::to_string(index));
}
void FakeController::loadPresetFile() { log.push_back("loadPresetFile"); }
void FakeController::savePresetFile(const std::string& suggestedName) {
  log.push_back("savePresetFile " + suggestedName);
}
std::string FakeController::saveNewPreset(const std::string& name) {
  log.push_back("saveNewPreset " + name);
  // An empty newPresetName means the preset is saved under the name asked for. Setting it lets a
  // test return a different name from the one the editor gave.
  return newPresetName.empty() ? name : newPresetName;
}
void FakeController::importPresetFile() { log.push_back("importPresetFile"); }
void FakeController::exportPresetFile(const std::string& name) {
  log.push_back("exportPresetFile " + name);
}

std::vector<editor::EditorController::HostMenuItem> FakeController::hostMenuItems(int row) {
  log.push_back("hostMenuItems " + std::to_string(row));
  const auto found = hostItems.find(row);
  // Looked up with find() so that asking about an unknown row adds no entry to hostItems. Such a
  // row gets an empty list.
  return found != hostItems.end() ? found->second : std::vector<HostMenuItem>{};
}
void FakeController::performHostMenuItem(int row, std::uint32_t actionId) {
  log.push_back("performHostMenuItem " + std::to_string(row) + " " + std::to_string(actionId));
}
bool FakeController::popupHostMenu(int row, int x, int y) {
  log.push_back("popupHostMenu " + std::to_string(row) + " " + std::to_string(x) + " " +
                std::to_string(y));
  return popupAnswer;
}
bool FakeController::canPopupHostMenu(int row) {
  log.push_back("canPopupHostMenu " + std::to_string(row));
  return canPopupAnswer;
}

bool FakeController::undo() {
  log.push_back("undo");
  return undoAnswer;
}
bool FakeController::redo() {
  log.push_back("redo");
  return redoAnswer;
}
bool FakeController::canUndo() const {
  read("canUndo");
  return canUndoAnswer;
}
bool FakeController::canRedo() const {
  read("canRedo");
  return canRedoAnswer;
}
void FakeController::randomize(bool repeatOnly) {
  log.push_back(std::string("randomize ") + fakeBool(repeatOnly));
}

bool FakeController::presetFileIsCurrent() {
  read("presetFileIsCurrent");
  return presetFileIsCurrentAnswer;
}
bool FakeController::saveOverPreset() {
  log.push_back("saveOverPreset");
  return saveOverPresetAnswer;
}
const formant::state::PresetFile* FakeController::loadedPreset() const {
  read("loadedPreset");
  // Null stands for no loaded preset. Otherwise the pointer refers to a member, so it stays valid
  // as long as the controller and shows later changes the test makes to it.
  return hasLoadedPreset ? &loadedPresetFile : nullptr;
}
int FakeController::factoryPresetIndex() const {
  read("factoryPresetIndex");
  return factoryIndex;
}
std::vector<std::string> FakeController::userPresetNames() {
  log.push_back("userPresetNames");
  return userPresets;
}
std::string FakeController::currentUserPreset() {
  read("currentUserPreset");
  return currentUserPresetName;
}
bool FakeController::loadUserPreset(const std::string& name) {
  log.push_back("loadUserPreset " + name);
  // A load fails when the test has listed the name in failingLoads or when userPresets does not
  // hold it. The call is logged in either case, and the current preset changes on success alone.
  if (failingLoads.count(name) != 0 ||
      std::find(userPresets.begin(), userPresets.end(), name) == userPresets.end()) {
    return false;
  }
  currentUserPresetName = name;
  return true;
}
bool FakeController::renameUserPreset(const std::string& from, const std::string& to) {
  log.push_back("renameUserPreset " + from + " " + to);
  // The answer is all that the test controls here: userPresets and the current name stay as they
  // are until the test changes them. deleteUserPreset() works the same way.
  return renameAnswer;
}
bool FakeController::deleteUserPreset(const std::string& name) {
  log.push_back("deleteUserPreset " + name);
  return deleteAnswer;
}

plugin::AskStatus FakeController::askStatus(bool alsoAskSecretStore) {
  log.push_back(std::string("askStatus ") + fakeBool(alsoAskSecretStore));
  return askStatusAnswer;
}
bool FakeController::setApiKey(const std::string& key) {
  log.push_back("setApiKey " + key);
  return setApiKeyAnswer;
}
void FakeController::ask(const std::string& line) { log.push_back("ask " + line); }
void FakeController::cancelAsk() { log.push_back("cancelAsk"); }
std::string FakeController::availableUpdate() {
  read("availableUpdate");
  return update;
}

void FakeController::readClipboard(TextCallback callback) {
  log.push_back("readClipboard");
  // When set, the callback runs inside this call, before readClipboard() returns. Otherwise it is
  // kept until answerClipboard(), so a test can change or close things in between.
  if (clipboardAtOnce) {
    callback(clipboard);
  } else {
    pendingClipboard.push_back(std::move(callback));
  }
}
void FakeController::writeClipboard(const std::string& text) {
  log.push_back("writeClipboard " + text);
  // Kept so that a later read returns the written text, as in a copy followed by a paste.
  clipboard = text;
}
bool FakeController::openUrl(const std::string& url) {
  log.push_back("openUrl " + url);
  return openUrlAnswer;
}

void FakeController::storeThemeName(const std::string& name) {
  log.push_back("storeThemeName " + name);
}
void FakeController::storeHintsShown(bool shown) {
  log.push_back(std::string("storeHintsShown ") + fakeBool(shown));
}
void FakeController::storeShowRobot(bool shown) {
  log.push_back(std::string("storeShowRobot ") + fakeBool(shown));
}
void FakeController::storeLedMouth(bool led) {
  log.push_back(std::string("storeLedMouth ") + fakeBool(led));
}

plugin::CameraStatus FakeController::cameraStatus() {
  read("cameraStatus");
  return camera;
}
void FakeController::requestCamera(bool on) {
  log.push_back(std::string("requestCamera ") + fakeBool(on));
}
void FakeController::setCameraRunning(bool running) {
  log.push_back(std::string("setCameraRunning ") + fakeBool(running));
}
bool FakeController::takeCameraFrame(plugin::CameraFrame& frame) {
  read("takeCameraFrame");
  // The frame is left untouched when none is ready. The flag is not cleared on delivery, so calls
  // keep giving a frame until the test resets it.
  if (!cameraFrameReady) return false;
  frame.state = 1;
  // A square picture with four bytes to the pixel, all of them 128, so its size always agrees with
  // kSide.
  frame.pixels.assign(plugin::CameraFrame::kSide * plugin::CameraFrame::kSide * 4, 128);
  return true;
}

bool FakeController::canRequestResize() {
  read("canRequestResize");
  return canResize;
}
bool FakeController::requestResize(std::uint32_t width, std::uint32_t height) {
  log.push_back("requestResize " + std::to_string(width) + " " + std::to_string(height));
  return resizeAnswer;
}

std::uint64_t FakeController::peakHistory(plugin::PeakEntry* out, std::size_t count) {
  read("peakHistory");
  const std::size_t n = std::min(count, peaks.size());
  // Right-aligned, newest last. With a count of 133 and 3 stored peaks, entries 130 to 132 are
  // written and 0 to 129 keep what the caller had there. With more peaks than count, the oldest
  // are left out.
  std::copy(peaks.end() - static_cast<std::ptrdiff_t>(n), peaks.end(), out + (count - n));
  return peakCounter;
}
std::uint64_t FakeController::gainReductionHistory(float* out, std::size_t count) {
  read("gainReductionHistory");
  // Unlike peakHistory(), the whole buffer is first set to 1.0, so entries older than the stored
  // data have a defined value. With a count of 4 and 2 stored values, the result is 1, 1 and then
  // the two values.
  std::fill(out, out + count, 1.0f);
  const std::size_t n = std::min(count, gainReduction.size());
  std::copy(gainReduction.end() - static_cast<std::ptrdiff_t>(n), gainReduction.end(),
            out + (count - n));
  return gainReductionCounter;
}
// The time is ignored, here and in the LFO, envelope and transport queries: the answer stays put
// until the test changes it.
double FakeController::historyPositionAt(std::int64_t) {
  read("historyPositionAt");
  return historyPosition;
}
double FakeController::sampleRate() const {
  read("sampleRate");
  return rate;
}
float FakeController::lfoValueAt(std::int64_t) {
  read("lfoValueAt");
  return lfoValue;
}
float FakeController::envelopeValueAt(std::int64_t) {
  read("envelopeValueAt");
  return envelopeValue;
}
std::uint64_t FakeController::scopeFrames(float* in, float* out, std::size_t frames) {
  read("scopeFrames");
  // Shared by both buffers. A frame is two floats, so all sizes are 2 * frames. With 4 frames and
  // 6 stored floats, the first 2 of 8 slots are zero and the 6 floats follow; with 10 stored, the
  // last 8 are copied.
  const auto newest = [frames](const std::vector<float>& from, float* to) {
    std::fill(to, to + 2 * frames, 0.0f);
    const std::size_t n = std::min(2 * frames, from.size());
    std::copy(from.end() - static_cast<std::ptrdiff_t>(n), from.end(), to + (2 * frames - n));
  };
  newest(scopeInput, in);
  newest(scopeOutput, out);
  return scopeCounter;
}
bool FakeController::transportAt(std::int64_t, plugin::TransportView& out) {
  read("transportAt");
  // When the transport is not known, out keeps the caller's contents, so the returned bool must be
  // checked first.
  if (transportKnown) out = transport;
  return transportKnown;
}

// From here on, the methods fail the test if they are reached. The failure does not end the test,
// so those with a result still return a neutral one.
void FakeController::queueParamEvent(const core::ParamEvent&) {
  ADD_FAILURE() << "the editor called queueParamEvent";
}
void FakeController::valueTextsChanged() { ADD_FAILURE() << "the editor called valueTextsChanged"; }
void FakeController::noteActivity() { ADD_FAILURE() << "the editor called noteActivity"; }
void FakeController::allValuesChanged() { ADD_FAILURE() << "the editor called allValuesChanged"; }
void FakeController::stateChanged() { ADD_FAILURE() << "the editor called stateChanged"; }
void FakeController::factoryPresetLoaded(int) {
  ADD_FAILURE() << "the editor called factoryPresetLoaded";
}
std::filesystem::path FakeController::presetsFolder() {
  ADD_FAILURE() << "the editor called presetsFolder";
  return {};
}
void FakeController::runFileDialog(bool, const std::string&, TextCallback) {
  // The callback is dropped without being called, so no answer ever arrives from this dialog.
  ADD_FAILURE() << "the editor called runFileDialog";
}
bool FakeController::moveToRecycleBin(const std::filesystem::path&) {
  ADD_FAILURE() << "the editor called moveToRecycleBin";
  return false;
}

}  // namespace plimbtest
