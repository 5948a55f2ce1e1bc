// The vowel-step sequencer's pattern readers: which step's vowel sounds at a step, its octave,
// and how far a glide into a step has come. Pure functions; the editor draws with them too.
//
// Vowel Steps: 16 slots of 3 bits (slot s is bits 3s..3s+2; 1..5 are A, E, I, O, U; 0, 6, 7
// empty). Vowel Step Octaves: 16 slots of 2 bits (1 one octave up, 2 one octave down).
#pragma once

#include <cstdint>

namespace formant {

// The step whose vowel sounds at `step` of a bar of `count` steps: the step itself when its
// slot holds a vowel, else the nearest one before it (around the bar, at most 32 back);
// -1 when none does.
int vowelStepAt(std::uint64_t pattern, int step, int count);

// The octave (-1, 0 or +1) of `step`; 0 when no step of the pattern holds a vowel.
int vowelStepOctave(std::uint64_t pattern, std::uint64_t octaves, int step, int count);

// Progress 0..1 of the glide into step `start` (in sixteenth notes) at `position` (also in
// sixteenths), for a bar of barBeats beats and a glide of glideBeats beats; it completes by
// the end of the bar at the latest. 1 when there is no glide.
double sliceFade(double position, int start, double barBeats, double glideBeats);

}  // namespace formant
