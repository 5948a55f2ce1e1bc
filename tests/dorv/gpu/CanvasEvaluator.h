// A small CPU evaluator of the canvas shader's formulas for test pixels: boxes, shadows,
// segments, arcs and triangles with every paint, under their clip and opacity, composited in
// drawing order (premultiplied, over transparent black). Untransformed canvases only: one local
// unit is one pixel.
#pragma once

#include <array>

#include "dorv/ui/canvas/Canvas.h"

namespace dorv::test {

using Linear = std::array<float, 4>;  // premultiplied linear rgba

// The colour at canvas point (x, y) (a pixel centre is x + 0.5).
Linear evaluateCanvas(const ui::Canvas& canvas, float x, float y);
// The bytes each target holds: the sRGB target stores the encoded premultiplied value, the
// encoded target the encoded straight colour times alpha.
std::array<int, 4> srgbTargetBytes(const Linear& c);
std::array<int, 4> encodedTargetBytes(const Linear& c);

}  // namespace dorv::test
