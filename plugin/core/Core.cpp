#include "plugin/core/Core.h"

#include <chrono>
#include <cmath>

#include "engine/ParamIds.h"
#include "plugin/state/FactoryPresets.h"

namespace core {

namespace {

constexpr int kTripletRow = formant::kParamRowById[formant::kIdRepeatTriplet];

bool validRow(int row) { return row >= 0 && row < static_cast<int>(formant::kParamCount); }

// Equal values, counting two NaNs as the same.
bool sameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool switchOn(double v) { return v >= 0.5; }

// Each instance takes the next number from a process-wide counter that starts at the steady
// clock, so two instances never draw the same random sounds.
std::uint32_t nextSeed() {
  static std::atomic<std::uint32_t> counter{static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::chrono::steady_clock::now().time_since_epoch())
          .count())};
  return counter.fetch_add(1);
}

}  // namespace

RowSelection presetRows() {
  RowSelection rows;
  rows.set();
  rows.reset(formant::kParamRowById[formant::kIdBypass]);
  rows.reset(formant::kParamRowById[formant::kIdOversampling]);
  return rows;
}

Core::Core() : rng_(nextSeed()) {
  for (std::size_t r = 0; r < formant::kParamCount; ++r) {
    values_[r].store(formant::kParams[r].defaultValue);
    touched_[r].store(0);
  }
  // The defaults are the Init preset's sound.
  factoryIndex_ = formant::state::matchFactoryPreset(currentSound());
  openSnapshot_ = presetState();
}

Core::~Core() = default;

// ---- Values and gestures --------------------------------------------------------------------

double Core::getParameter(int row) const {
  return validRow(row) ? values_[row].load() : 0.0;
}

void Core::beginEdit(int row) {
  if (!validRow(row)) return;
  noteActivity();
  beginChange(false);
  touched_[row].store(1);
  changeParameter(row, values_[row].load(), ParamEventKind::kGestureBegin, false);
}

void Core::performEdit(int row, double value) {
  if (!validRow(row)) return;
  noteActivity();
  changeParameter(row, value, ParamEventKind::kValue, true);
}

void Core::endEdit(int row) {
  if (!validRow(row)) return;
  touched_[row].store(0);
  changeParameter(row, values_[row].load(), ParamEventKind::kGestureEnd, false);
  stateChanged();
  endChange();
}

void Core::changeParameter(int row, double value, ParamEventKind kind, bool record) {
  if (!validRow(row)) return;
  if (kind == ParamEventKind::kSetQuietly || kind == ParamEventKind::kValue) {
    const double old = values_[row].exchange(value);
    if (row == kTripletRow && switchOn(old) != switchOn(value)) valueTextsChanged();
    if (record) noteChange(row, old, value);
  }
  queueParamEvent(ParamEvent{row, value, kind});
}

double Core::storeHostValue(int row, double value) {
  if (!validRow(row)) return 0.0;
  const double old = values_[row].exchange(value);
  if (row == kTripletRow && switchOn(old) != switchOn(value)) valueTextsChanged();
  return old;
}

bool Core::tripletOn() const { return switchOn(values_[kTripletRow].load()); }

bool Core::isTouched(int row) const { return validRow(row) && touched_[row].load() != 0; }

formant::Sound Core::currentSound() const {
  formant::Sound sound{};
  for (std::size_t r = 0; r < formant::kParamCount; ++r) sound[r] = values_[r].load();
  return sound;
}

void Core::applySound(const formant::Sound& values, const RowSelection& rows) {
  noteActivity();
  for (std::size_t r = 0; r < formant::kParamCount; ++r)
    if (rows.test(r)) changeParameter(static_cast<int>(r), values[r], ParamEventKind::kSetQuietly, true);
  allValuesChanged();
  stateChanged();
}

// ---- Changes and undo records ---------------------------------------------------------------

void Core::beginChange(bool wholeSound) {
  if (changeDepth_++ == 0) {
    for (auto& slot : changeSlots_) slot.used = false;
    openSnapshot_ = presetState();
    openWholeSound_ = wholeSound;
  } else {
    openWholeSound_ = openWholeSound_ || wholeSound;
  }
}

void Core::noteChange(int row, double before, double after) {
  if (changeDepth_ == 0 || !validRow(row)) return;
  ChangeSlot& slot = changeSlots_[row];
  if (!slot.used) {
    if (sameValue(before, after)) return;
    slot = ChangeSlot{row, before, after, true};
  }
  slot.after = after;
}

void Core::endChange() {
  if (changeDepth_ == 0) return;
  if (--changeDepth_ > 0) return;

  UndoRecord record;
  for (const auto& slot : changeSlots_)
    if (slot.used && !sameValue(slot.before, slot.after))
      record.changes.push_back(ParamChange{slot.row, slot.before, slot.after});
  record.before = openSnapshot_;
  record.after = presetState();
  record.wholeSound = openWholeSound_;
  if (record.changes.empty() && record.before == record.after) return;

  undoStack_.push_back(std::move(record));
  if (undoStack_.size() > kMaxUndoRecords) undoStack_.erase(undoStack_.begin());
  redoStack_.clear();
}

void Core::applyUndoRecord(const UndoRecord& record, UndoDirection direction) {
  const bool undoing = direction == UndoDirection::kUndo;
  noteActivity();
  for (const ParamChange& change : record.changes) {
    const double x = undoing ? change.before : change.after;
    if (record.wholeSound) {
      changeParameter(change.row, x, ParamEventKind::kSetQuietly, false);
    } else {
      // The host sees a whole gesture, as if the user had dragged the control back.
      touched_[change.row].store(1);
      changeParameter(change.row, values_[change.row].load(), ParamEventKind::kGestureBegin, false);
      changeParameter(change.row, x, ParamEventKind::kValue, false);
      touched_[change.row].store(0);
      changeParameter(change.row, x, ParamEventKind::kGestureEnd, false);
    }
  }
  if (!(record.before == record.after)) restorePresetState(undoing ? record.before : record.after);
  if (record.wholeSound && !record.changes.empty()) allValuesChanged();
  stateChanged();
}

bool Core::undo() { return stepHistory(undoStack_, redoStack_, UndoDirection::kUndo); }

bool Core::redo() { return stepHistory(redoStack_, undoStack_, UndoDirection::kRedo); }

// Takes the newest record of one stack, applies it, and keeps it on the other. Redo's pushes
// need no cap: they only give back what undo took.
bool Core::stepHistory(std::vector<UndoRecord>& from, std::vector<UndoRecord>& to,
                       UndoDirection direction) {
  if (from.empty() || changeDepth_ != 0) return false;
  UndoRecord record = std::move(from.back());
  from.pop_back();
  applyUndoRecord(record, direction);
  to.push_back(std::move(record));
  return true;
}

bool Core::canUndo() const { return !undoStack_.empty() && changeDepth_ == 0; }

bool Core::canRedo() const { return !redoStack_.empty() && changeDepth_ == 0; }

void Core::clearHistory() {
  undoStack_.clear();
  redoStack_.clear();
  for (auto& slot : changeSlots_) slot.used = false;
  openSnapshot_ = presetState();
}

PresetState Core::presetState() const {
  return PresetState{factoryIndex_, loadedPreset_, presetFilePath_, presetFileIdentity_};
}

void Core::restorePresetState(const PresetState& state) {
  factoryIndex_ = state.factoryIndex;
  loadedPreset_ = state.loadedPreset;
  presetFilePath_ = state.presetFilePath;
  presetFileIdentity_ = state.identity;
}

const formant::state::PresetFile* Core::loadedPreset() const {
  return loadedPreset_ ? &*loadedPreset_ : nullptr;
}

int Core::factoryPresetIndex() const { return factoryIndex_; }

}  // namespace core
