// The hint line: a title that names what lies under the pointer and a detail that says how to
// use it.
#include <array>

#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"
#include "engine/ValueTables.h"

namespace editor {

namespace {

using dorv::ui::Control;

// Indexed by dial, so the order must follow the dial numbers. hintFor relies on two positions: 4
// is the vowel and 5 to 7 are the three peaks. An entry left out would be a null pointer.
constexpr std::array<const char*, kDialCount> kDialHintTitles{
    "Cutoff: filter frequency", "Resonance: boost at the cutoff", "Drive: saturation",
    "Mix: vowel amount",        "Vowel: A, E, I, O, U",           "Peak 1: low formant",
    "Peak 2: mid formant",      "Peak 3: high formant",           "Q: peak width",
    "Gain: peak level",         "Shift: moves all peaks",         "Pitch: repeat pitch",
    "Size: slice length",       "Repeats: plays per slice",       "Decay: fade per repeat",
    "Chance: odds of a slice",  "Mix: repeat amount",             "Ceiling: limiter maximum"};

// The dots are U+00B7 MIDDLE DOT.
constexpr const char* kDialHintDetail =
    "Shift: fine \u00b7 Double-click: reset \u00b7 Right-click: type";
constexpr const char* kPeakHintDetail =
    "Drag: frequency, gain \u00b7 Wheel: Q \u00b7 Double-click: reset";
constexpr const char* kVowelHintDetail =
    "Press a letter \u00b7 Double-click: reset \u00b7 Right-click: type";
constexpr const char* kOctaveHintDetail = "Drag up or down \u00b7 Double-click: reset";
constexpr const char* kKnobHintDetail = "Double-click: reset \u00b7 Right-click: type";

// Looked up at compile time, so hintFor can index values_ with it directly.
constexpr auto kHintRowOversampling =
    static_cast<std::size_t>(formant::kParamRowById[formant::kIdOversampling]);

// The index of control in controls, -1 when it is not one of them.
int hintIndexIn(const std::vector<Control>& controls, const Control* control) {
  // Controls are told apart by address, not by content, so a copy of an element gives -1.
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (&controls[i] == control) return static_cast<int>(i);
  }
  return -1;
}

// The dial is not checked here; callers must pass an index from 0 to kDialCount - 1, and hintFor
// drops the negative ones first.
Hint dialHint(int dial, const char* detail) {
  return {kDialHintTitles[static_cast<std::size_t>(dial)], detail};
}

// Goes from the dial to its parameter row and takes the name from the parameter table, so the pill
// hints follow a renamed parameter without a change here.
const char* depthTargetName(int dial) {
  return formant::kParams[static_cast<std::size_t>(kDialRows[static_cast<std::size_t>(dial)])].name;
}

}  // namespace

// The first case that applies wins. States of the whole editor come first (open menus, a tile
// drag, resizing, a press), then the control under the pointer. An empty Hint means there is
// nothing to say.
Hint Editor::hintFor() const {
  if (!hintsShown() || presetMenuOpen_ || headerMenuOpen_ || panelOpen_ || dialMenuRow_ >= 0) {
    return {};
  }
  // Source 0 is the LFO tile and 1 the envelope tile. This stands before the pointer lookup so
  // that the drop text stays while the tile passes over other controls.
  if (tileDragSource_ == 0 || tileDragSource_ == 1) {
    return {tileDragSource_ == 0 ? "LFO" : "Envelope", "Drop on a control"};
  }
  if (gripHovered_ || resizing_) return {"Size", "Double-click: 100%"};
  // During a press the stored hint is kept, wherever the pointer has moved since.
  if (pressed_) return pressHint_;
  // A negative x stands for no pointer over the editor.
  if (pointer_.x < 0) return {};
  const Control* control = context_.controlAt(pointer_.x, pointer_.y);
  if (control == nullptr) return {};

  const EditorCardControls& c = cardControls_;
  const EditorHeaderControls& h = headerControls_;
  const EditorPresetControls& p = presetControls_;
  // One control covers all three peaks, so the pointer decides which is meant. Handle 1 becomes
  // dial 6, "Peak 2: mid formant"; away from the handles there is no hint.
  if (control == &c.formantPeaks) {
    const int peak = peakHandleAt(pointer_);
    return peak >= 0 ? dialHint(5 + peak, kPeakHintDetail) : Hint{};
  }
  // A ring control also needs the pointer to find its dial, and gives no hint where ringDialAt
  // finds none. Dial 4, the vowel, has its own detail because it takes a press on a letter.
  if (isRingDialControl(control)) {
    const int dial = ringDialAt(pointer_);
    if (dial < 0) return {};
    return dialHint(dial, dial == 4 ? kVowelHintDetail : kDialHintDetail);
  }
  if (const int dial = hintIndexIn(c.dials, control); dial >= 0) {
    return dialHint(dial, kDialHintDetail);
  }
  // The position in the pill list is the dial number too, which is why it can go straight to
  // depthTargetName.
  if (const int dial = hintIndexIn(c.lfoDepthPills, control); dial >= 0) {
    return {std::string("LFO depth on ") + depthTargetName(dial), "Click: remove"};
  }
  if (const int dial = hintIndexIn(c.envDepthPills, control); dial >= 0) {
    return {std::string("Envelope depth on ") + depthTargetName(dial), "Click: remove"};
  }
  if (control == &c.mix) return {"Mix: dry/wet", kDialHintDetail};
  if (control == &c.outputLevel) return {"Output Level", kDialHintDetail};
  if (control == &c.vowelGlide) return {"Glide: each step's vowel slides in", kDialHintDetail};
  if (control == &c.vowelSteps) {
    return {"Vowel steps: a vowel per 1/16", "Drag up or down; click to clear"};
  }
  if (control == &c.vowelStepOctaves) {
    // Being over the control is not enough: the pointer must be on an octave mark.
    if (octaveMarkAt(pointer_) < 0) return {};
    return {"Octave: the step's formants up or down", kOctaveHintDetail};
  }
  if (control == &c.gainReduction) return {"Gain reduction", ""};
  if (control == &c.lfoRate) return {"LFO rate: cycles per beat", kKnobHintDetail};
  if (control == &c.envRelease) return {"Release: envelope fall time", kDialHintDetail};
  if (control == &c.lfoTile) return {"LFO: saw on the beat", "Drag onto a control"};
  if (control == &c.envTile) return {"Envelope: follows the input", "Drag onto a control"};
  if (control == &c.slowerLfo) return {"Slower LFO", ""};
  if (control == &c.fasterLfo) return {"Faster LFO", ""};
  if (control == &p.previousPreset) return {"Previous preset", ""};
  if (control == &p.nextPreset) return {"Next preset", ""};
  if (const int mode = hintIndexIn(c.filterModes, control); mode >= 0) {
    static constexpr std::array<const char*, 3> kModes{"LP: lowpass", "HP: highpass",
                                                       "BP: bandpass"};
    // The bound keeps a fourth mode button from reading past the three names; it would get an
    // empty title.
    return {mode < 3 ? kModes[static_cast<std::size_t>(mode)] : "", ""};
  }
  if (hintIndexIn(c.ratePills, control) >= 0) return {"Rate: slice grid", ""};
  if (const int mode = hintIndexIn(c.pitchModes, control); mode >= 0) {
    return {mode == 0 ? "Tape: pitch changes speed" : "Stretch: pitch keeps length", ""};
  }
  // The title stays and the detail tells whether the button can do anything, from the flag that
  // syncPresetState caches.
  if (control == &h.undo) return {"Undo", canUndo_ ? "Ctrl-Z" : "Nothing to undo"};
  if (control == &h.redo) return {"Redo", canRedo_ ? "Ctrl-Y" : "Nothing to redo"};
  if (control == &h.randomize) return {"Randomize", "Undo to go back"};
  if (control == &c.randomizeRepeat) return {"Randomize Repeat", "Undo to go back"};
  if (control == &h.chooseTheme) {
    static constexpr std::array<const char*, 3> kOversampling{"Off", "2x", "4x"};
    // The index picks from three names without a check, so oversamplingIndex must give 0 to 2. The
    // current setting is shown in the detail, as in "Oversampling 2x".
    const int index = formant::oversamplingIndex(values_[kHintRowOversampling]);
    return {"Settings",
            std::string("Oversampling ") + kOversampling[static_cast<std::size_t>(index)]};
  }
  if (control == &c.repeatTriplet) return {"Triplet", ""};
  if (control == &c.repeatReverse) return {"Reverse", ""};
  if (control == &c.repeatSections) return {"Section on/off", ""};
  if (control == &c.repeat) return {"Repeat on/off", ""};
  if (control == &c.filterBypass) return {"Filter on/off", ""};
  if (control == &c.filterBite) return {"Bite: Drive overdrives", ""};
  if (control == &c.sub) return {"Sub: lows pass untouched", ""};
  if (control == &c.formantBypass) return {"Formant on/off", ""};
  if (control == &c.vowelStepsBypass) return {"Sequencer on/off", ""};
  if (control == &c.limiter) return {"Limiter on/off", ""};
  if (control == &c.bypass) return {"Bypass", ""};
  if (control == &p.choosePreset) return {"Presets", ""};
  if (control == &panelControls_.promptToPreset) return {"Prompt to preset", ""};
  if (control == &p.loadPreset) return {"Load preset file", ""};
  if (control == &p.savePreset) {
    // Uses the cached form of the flag that onSavePreset asks the controller for, so the hint
    // tells beforehand whether a press saves over the file or opens the dialog.
    return {presetFileIsCurrent_ ? "Save over " + currentUserPreset_ : "Save preset file", ""};
  }
  // A control without a case above shows no hint.
  return {};
}

}  // namespace editor
