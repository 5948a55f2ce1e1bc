// The preset bar's and the preset menu's controls with their actions, and the user preset rows
// that reading the user presets makes anew.
#include <algorithm>
#include <string>

#include "editor/controls/CanvasGeometry.h"
#include "editor/Editor.h"
#include "plugin/state/FactoryPresets.h"

namespace editor {

using dorv::ui::Control;

namespace {

// The display name of a factory preset index, or null when there is none.
const char* presetMenuFactoryName(int index) {
  // Both ends are tested before the cast, since a negative index such as -1 would turn into a huge
  // std::size_t and read far outside the table.
  if (index < 0 || index >= static_cast<int>(formant::state::kFactoryPresetCount)) return nullptr;
  return formant::state::kFactoryPresets[static_cast<std::size_t>(index)].name;
}

// The name a preset file is offered under: the given one, else the matched factory preset's,
// else "New Preset".
std::string presetMenuSuggestedName(const std::string& name, int matchedFactoryPreset) {
  // The order sets the priority: a given name wins even when a factory preset matches, and a null
  // from presetMenuFactoryName falls through to the fixed text.
  if (!name.empty()) return name;
  const char* factory = presetMenuFactoryName(matchedFactoryPreset);
  return factory ? factory : "New Preset";
}

}  // namespace

// The actions capture this, so the editor must stay at its address while the controls live. The
// factory rows are appended without a clear, so a second call would double them.
void Editor::makePresetControls() {
  EditorPresetControls& c = presetControls_;
  c.choosePreset.action = [this] { onChoosePreset(); };
  c.closePresetMenu.action = [this] { onClosePresetMenu(); };
  c.factoryRows.reserve(formant::state::kFactoryPresetCount);  // the context points at them
  for (int i = 0; i < static_cast<int>(formant::state::kFactoryPresetCount); ++i) {
    c.factoryRows.emplace_back(Control::kButton, presetMenuFactoryName(i));
    // The index is captured by value, because the loop variable is gone by the time the row is
    // pressed.
    c.factoryRows.back().action = [this, i] { onFactoryPresetRow(i); };
  }
  c.previousPreset.action = [this] { onStepPreset(-1); };
  c.nextPreset.action = [this] { onStepPreset(1); };
  c.loadPreset.action = [this] { onLoadPreset(); };
  c.savePreset.action = [this] { onSavePreset(); };
  c.confirmDelete.action = [this] { onDeletePreset(); };
  c.cancelDelete.action = [this] { onCancelDelete(); };
  c.saveAs.action = [this] { onSaveAs(); };
  c.importPreset.action = [this] { onImport(); };
  c.exportPreset.action = [this] { onExport(); };
}

// Entry i of userRows, renameButtons and deleteButtons belongs to userPresetNames_[i], and the
// actions carry that index. The clears destroy the old controls, so a pointer or index kept from
// before the call must not be used after it.
void Editor::makeUserPresetControls() {
  EditorPresetControls& c = presetControls_;
  c.userRows.clear();
  c.renameButtons.clear();
  c.deleteButtons.clear();
  const std::size_t count = userPresetNames_.size();
  c.userRows.reserve(count);
  c.renameButtons.reserve(count);
  c.deleteButtons.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& name = userPresetNames_[i];
    const int index = static_cast<int>(i);
    c.userRows.emplace_back(Control::kButton, name);
    c.userRows.back().action = [this, index] { onUserPresetRow(index); };
    c.renameButtons.emplace_back(Control::kButton, "Rename " + name);
    c.renameButtons.back().action = [this, index] { onRenamePreset(index); };
    c.deleteButtons.emplace_back(Control::kButton, "Delete " + name);
    c.deleteButtons.back().action = [this, index] { onDeletePresetAsk(index); };
  }
}

// The order matters: the names come first, then the rows built from them, then the scroll position
// that depends on their number, and last the layout.
void Editor::readUserPresets() {
  userPresetNames_ = controller_.userPresetNames();
  makeUserPresetControls();
  const int count = static_cast<int>(userPresetNames_.size());
  const auto current =
      std::find(userPresetNames_.begin(), userPresetNames_.end(), currentUserPreset_);
  // A current preset outside the visible window is scrolled to its middle, while one already
  // visible leaves the scroll position alone. With a window of 8 rows starting at 0, preset 20
  // gives 16 as the first row.
  if (current != userPresetNames_.end()) {
    const int n = static_cast<int>(current - userPresetNames_.begin());
    if (n < firstUserPresetRow_ || n >= firstUserPresetRow_ + kPresetMenuUserRows) {
      firstUserPresetRow_ = n - kPresetMenuUserRows / 2;
    }
  }
  // Centring near the top can give a negative row, and a shorter list can leave the old one past
  // the end. The inner max keeps the upper bound at 0 or more, as std::clamp needs.
  firstUserPresetRow_ =
      std::clamp(firstUserPresetRow_, 0, std::max(count - kPresetMenuUserRows, 0));
  layoutControls();
}

// Reads names that syncPresetState caches, so the callers run syncFromController first.
void Editor::saveAs() {
  controller_.savePresetFile(presetMenuSuggestedName(loadedPresetName_, matchedFactoryPreset_));
}

// Key rows count through the factory rows, the user rows, "save as" and then import. With 10
// factory and 3 user presets, rows 0..9 and 10..12 are presets, 13 is saveAs, and 14 or more gives
// importPreset.
Control* Editor::presetMenuControl(int keyRow) {
  EditorPresetControls& c = presetControls_;
  if (keyRow < 0) return nullptr;
  const std::size_t k = static_cast<std::size_t>(keyRow);
  if (k < c.factoryRows.size()) return &c.factoryRows[k];
  // k is at least the number of factory rows here, so the unsigned subtraction cannot wrap.
  if (k - c.factoryRows.size() < c.userRows.size()) return &c.userRows[k - c.factoryRows.size()];
  if (k < userPresetNames_.size() + c.factoryRows.size() + 1) return &c.saveAs;
  return &c.importPreset;
}

void Editor::closePresetMenu() {
  presetMenuOpen_ = false;
  needsRedraw_ = true;
}

void Editor::onChoosePreset() {
  endGesture();
  syncFromController();
  // The presets are read on opening only, before the flag turns, so the menu appears with fresh
  // rows.
  if (!presetMenuOpen_) readUserPresets();
  presetMenuOpen_ = !presetMenuOpen_;
  needsRedraw_ = true;
}

void Editor::onClosePresetMenu() { closePresetMenu(); }

void Editor::onStepPreset(int direction) { stepPreset(direction); }

void Editor::onLoadPreset() {
  endGesture();
  closePresetMenu();
  controller_.loadPresetFile();
}

void Editor::onSavePreset() {
  endGesture();
  syncFromController();
  closePresetMenu();
  // An unchanged user preset file is saved over; anything else goes through the save dialog.
  if (controller_.presetFileIsCurrent() && controller_.saveOverPreset()) {
    // Reads the state again after the save, so the cached names and flags match it.
    syncFromController();
  } else {
    saveAs();
  }
}

void Editor::onSaveAs() {
  endGesture();
  syncFromController();
  closePresetMenu();
  saveAs();
}

void Editor::onImport() {
  endGesture();
  closePresetMenu();
  controller_.importPresetFile();
}

void Editor::onExport() {
  endGesture();
  syncFromController();
  closePresetMenu();
  controller_.exportPresetFile(presetMenuSuggestedName(currentUserPreset_, matchedFactoryPreset_));
}

void Editor::onFactoryPresetRow(int index) {
  endGesture();
  closePresetMenu();
  // Set before the sync, which keeps this choice when neither a factory index nor a matching sound
  // replaces it.
  chosenFactoryPreset_ = index;
  controller_.loadFactoryPreset(index);
  syncFromController();
}

// The row is reset before the presets are read again, because after the deletion the same index
// may name another preset. With no row waiting for an answer the index is -1 and nothing is
// deleted.
void Editor::onDeletePreset() {
  if (deleteConfirmRow_ >= 0 && deleteConfirmRow_ < static_cast<int>(userPresetNames_.size())) {
    controller_.deleteUserPreset(userPresetNames_[static_cast<std::size_t>(deleteConfirmRow_)]);
  }
  deleteConfirmRow_ = -1;
  needsRedraw_ = true;
  relayout_ = true;
  readUserPresets();
  syncFromController();
}

void Editor::onCancelDelete() {
  deleteConfirmRow_ = -1;
  needsRedraw_ = true;
  relayout_ = true;
}

void Editor::onUserPresetRow(int index) {
  // The rows are made anew with the names: the index names the same preset.
  loadUserRow(userPresetNames_[static_cast<std::size_t>(index)]);
}

void Editor::onRenamePreset(int index) { openRenameField(index); }

// Marks the row as waiting for an answer; the deletion itself happens in onDeletePreset, and
// onCancelDelete drops the mark.
void Editor::onDeletePresetAsk(int index) {
  deleteConfirmRow_ = index;
  needsRedraw_ = true;
  relayout_ = true;
}

}  // namespace editor
