/*
 * Builds the editor, takes in what its window and scene tell it, and carries value changes to the
 * plug-in. An edit goes through setParameter, which clamps it, sends it through the controller and
 * then stores it in values_. The open gesture, held in gestureRow_, decides whether a bare change
 * or a full begin, perform and end is sent. The state setters store a value and raise
 * needsRedraw_; the painting itself happens elsewhere.
 */
#include "editor/Editor.h"

#include <cmath>

#include "editor/controls/DialGeometry.h"
#include "editor/theme/EditorFonts.h"
#include "editor/theme/ThemeFileVariable.h"
#include "editor/theme/ThemeLayout.h"
#include "engine/ModTargets.h"

namespace editor {

namespace {

// The row of a parameter id, -1 when there is none.
int editorRowOfId(std::uint32_t id) {
  return id < formant::kParamRowById.size() ? formant::kParamRowById[id] : -1;
}

bool isEditorDepthRow(int row) {
  for (std::size_t t = 0; t < formant::kModTargetCount; ++t) {
    if (row == editorRowOfId(formant::kLfoDepthIds[t]) ||
        row == editorRowOfId(formant::kEnvDepthIds[t])) {
      return true;
    }
  }
  return false;
}

}  // namespace

// The row must be valid, as it indexes the table unchecked, and the position is not clamped here.
// A stepped row from 1 to 5 at position 0.6 gives 3.4, rounded to 3.
double positionToValue(int row, double position) {
  const formant::ParamInfo& info = formant::kParams[static_cast<std::size_t>(row)];
  const double value = info.minimum + (info.maximum - info.minimum) * position;
  return info.stepped ? std::round(value) : value;
}

Editor::Editor(EditorController& controller) : controller_(controller) {
  exampleGenerator_.seed(std::random_device{}());
  themeFilePath_ = themeFileVariable();

  loadEditorFonts();
  editorFont_ = sharedEditorFont(EditorFontSlot::Editor);
  titleFont_ = sharedEditorFont(EditorFontSlot::Title);
  logoFont_ = sharedEditorFont(EditorFontSlot::Logo);

  // A full-range vertical drag takes 200 px.
  context_.verticalDragRange = 200.0f;
  makeHeaderControls();
  makePanelControls();
  makePresetControls();
  makeCardControls();

  // The spectrum starts silent: shown bands at -78 dB, raw and sonogram bands at -120 dB, meters
  // and peak holds at -60 dB.
  inputBands_.fill(-78.0f);
  outputBands_.fill(-78.0f);
  rawInputBands_.fill(-120.0f);
  rawOutputBands_.fill(-120.0f);
  sonogramBands_.fill(-120.0f);
  meters_.fill(-60.0f);
  peakHolds_.fill(-60.0f);

  // Values are read first because the layout depends on them: a depth pill at 0 has no place in
  // it.
  syncFromController();
  layoutControls();
  tick(steadyClockNs());
}

Editor::~Editor() {
  // Closes an open edit while the controller can still be told; the controller must outlive the
  // editor.
  endGesture();
  if (cameraOn_) controller_.setCameraRunning(false);
}

void Editor::setEffectsReady(bool ready) {
  if (effectsReady_ == ready) return;
  effectsReady_ = ready;
  needsRedraw_ = true;
}

void Editor::setModelsPending(bool pending) {
  if (modelsPending_ == pending) return;
  modelsPending_ = pending;
  needsRedraw_ = true;
}

void Editor::setModelReady(bool& model, bool ready) {
  if (model == ready) return;
  model = ready;
  needsRedraw_ = true;
  // Models that arrive after their pipelines compiled fade in together from 0.
  if (modelsWerePending_ && (mouthModelReady_ || knobModelReady_ || nameModelReady_)) {
    // Clearing the flag limits the restart to the first model that arrives; later ones do not send
    // the fade back to 0.
    modelsWerePending_ = false;
    modelReveal_ = 0;
    revealRestart_ = true;
  }
}

void Editor::setMouthModelReady(bool ready) { setModelReady(mouthModelReady_, ready); }
void Editor::setKnobModelReady(bool ready) { setModelReady(knobModelReady_, ready); }
void Editor::setNameModelReady(bool ready) { setModelReady(nameModelReady_, ready); }

void Editor::setLayoutInspector(bool on) {
  layoutInspector_ = on;
  needsRedraw_ = true;
}

void Editor::setPixelRatio(float ratio) {
  // The negated comparison catches NaN as well as zero and below; infinity needs its own test.
  if (!(ratio > 0.0f) || !std::isfinite(ratio) || ratio == pixelRatio_) return;
  pixelRatio_ = ratio;
  needsRedraw_ = true;
}

void Editor::setViewSize(float width, float height) {
  if (!(width > 0.0f && height > 0.0f) || !std::isfinite(width) || !std::isfinite(height)) return;
  if (width == viewWidth_ && height == viewHeight_) return;
  viewWidth_ = width;
  viewHeight_ = height;
  needsRedraw_ = true;
}

void Editor::beginGesture(int row) {
  // At most one row is open at a time, so each beginEdit sent here gets its endEdit.
  endGesture();
  gestureRow_ = row;
  controller_.beginEdit(row);
}

void Editor::endGesture() {
  if (gestureRow_ >= 0) {
    controller_.endEdit(gestureRow_);
    // A depth pill that reached 0 goes: the layout changes.
    if (isEditorDepthRow(gestureRow_) && values_[static_cast<std::size_t>(gestureRow_)] == 0.0) {
      // Only flagged here; tick does the relayout.
      relayout_ = true;
      needsRedraw_ = true;
    }
  }
  // Reached without an open gesture too, which clears leftover wheel and octave state.
  gestureRow_ = -1;
  wheelGestureOpen_ = false;
  wheelRemainder_ = 0;
  if (octaveDragStep_ >= 0) {
    octaveDragStep_ = -1;
    needsRedraw_ = true;
  }
}

void Editor::setParameter(int row, double value) {
  if (row < 0 || row >= static_cast<int>(formant::kParamCount) || std::isnan(value)) return;
  const double clamped = formant::clampParam(row, value);
  double& stored = values_[static_cast<std::size_t>(row)];
  // Must come before the next test: endGesture resets gestureRow_ to -1, so the new row takes the
  // one-shot branch.
  if (gestureRow_ >= 0 && gestureRow_ != row) endGesture();
  if (gestureRow_ == row) {
    if (clamped != stored) controller_.performEdit(row, clamped);
  } else {
    // Outside a gesture the value is sent even when it equals the stored one.
    controller_.beginEdit(row);
    controller_.performEdit(row, clamped);
    controller_.endEdit(row);
  }
  stored = clamped;
  needsRedraw_ = true;
}

std::uint64_t Editor::modulatedDialsMask() const {
  // Each dial's own target's depths: the dials are not in the targets' order.
  std::uint64_t mask = 0;
  for (int dial = 0; dial < kModulatedDialCount; ++dial) {
    if (values_[static_cast<std::size_t>(lfoDepthRow(dial))] != 0.0) {
      // The 64-bit one matters, as envelope bits reach 33. Dial 3 uses bit 3 here and bit 20 for
      // its envelope depth.
      mask |= std::uint64_t{1} << dial;
    }
    if (values_[static_cast<std::size_t>(envDepthRow(dial))] != 0.0) {
      mask |= std::uint64_t{1} << (17 + dial);
    }
  }
  return mask;
}

}  // namespace editor
