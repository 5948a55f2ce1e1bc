// The editor's controls: the cards' (Bypass, the dials, their depth pills, the modulation tiles,
// the switches, pills and knobs of the Filter, Formant, Repeat, Output, Modulation and Sequencer
// cards), the header's, the preset bar's and menu's, and the panels'. Made once with the editor,
// which gives them their actions; they live as long as the editor and never move (the UI context
// keeps pointers to the placed ones), but for the user preset rows, which are made anew whenever
// the user presets are read. Main thread only.
#pragma once

#include <vector>

#include "dorv/ui/controls/Control.h"

namespace editor {

struct EditorCardControls {
  using Control = dorv::ui::Control;

  Control bypass{Control::kButton, "Bypass"};
  // Dials 0..17: knobs 0, 1, 2 and 17 are vertical-drag values, the others buttons.
  std::vector<Control> dials;
  Control lfoRate{Control::kVerticalDrag, "LFO Rate"};
  Control mix{Control::kVerticalDrag, "Mix"};
  Control envRelease{Control::kVerticalDrag, "Env Release"};
  Control slowerLfo{Control::kButton, "Slower LFO"};
  Control fasterLfo{Control::kButton, "Faster LFO"};
  Control repeat{Control::kButton, "Repeat"};
  Control repeatReverse{Control::kButton, "Repeat Reverse"};
  std::vector<Control> pitchModes;  // "Tape", "Stretch"
  Control repeatSections{Control::kButton, "Repeat sections"};
  Control vowelSteps{Control::kButton, "Vowel steps"};
  Control vowelStepOctaves{Control::kButton, "Vowel step octaves"};
  Control vowelGlide{Control::kButton, "Vowel Glide"};
  Control repeatTriplet{Control::kButton, "Repeat Triplet"};
  Control filterBypass{Control::kButton, "Filter Bypass"};
  Control filterBite{Control::kButton, "Filter Bite"};
  Control sub{Control::kButton, "Sub"};
  Control vowelStepsBypass{Control::kButton, "Vowel Steps Bypass"};
  Control formantBypass{Control::kButton, "Formant Bypass"};
  Control gainReduction{Control::kButton, "Gain reduction"};
  Control outputLevel{Control::kButton, "Output Level"};
  Control limiter{Control::kButton, "Limiter"};
  std::vector<Control> ratePills;     // "1/16" .. "1/1"
  std::vector<Control> filterModes;   // "LP", "HP", "BP"
  std::vector<Control> oversampling;  // "Off", "2x", "4x": placed in the header menu
  Control randomizeRepeat{Control::kButton, "Randomize Repeat"};
  Control formantPeaks{Control::kButton, "Formant peaks"};
  Control lfoTile{Control::kButton, "LFO"};
  Control envTile{Control::kButton, "Env"};
  // Per dial 0..16, labelled with its depth row's name.
  std::vector<Control> lfoDepthPills, envDepthPills;
};

// The header's controls that open, switch and undo: the name button and its menu (theme rows,
// "Show hints", "About plimb", "Update available", "Camera"), Undo, Redo and Randomize. Made like
// the cards'.
struct EditorHeaderControls {
  using Control = dorv::ui::Control;

  Control chooseTheme{Control::kButton, "Choose theme"};
  Control closeThemeMenu{Control::kButton, "Close theme menu"};
  std::vector<Control> themeRows;  // by built-in theme index
  Control about{Control::kButton, "About plimb"};
  Control showHints{Control::kButton, "Show hints"};
  Control updateAvailable{Control::kButton, "Update available"};
  Control camera{Control::kButton, "Camera"};
  Control undo{Control::kButton, "Undo"};
  Control redo{Control::kButton, "Redo"};
  Control randomize{Control::kButton, "Randomize"};
};

// The preset bar and the preset menu: the menu's 34 factory rows, the user preset rows with their
// rename and delete buttons (one of each per user preset, made anew whenever the user presets are
// read), the delete confirmation, and the bar's arrows and file buttons.
struct EditorPresetControls {
  using Control = dorv::ui::Control;

  Control choosePreset{Control::kButton, "Choose preset"};
  Control closePresetMenu{Control::kButton, "Close preset menu"};
  std::vector<Control> factoryRows;  // labelled with the factory presets' names
  Control previousPreset{Control::kButton, "Previous preset"};
  Control nextPreset{Control::kButton, "Next preset"};
  Control loadPreset{Control::kButton, "Load preset"};
  Control savePreset{Control::kButton, "Save preset"};
  Control confirmDelete{Control::kButton, "Delete"};
  Control cancelDelete{Control::kButton, "Cancel"};
  Control saveAs{Control::kButton, "Save As"};
  Control importPreset{Control::kButton, "Import"};
  Control exportPreset{Control::kButton, "Export"};
  // Per user preset, in the order of the names.
  std::vector<Control> userRows, renameButtons, deleteButtons;
};

// The panels and the dial menu's catcher: the ask button, the ask panel's buttons and example
// chips, its backdrop, the two panel Close controls (the catcher outside a panel and the panel's
// close cross), the dial menu's "Close menu", and the single text field.
struct EditorPanelControls {
  using Control = dorv::ui::Control;

  Control promptToPreset{Control::kButton, "Prompt to preset"};
  Control generate{Control::kButton, "Generate"};
  Control apiKey{Control::kButton, "API key"};
  Control clear{Control::kButton, "Clear"};
  Control getKey{Control::kButton, "Get a key"};  // "Forget key" while a key is stored
  std::vector<Control> examples;                  // four chips, labelled with their examples
  Control closeMenu{Control::kButton, "Close menu"};
  Control closePanel{Control::kButton, "Close"};
  Control closeCross{Control::kButton, "Close"};
  Control askBackdrop{Control::kButton, ""};  // takes the clicks that land on the ask panel
  Control textField{Control::kTextField, "Field"};
};

}  // namespace editor
