// The header's and the cards' controls: made in their construction order, with their actions.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "editor/theme/BuiltinThemes.h"
#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"

namespace editor {

using dorv::ui::Control;
using dorv::ui::Point;

namespace {

// Rows the cards' controls switch or choose.
constexpr int cardRow(std::uint32_t id) { return formant::kParamRowById[id]; }
// Each constant is a row index into kParams and values_, not a parameter id; cardRow turns one
// into the other at compile time, so an id beyond the table would fail to build.
constexpr int kCardRowRepeat = cardRow(formant::kIdRepeat);
constexpr int kCardRowRepeatRate = cardRow(formant::kIdRepeatRate);
constexpr int kCardRowLimiter = cardRow(formant::kIdLimiter);
constexpr int kCardRowLfoRate = cardRow(formant::kIdLfoRate);
constexpr int kCardRowMix = cardRow(formant::kIdMix);
constexpr int kCardRowEnvRelease = cardRow(formant::kIdEnvRelease);
constexpr int kCardRowFilterMode = cardRow(formant::kIdFilterMode);
constexpr int kCardRowBypass = cardRow(formant::kIdBypass);
constexpr int kCardRowFilterBypass = cardRow(formant::kIdFilterBypass);
constexpr int kCardRowFormantBypass = cardRow(formant::kIdFormantBypass);
constexpr int kCardRowRepeatReverse = cardRow(formant::kIdRepeatReverse);
constexpr int kCardRowRepeatTriplet = cardRow(formant::kIdRepeatTriplet);
constexpr int kCardRowPitchMode = cardRow(formant::kIdRepeatPitchMode);
constexpr int kCardRowFilterBite = cardRow(formant::kIdFilterBite);
constexpr int kCardRowSub = cardRow(formant::kIdSub);
constexpr int kCardRowStepsBypass = cardRow(formant::kIdVowelStepsBypass);
constexpr int kCardRowOversampling = cardRow(formant::kIdOversampling);

// There is no range check: a row of -1, which lfoDepthRow and envDepthRow return for dial 17,
// would become a huge index here. Callers must pass a real row.
const formant::ParamInfo& controlRowInfo(int row) {
  return formant::kParams[static_cast<std::size_t>(row)];
}

}  // namespace

// The control works in 0..1 whatever the parameter's range; onKnobValue does the scaling. A press
// opens the edit through onKnobPress before value changes arrive through the action.
void Editor::makeKnob(Control& knob, int row) {
  const formant::ParamInfo& info = controlRowInfo(row);
  knob.kind = Control::kVerticalDrag;
  knob.minimum = 0.0f;
  knob.maximum = 1.0f;
  // A stepped row moves one step at a time; with the 200 px drag range, one step of a row of 5
  // steps takes 40 px.
  knob.step = info.stepped ? static_cast<float>(1.0 / (info.maximum - info.minimum)) : 0.0005f;
  knob.pointerHandler = [this, row](Point, bool pressed) {
    if (pressed) onKnobPress(row);
  };
  // The action holds the knob's address, so the knob must not move afterwards. That is why the
  // dials' vector is reserved before it is filled.
  knob.action = [this, &knob, row] { onKnobValue(knob, row); };
}

// Unlike a knob, a pill holds the depth in the parameter's own units, so onDepthValue passes it on
// unscaled. The step is 1/200 of the range: a row from -1 to 1 would move by 0.01.
void Editor::makeDepthPill(Control& pill, int depthRow) {
  const formant::ParamInfo& info = controlRowInfo(depthRow);
  pill.kind = Control::kVerticalDrag;
  pill.minimum = static_cast<float>(info.minimum);
  pill.maximum = static_cast<float>(info.maximum);
  pill.step = static_cast<float>((info.maximum - info.minimum) / 200.0);
  pill.pointerHandler = [this, &pill, depthRow](Point point, bool pressed) {
    if (pressed) onDepthPress(pill, depthRow, point);
  };
  pill.action = [this, &pill, depthRow] { onDepthValue(pill, depthRow); };
}

void Editor::makeTile(Control& tile, int source) {
  tile.pointerHandler = [this, source](Point point, bool pressed) {
    onModSourceDrag(source, point, pressed);
  };
}

// Must run only once: the vectors are appended to, and many actions keep the address of their
// control. Each vector is reserved to its final size first, so that adding elements never moves
// the earlier ones.
void Editor::makeCardControls() {
  EditorCardControls& c = cardControls_;
  // The inner lambda copies the row and the editor pointer, so it stays valid after this local
  // helper is gone.
  const auto toggle = [this](Control& control, int row) {
    control.action = [this, row] { onToggleRow(row); };
  };
  const auto choices = [this](std::vector<Control>& pills, int row,
                              std::initializer_list<const char*> labels) {
    pills.reserve(labels.size());  // made once: the context keeps pointers to them
    for (const char* label : labels) {
      // Taken before the pill is added, so it equals the label's position: "HP" in the filter
      // modes gets 1. The order of the labels therefore has to match the parameter's values.
      const int choice = static_cast<int>(pills.size());
      pills.emplace_back(Control::kButton, label);
      pills.back().action = [this, row, choice] { onChoiceRow(row, choice); };
    }
  };

  c.bypass.action = [this] { onBypass(); };
  // All dials start as knobs; 3 to 16 become buttons further down.
  c.dials.reserve(kDialCount);
  for (int dial = 0; dial < kDialCount; ++dial) {
    c.dials.emplace_back(Control::kVerticalDrag, controlRowInfo(kDialRows[dial]).name);
    makeKnob(c.dials.back(), kDialRows[dial]);
  }
  makeKnob(c.lfoRate, kCardRowLfoRate);
  makeKnob(c.mix, kCardRowMix);
  makeKnob(c.envRelease, kCardRowEnvRelease);
  c.slowerLfo.action = [this] { onLfoStep(-1); };
  c.fasterLfo.action = [this] { onLfoStep(1); };
  toggle(c.repeat, kCardRowRepeat);
  toggle(c.repeatReverse, kCardRowRepeatReverse);
  choices(c.pitchModes, kCardRowPitchMode, {"Tape", "Stretch"});
  c.repeatSections.pointerHandler = [this](Point p, bool pressed) {
    dragRepeatPattern(p, pressed);
  };
  c.vowelSteps.pointerHandler = [this](Point p, bool pressed) { dragVowelSteps(p, pressed); };
  c.vowelStepOctaves.pointerHandler = [this](Point p, bool pressed) { dragStepOctave(p, pressed); };
  c.vowelGlide.pointerHandler = [this](Point p, bool pressed) { onGlideDrag(p, pressed); };
  toggle(c.repeatTriplet, kCardRowRepeatTriplet);
  toggle(c.filterBypass, kCardRowFilterBypass);
  toggle(c.filterBite, kCardRowFilterBite);
  toggle(c.sub, kCardRowSub);
  toggle(c.vowelStepsBypass, kCardRowStepsBypass);
  toggle(c.formantBypass, kCardRowFormantBypass);
  c.outputLevel.pointerHandler = [this](Point p, bool pressed) { onOutputLevelDrag(p, pressed); };
  toggle(c.limiter, kCardRowLimiter);
  choices(c.ratePills, kCardRowRepeatRate, {"1/16", "1/8", "1/4", "1/2", "1/1"});
  choices(c.filterModes, kCardRowFilterMode, {"LP", "HP", "BP"});
  choices(c.oversampling, kCardRowOversampling, {"Off", "2x", "4x"});
  c.randomizeRepeat.action = [this] { onRandomizeRepeat(); };
  // Assigning a new Control replaces the knob's kind, limits and handlers while the element keeps
  // its address. These dials then work through their pointer handlers alone.
  for (int dial = 3; dial <= 16; ++dial) {
    Control& made = c.dials[static_cast<std::size_t>(dial)];
    made = Control(Control::kButton, controlRowInfo(kDialRows[dial]).name);
    // Dials 3 to 10 share a handler that gets no dial number, because onArcDialDrag finds the dial
    // from the pressed point. Repeat's sliders below pass their own number instead.
    if (dial <= 10) {
      made.pointerHandler = [this](Point p, bool pressed) { onArcDialDrag(p, pressed); };
    } else {
      made.pointerHandler = [this, dial](Point p, bool pressed) { onSliderDrag(dial, p, pressed); };
    }
  }
  c.formantPeaks.pointerHandler = [this](Point p, bool pressed) { dragFormantPeak(p, pressed); };
  makeTile(c.lfoTile, 0);
  makeTile(c.envTile, 1);
  c.lfoDepthPills.reserve(kModulatedDialCount);
  c.envDepthPills.reserve(kModulatedDialCount);
  // Stops at dial 16, since dial 17 has no depth rows.
  for (int dial = 0; dial < kModulatedDialCount; ++dial) {
    c.lfoDepthPills.emplace_back(Control::kVerticalDrag, controlRowInfo(lfoDepthRow(dial)).name);
    makeDepthPill(c.lfoDepthPills.back(), lfoDepthRow(dial));
    c.envDepthPills.emplace_back(Control::kVerticalDrag, controlRowInfo(envDepthRow(dial)).name);
    makeDepthPill(c.envDepthPills.back(), envDepthRow(dial));
  }
}

void Editor::onBypass() { onToggleRow(kCardRowBypass); }

// Anything from 0.5 up counts as on, so the result is exactly 0 or 1 whatever value was stored.
void Editor::onToggleRow(int row) {
  setParameter(row, values_[static_cast<std::size_t>(row)] >= 0.5 ? 0.0 : 1.0);
}

void Editor::onChoiceRow(int row, int choice) { setParameter(row, choice); }

// endGesture comes first, while gestureRow_ still names the previous row; only then is the new row
// recorded and its edit begun.
void Editor::onKnobPress(int row) {
  endGesture();
  gestureRow_ = row;
  controller_.beginEdit(row);
}

// Maps the knob's 0..1 onto the row's range. Rounding keeps stepped rows on whole values: on a
// range of 0 to 5, a knob at 0.42 gives 2.1 and sets 2.
void Editor::onKnobValue(const Control& knob, int row) {
  const formant::ParamInfo& info = controlRowInfo(row);
  double value = info.minimum + (info.maximum - info.minimum) * static_cast<double>(knob.value);
  if (info.stepped) value = std::round(value);
  setParameter(row, value);
}

// Begins an edit as a knob does, but also remembers the pill and the pressed point and clears
// depthPressMoved_, so a press without movement can be told from a drag.
void Editor::onDepthPress(Control& pill, int depthRow, Point point) {
  endGesture();
  gestureRow_ = depthRow;
  controller_.beginEdit(depthRow);
  depthPressRow_ = depthRow;
  depthPressPill_ = &pill;
  depthPressMoved_ = false;
  depthPressPoint_ = point;
}

// Values are dropped until the press counts as moved, so a plain click leaves the depth unchanged.
void Editor::onDepthValue(const Control& pill, int depthRow) {
  if (depthPressMoved_) setParameter(depthRow, pill.value);
}

// A press records the source and the pointer before startCable runs; calls with pressed false only
// move the pointer and rebuild the cable, keeping the source chosen at the press.
void Editor::onModSourceDrag(int source, Point point, bool pressed) {
  if (pressed) {
    endGesture();
    tileDragSource_ = source;
    tilePointer_ = point;
    startCable();
  } else {
    tilePointer_ = point;
    buildCable();
  }
  needsRedraw_ = true;
}

// The dial is picked only on the press and kept, so a drag stays with its dial even when the
// pointer leaves the arc's band. A press that hits nothing stores -1, and the rest of that drag is
// ignored.
void Editor::onArcDialDrag(Point point, bool pressed) {
  if (pressed) draggedRingDial_ = ringDialAt(point);
  if (draggedRingDial_ == 4) {
    dragVowelRing(point, pressed);
  } else if (draggedRingDial_ >= 0) {
    dragDial(draggedRingDial_, point, pressed);
  }
}

void Editor::onSliderDrag(int dial, Point point, bool pressed) { dragDial(dial, point, pressed); }

// Steps from the nearest whole rate within 0..5: 2.4 counts as 2, so the faster button sets 3. At
// either end the clamped result equals the rate and no parameter is set.
void Editor::onLfoStep(int direction) {
  const double rate = std::clamp(std::round(values_[kCardRowLfoRate]), 0.0, 5.0);
  const double stepped = std::clamp(rate + direction, 0.0, 5.0);
  if (stepped != rate) setParameter(kCardRowLfoRate, stepped);
}

// Any open gesture is ended before the controller changes values, and the editor syncs afterwards
// to show them. The argument true sets this apart from onRandomize, which passes false.
void Editor::onRandomizeRepeat() {
  endGesture();
  controller_.randomize(true);
  syncFromController();
  needsRedraw_ = true;
}

// Like the cards' controls, these are made once. A theme row's position is its built-in theme
// index, which its action hands to setTheme.
void Editor::makeHeaderControls() {
  EditorHeaderControls& c = headerControls_;
  c.chooseTheme.action = [this] { onChooseTheme(); };
  c.closeThemeMenu.action = [this] { onCloseThemeMenu(); };
  c.themeRows.reserve(kBuiltinThemeCount);  // made once: the context keeps pointers to them
  for (int theme = 0; theme < kBuiltinThemeCount; ++theme) {
    c.themeRows.emplace_back(Control::kButton, std::string(themeName(theme)));
    c.themeRows.back().action = [this, theme] { onThemeRow(theme); };
  }
  c.about.action = [this] { onAbout(); };
  c.showHints.action = [this] { onShowHints(); };
  c.updateAvailable.action = [this] { onUpdateAvailable(); };
  c.camera.action = [this] { onCamera(); };
  c.undo.action = [this] { onUndoRedo(false); };
  c.redo.action = [this] { onUndoRedo(true); };
  c.randomize.action = [this] { onRandomize(); };
}

// The same button opens and closes the menu, while onCloseThemeMenu only ever closes it.
void Editor::onChooseTheme() {
  endGesture();
  headerMenuOpen_ = !headerMenuOpen_;
  needsRedraw_ = true;
}

void Editor::onCloseThemeMenu() {
  headerMenuOpen_ = false;
  needsRedraw_ = true;
}

void Editor::onThemeRow(int index) { setTheme(index); }

// hintsShown() is read again after the switch, so the stored setting is the new state, not the old
// one.
void Editor::onShowHints() {
  setHintsShown(!hintsShown());
  controller_.storeHintsShown(hintsShown());
  needsRedraw_ = true;
}

// panelOpen_ also serves the ask panel, so panelIsAsk_ has to be cleared for the About panel to
// show.
void Editor::onAbout() {
  headerMenuOpen_ = false;
  panelOpen_ = true;
  panelIsAsk_ = false;
  needsRedraw_ = true;
  relayout_ = true;
}

void Editor::onCamera() {
  // Only state 1 asks for the camera to be turned on; every other state passes false.
  controller_.requestCamera(cameraStatus_.state == 1);  // 1: off
  syncFromController();
  needsRedraw_ = true;
}

void Editor::onUndoRedo(bool redo) { undoRedo(redo); }

void Editor::onRandomize() {
  endGesture();
  controller_.randomize(false);
  syncFromController();
  needsRedraw_ = true;
}


}  // namespace editor
