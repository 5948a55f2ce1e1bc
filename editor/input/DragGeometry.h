// Where the control-specific drags find things: positions round the ring of vowels, the vowel
// sequencer's step columns and octave marks, the step patterns' bit fields, and the bar's step
// count. Free functions of the current theme's derived layout: main thread only. Every result is
// finite for finite input; indices come back clamped.
#pragma once

#include <cstdint>

#include "dorv/ui/canvas/Rect.h"

namespace editor {

// Steps of a sixteenth note in a bar of beatsPerBar beats: ceil(4 b - 1e-6), at least 1 and at
// most 1,048,576 (a NaN counts as 4 beats).
int barStepCount(double beatsPerBar);

// A step pattern stored in a double as a whole number, as its bits: a value that is not a number
// or below 0 reads 0, one beyond 64 bits reads all ones.
std::uint64_t patternWord(double value);

// The ring of vowels: position p (A 0 .. U 1) sits at 300 - 240 p degrees clockwise from straight
// up, with the gap at the top.
// A point's position round the ring, clamped to 0..1.
double ringPositionAt(dorv::ui::Point point);
// The thumb at position p, on the thumb's circle.
dorv::ui::Point vowelThumbPoint(double position);
// Vowel mark i (0 A .. 4 U) on the ring's middle circle.
dorv::ui::Point vowelMarkPoint(int vowel);

// Step i's column in the steps lane of a bar of beatsPerBar beats (3 px in from the lane's top
// and bottom), and its octave mark in the octave lane: a square of side up to 16 px, empty when
// the lane has no height or the step is too narrow for it.
dorv::ui::Rect stepRect(int step, double beatsPerBar);
dorv::ui::Rect octaveMarkRect(int step, double beatsPerBar);
// The step under x in the steps lane: 0..barStepCount - 1.
int stepAtX(float x, double beatsPerBar);

// Vowel Steps: the 3-bit code of step i (slot i mod 16), and the pattern with it replaced.
int vowelCodeOf(std::uint64_t steps, int step);
std::uint64_t setVowelCode(std::uint64_t steps, int step, int code);
// Vowel Step Octaves: step i's octave (+1 for code 1, -1 for code 2, else 0), and the word with
// that step's octave set (-1, 0 or +1; anything else counts as 0).
int octaveOf(std::uint64_t octaves, int step);
std::uint64_t setOctaveCode(std::uint64_t octaves, int step, int octave);

}  // namespace editor
