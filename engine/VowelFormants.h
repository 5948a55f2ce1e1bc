// Vowel geometry of the formant peaks: each Formant knob is scaled by the chosen vowel's
// formant relative to vowel A, moving geometrically between neighbouring vowels, and by
// Formant Shift. Pure functions; the editor draws with them too.
#pragma once

namespace formant {

// Ratio of formant i (0..2) of the vowel at position 0..1 (A, E, I, O, U at quarter steps) to
// formant i of vowel A. Positions outside 0..1 are limited; NaN counts as A.
double vowelFormantHz(int formantIndex, double vowelPosition);

// The ratio during a glide from vowel position `from` (fraction 0) to `to` (fraction 1 and
// above), geometric in between.
double vowelGlideHz(int formantIndex, double from, double to, double fraction);

// Formant Shift (0..1 for -12..+12 semitones) as a frequency ratio 0.5..2.
double formantShiftRatio(double shift);

}  // namespace formant
