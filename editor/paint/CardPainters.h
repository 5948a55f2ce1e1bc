// The cards' small pictures that stand on their arguments and the theme alone: the Filter Bite
// icon, the ring of vowel bars round the mouth's screen and a face outline on that screen. Main
// thread only, like the theme.
#pragma once

#include <span>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/canvas/Color.h"
#include "dorv/ui/canvas/Rect.h"
#include "editor/paint/Recipes.h"
#include "plugin/core/CameraStatus.h"

namespace editor {

// The point at a distance from a centre at an angle in degrees clockwise from straight up.
dorv::ui::Point cardPointAt(dorv::ui::Point centre, float radius, float degrees);

// Two jaws, the upper with four teeth hanging down, the lower with three rising; scale 1 is 13 px
// wide.
void paintBiteIcon(dorv::ui::Canvas& canvas, dorv::ui::Point centre, float scale,
                   const dorv::ui::Color& colour);
// 61 bars round the ring's centre from 60 to 300 degrees, lit round the vowel position's angle.
void paintVowelBars(dorv::ui::Canvas& canvas, float vowel);
// Points in shares of the mouth's screen joined into a closed line; nothing under 3 points.
void paintFaceOutline(dorv::ui::Canvas& canvas, std::span<const plugin::CameraFrame::Point> points,
                      const dorv::ui::Color& colour);

// A vowel position's angle round the ring (A 300, E 240, I 180, O 120, U 60 degrees); a position
// outside 0..1 counts as the nearer end, NaN as 0.
float vowelRingAngle(float vowel);

}  // namespace editor
