// The Repeat grid's pure decisions: which pattern bit a beat position reads, the per-step
// chance value, and the slice a step starts (length, pitch, repeats). Pure functions, callable
// from any thread; the editor draws the pattern with repeatPatternBit.
#pragma once

#include <cstdint>

namespace formant {

// Grid positions of the Repeat Pattern: 12 a beat, 48 bits (a 4/4 bar).
inline constexpr int kRepeatPatternPositionsPerBeat = 12;
inline constexpr int kRepeatPatternBits = 48;

// Longest slice in seconds; a Repeater's buffers hold it plus one sample.
inline constexpr double kRepeatMaxSliceSeconds = 0.6;

// The Repeat Pattern bit at a beat position: bit floor(12 x + 0.000001) wrapped into 0..47
// (the small bias keeps a position computed as k / 12 on bit k). Non-finite positions read
// bit 0.
bool repeatPatternBit(std::uint64_t pattern, double beatPosition);

// A grid step's fixed chance value in 0..1 (below 1): the top 24 bits of the SplitMix64 hash
// of the step index. A step starts a slice when Repeat Chance is above it.
double repeatStepChanceValue(std::int64_t step);

// Slice length in seconds from the modulated Repeat Size (0..1 of its range): 0.05 to 0.2
// beats, at least 0.05 s, at most 0.8 grid steps and at most kRepeatMaxSliceSeconds.
double repeatSliceSeconds(double tempoBpm, double gridStepBeats, float size);

// The modulated Repeat Pitch (0..1 for -24..+24 semitones, rounded to whole semitones) as a
// playback ratio.
float repeatPitchRatio(float pitch);

// The modulated Repeat Count (0..1 for 2..32) as how many times a slice plays, capture included.
int repeatCount(float count);

}  // namespace formant
