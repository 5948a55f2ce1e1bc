// The LFO's waveform: a rising sawtooth locked to the beat, whose drop is a short straight
// ramp instead of a step. Pure function; the editor draws with it too.
#pragma once

namespace formant {

// What shapes the LFO: its rate and the length of its reset ramp.
struct LfoRate {
    double cyclesPerBeat = 1.0;
    double rampLengthSamples = 96.0;
};

// Value in -1..1 at a beat position: -1 at each whole cycle, climbing to +1 just before the
// next; the drop takes rampLengthSamples samples of beatsPerSample beats (half of it each side
// of the cycle start, at most a quarter cycle each side).
double lfoShape(const LfoRate& lfo, double positionBeats, double beatsPerSample);

}  // namespace formant
