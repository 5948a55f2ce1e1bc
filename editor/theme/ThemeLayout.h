// The layout derived from the theme's numbers: the rectangles and points on the 706 x 830 editor
// canvas that the control layout, the hit tests and the painters place things by, and the check
// that the numbers still fit the canvas. Process-wide, main thread only; written only by
// computeThemeLayout, which readTheme runs after every read.
#pragma once

#include <string>
#include <vector>

#include "dorv/ui/canvas/Rect.h"

namespace editor {

inline constexpr float kCanvasWidth = 706.0f;
inline constexpr float kCanvasHeight = 830.0f;

struct KnobRadii {
  float largeDisc = 0, largeTrack = 0, smallDisc = 0, smallTrack = 0;
};

// The picture of the 3D mouth: its centre and the rectangle round it.
struct MouthPicture {
  dorv::ui::Point centre;
  dorv::ui::Rect rect;
};

// Repeat's six sliders side by side: the first one's x, each one's width, the gap between them,
// the sliders' y and their names' y.
struct RepeatSliders {
  float x = 0, width = 0, gap = 0, y = 0, nameY = 0;
  bool shown = false;
};

// The Output card's meters: x1, x2 the input's left and right, x3, x4 the output's, x5 gain
// reduction; each width wide.
struct MeterLayout {
  float top = 0, labelY = 0, scaleTop = 0, levelTop = 0, levelHeight = 0, width = 0;
  float x1 = 0, x2 = 0, x3 = 0, x4 = 0, x5 = 0, scaleX = 0;
  dorv::ui::Point point;
};

extern KnobRadii kKnobRadii;
extern dorv::ui::Rect kBezel, kBezelWell, kDisplay;
extern float kCurveTop, kCurveBottom;
extern dorv::ui::Rect kFilterCard, kFormantCard, kOutputCard, kStepsCard, kRepeatCard, kModCard;
extern dorv::ui::Rect kLfoTile, kEnvTile, kStepsLane, kOctaveLane;
extern dorv::ui::Point kRingCenter;
extern float kRingMidRadius, kArcLabelRadius, kVowelThumbPath;
extern dorv::ui::Rect kVowelBox, kRingBox;
extern MouthPicture kMouthPicture;
extern dorv::ui::Rect kRepeatStrip;
extern RepeatSliders kRepeatSliders;
extern MeterLayout kMeters;

// Derives every value above from the theme's numbers, then appends to messages what does not fit
// the canvas. Only kNameHeight is corrected (into 8..40 px); everything else stays as derived.
void computeThemeLayout(std::vector<std::string>& messages);

}  // namespace editor
