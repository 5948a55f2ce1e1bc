// The 18 dials: their parameter rows, names, knob places and arc sliders, and where each sits on
// the canvas (centre, thumb, hover-label lines, hit rectangle, depth pills). Dial i is
// 0 Cutoff, 1 Res, 2 Drive (Filter's knobs); 3 Mix, 4 Vowel (the ring), 5..7 Peak 1..3 (nodes on
// the display), 8 Q, 9 Gain, 10 Shift (Formant's arc sliders); 11..16 Pitch, Size, Repeats, Decay,
// Chance, Mix (Repeat's sliders); 17 Ceiling (Output's knob). Dials 0..16 have a modulation target
// with an LFO and an envelope depth. Positions are free functions of the current theme's derived
// layout: main thread only. A dial outside 0..17 has no rows and an empty rectangle.
#pragma once

#include <array>

#include "dorv/ui/canvas/Rect.h"

namespace editor {

inline constexpr int kDialCount = 18;
// The dials with a modulation target: 0..16.
inline constexpr int kModulatedDialCount = 17;

// Each dial's parameter row.
inline constexpr std::array<int, kDialCount> kDialRows{0, 1,  2,  3,  27, 4,  5,  6,  7,
                                                       8, 44, 12, 11, 52, 49, 51, 13, 15};
inline constexpr std::array<const char*, kDialCount> kDialNames{
    "Cutoff", "Res",   "Drive", "Mix",  "Vowel",   "Peak 1", "Peak 2", "Peak 3", "Q",
    "Gain",   "Shift", "Pitch", "Size", "Repeats", "Decay",  "Chance", "Mix",    "Ceiling"};

// A knob: its dial, its centre as an offset from its card's top-left corner, and its size.
struct KnobPlace {
  int dial;
  float x, y;
  bool large;
};
// Cutoff, Res and Drive in the Filter card; Ceiling in the Output card.
inline constexpr std::array<KnobPlace, 4> kKnobPlaces{
    {{0, 75, 112, true}, {1, 49, 205, false}, {2, 101, 205, false}, {17, 101, 205, false}}};

// An arc slider round Formant's ring: its value runs from the start angle over the sweep
// (degrees clockwise from straight up); a centred one rests in the middle.
struct ArcSlider {
  int dial;
  float start, sweep;
  bool centred;
};
// In the order the ring's hit test tries them: Shift, Mix, Q, Gain.
inline constexpr std::array<ArcSlider, 4> kArcSliders{
    {{10, -40, 80, true}, {3, 234, 72, false}, {8, 126, -72, false}, {9, 208, -56, true}}};

// The knob place or arc slider of a dial; null for the dials that are neither.
const KnobPlace* knobPlace(int dial);
const ArcSlider* arcSlider(int dial);

// The row of the LFO and of the envelope depth of the dial's modulation target (the target of
// the dial's own row); -1 for dial 17 and dials outside 0..16.
int lfoDepthRow(int dial);
int envDepthRow(int dial);

// The dial's centre: a knob's place in its card, the ring's centre for Vowel, a peak's default
// frequency on the display, the middle of a slider's travel.
dorv::ui::Point dialCentre(int dial);
// Where the thumb of a dial sits at position x (0..1, clamped): on the ring for Vowel, on the arc
// or the slider line for sliders; the centre for the others.
dorv::ui::Point thumbPosition(int dial, float x);
// Where line 0 or 1 of the dial's hover label sits: the LFO and the envelope depth pills' centres.
dorv::ui::Point labelAnchor(int dial, int line);

// The hit rectangle of an arc slider (the band of its arc, with slack before its start and past
// its end) or of one of Repeat's sliders; (0, 0, 0, 0) for the other dials.
dorv::ui::Rect dialRect(int dial);
// The hit rectangle of a knob (0, 1, 2, 17): its track, its cap and its label below; and of the
// Output card's Mix knob, which is no dial.
dorv::ui::Rect knobRect(int dial);
dorv::ui::Rect mixKnobRect();
// The hit rectangle of a depth pill (line 0 LFO, 1 envelope) of dials 0..16 but the peaks (5..7,
// whose depths have no pills on the canvas): 10 px round its anchor; a knob's pills reach down to
// just above its label.
dorv::ui::Rect depthPillRect(int dial, int line);

// The ring's hit test: the angle of a point round the ring's centre (0..360 degrees clockwise
// from straight up); a point's position along an arc slider (0 at its start, 1 at its end,
// beyond them outside); the dial under a point: 4 on the ring of vowels, an arc slider within
// 12 px of its track (with a little slack past its ends), else -1.
float ringAngle(dorv::ui::Point point);
double arcPosition(const ArcSlider& arc, dorv::ui::Point point);
int ringDialAt(dorv::ui::Point point);

}  // namespace editor
