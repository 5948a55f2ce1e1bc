// The mouth's shape for a vowel position: what the flat and LED mouths draw, what the breath starts
// from and what the 3D mouth's five vowel targets are made from.
#pragma once

namespace editor {

struct MouthShape {
  float spread;  // half-width of the opening, editor pixels
  float opening; // half-height of the opening, editor pixels
  float depth;   // thickness of the lips, editor pixels
};

// Position 0 is A, 0.25 E, 0.5 I, 0.75 O and 1 U; outside 0..1 counts as the nearer end.
MouthShape mouthShape(float position);

} // namespace editor
