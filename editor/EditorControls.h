// The editor's controls of the cards: Bypass, the dials, their depth pills, the modulation tiles,
// the switches, pills and knobs of the Filter, Formant, Repeat, Output, Modulation and Sequencer
// cards. Made once with the editor, which gives them their actions; they live as long as the
// editor and never move (the UI context keeps pointers to the placed ones). Main thread only.
#pragma once

#include <vector>

#include "dorv/ui/Control.h"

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
  std::vector<Control> ratePills;    // "1/16" .. "1/1"
  std::vector<Control> filterModes;  // "LP", "HP", "BP"
  Control randomizeRepeat{Control::kButton, "Randomize Repeat"};
  Control formantPeaks{Control::kButton, "Formant peaks"};
  Control lfoTile{Control::kButton, "LFO"};
  Control envTile{Control::kButton, "Env"};
  // Per dial 0..16, labelled with its depth row's name.
  std::vector<Control> lfoDepthPills, envDepthPills;
};

// The header's controls that open, switch and undo: the name button and its menu (theme rows,
// "Show hints", "About plimb", "Camera"), Undo, Redo and Randomize. Made like the cards'.
struct EditorHeaderControls {
  using Control = dorv::ui::Control;

  Control chooseTheme{Control::kButton, "Choose theme"};
  Control closeThemeMenu{Control::kButton, "Close theme menu"};
  std::vector<Control> themeRows;  // by built-in theme index
  Control about{Control::kButton, "About plimb"};
  Control showHints{Control::kButton, "Show hints"};
  Control camera{Control::kButton, "Camera"};
  Control undo{Control::kButton, "Undo"};
  Control redo{Control::kButton, "Redo"};
  Control randomize{Control::kButton, "Randomize"};
};

}  // namespace editor
