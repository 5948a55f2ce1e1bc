// The LFO's waveform: a rising sawtooth locked to the beat, whose drop is a short straight
// ramp instead of a step. Pure function; the editor draws with it too.
#pragma once

namespace formant {

// Value in -1..1 at a beat position: -1 at each whole cycle, climbing to +1 just before the
// next; the drop takes rampLengthSamples samples (half of it each side of the cycle start,
// at most a quarter cycle each side).
float lfoShape(double rateCyclesPerBeat, double rampLengthSamples, double positionBeats, double beatsPerSample);

}  // namespace formant
