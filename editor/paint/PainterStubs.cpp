// Placeholders of the painters the paint root calls, one group per area: each draws nothing until
// its area's own file defines it, and its group goes then.
#include <string_view>

#include "dorv/ui/Canvas.h"
#include "editor/Editor.h"

namespace editor {

using dorv::ui::Canvas;
using dorv::ui::Color;
using dorv::ui::Control;
using dorv::ui::Point;

// dials and the Filter, Modulation and Formant cards
void Editor::paintFilterControls(Canvas&) {}
void Editor::paintModulationCard(Canvas&) {}
void Editor::paintKnob(Canvas&, int) {}
void Editor::paintKnobBody(Canvas&, int, Point, bool, float, const Color&, bool) {}
void Editor::paintSliderDial(Canvas&, int) {}
void Editor::paintDialLabel(Canvas&, Point, bool, std::string_view, std::string_view,
                            const Color&, bool) {}
void Editor::paintDepthPill(Canvas&, Point, const Control&, int, const Color&, bool, float) {}
void Editor::paintCardSwitch(Canvas&, int) {}
void Editor::paintPeakMarker(Canvas&) {}
void Editor::paintFormantCentre(Canvas&) {}
void Editor::paintFormantCard(Canvas&) {}
void Editor::paintFormantGrille(Canvas&) {}
void Editor::paintFormantVeil(Canvas&) {}

// Repeat, Output, sequencer, undo/redo
void Editor::paintRepeatCard(Canvas&) {}
void Editor::paintOutputCard(Canvas&) {}
void Editor::paintVowelSteps(Canvas&) {}
void Editor::paintStepOctaves(Canvas&) {}
void Editor::paintGlideSlider(Canvas&) {}
void Editor::paintSequencerSwitch(Canvas&) {}
void Editor::paintUndoRedo(Canvas&) {}

}  // namespace editor
