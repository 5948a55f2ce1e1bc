// The display's dot-matrix face: the grid of dots fitted to a rectangle, the eye dots of its
// three expressions, the spectrum columns either side of the face (or across it when there is
// no room), the sparkles, and the colour ramp of the spectrum lists. The geometry is cached for
// the last rectangle; main thread only, like the theme.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "dorv/ui/canvas/Color.h"
#include "dorv/ui/canvas/Rect.h"
#include "editor/theme/Theme.h"

namespace editor {

struct LedSparkle {
  dorv::ui::Point centre;
  bool big = false;
  double period = 0;  // seconds
  double phase = 0;   // 0..1
  bool pink = false;
};

// The face's eye factors: open, half closed, closed (the eyes squashed vertically).
inline constexpr std::array<float, 3> kLedExpressions = {1.0f, 2.6f, 7.0f};
inline constexpr int kLedColumnGroups = 32;

struct LedFaceGeometry {
  dorv::ui::Rect rect;
  float cell = 0;
  float dotRadius = 0;
  // Grid columns and rows as face indices: column e is at x + w / 2 + (e + 0.5) cell, row f
  // (counting upwards) at y + h / 2 - (f + 1.0465122) cell. Empty grid: last below first.
  int firstColumn = 0, lastColumn = -1, firstRow = 0, lastRow = -1;
  std::vector<dorv::ui::Point> dots;                 // every grid point
  std::array<std::vector<dorv::ui::Point>, 3> eyes;  // by kLedExpressions
  std::vector<float> rowY;                           // from the bottom row upwards
  int centreRow = 0;                                 // index into rowY
  int halfRows = 0;
  bool wide = false;                        // room for 16 spectrum columns either side of the face
  std::vector<std::vector<float>> columns;  // 32 groups of x positions
  std::vector<LedSparkle> sparkles;         // left side's, then the right side's

  float columnX(int column) const {
    return rect.x + rect.width / 2 + (float(column) + 0.5f) * cell;
  }
  int rowCount() const { return lastRow - firstRow + 1; }
};

// The geometry for the rectangle, rebuilt when it differs from the cached one in any
// coordinate. A rectangle too small for one dot (or not finite) gives an empty geometry. The
// reference stays valid until the next call with another rectangle.
const LedFaceGeometry& ledFaceGeometry(const dorv::ui::Rect& rect);

// Appends `groups` column groups cut from grid columns first..last: equal groups centred in the
// range, each keeping all but its last column when more than two wide.
void splitLedColumns(LedFaceGeometry& geometry, int first, int last, int groups);

// The lit height of each of the 32 columns for 32 band levels in dB (-78 dB and below, or not
// finite: 0; 0 dB and above: half rows + 1).
std::array<int, kLedColumnGroups> ledColumns(const LedFaceGeometry& geometry,
                                             std::span<const float, kLedColumnGroups> levelsDb);

// The colour of a nine-colour spectrum list at t (clamped to 0..1): hue the short way round
// between neighbours, saturation and lightness linearly, lightness raised by a positive boost
// (at most 100).
dorv::ui::Color spectrumRampColour(const ThemeList& list, float t, float boost, float alpha);

struct ApproachStep {
  bool changed = false;  // the value moved
  bool moving = false;   // it is still short of its target
};
// Moves value towards target by 1 - exp(-dt / timeConstant), snapping within 0.01. A dt below 0
// or not finite moves nothing.
ApproachStep approachValue(float& value, float target, float timeConstant, double dt);

// The length of the face's blink cycle, timed by the steady clock.
constexpr double kLedBlinkCycleSeconds = 11.0;
// The face's eye factor at this point of its blink cycle (0..1).
float ledExpressionAt(double cycle);

}  // namespace editor
