// The LED face blinks on a cycle of the steady clock, which a plug-in in the same process or
// another one on the machine reads alike: tests that compare a frame drawn in real time with a
// reference (open eyes) take it in a stretch without a blink.
#pragma once

#include <chrono>
#include <cmath>

#include "editor/Editor.h"
#include "editor/display/LedFace.h"

namespace plimbtest {

// Whether the face keeps its eyes open from now for this long.
inline bool eyesOpenFor(std::chrono::milliseconds span) {
  const double now = double(editor::steadyClockNs()) * 1e-9;
  const float open = editor::ledExpressionAt(0.0);
  for (double t = 0; t <= double(span.count()) * 1e-3; t += 0.01) {
    if (editor::ledExpressionAt(std::fmod((now + t) / editor::kLedBlinkCycleSeconds, 1.0)) != open) return false;
  }
  return true;
}

}  // namespace plimbtest
