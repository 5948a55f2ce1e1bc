/*
 * Computes the LFO value from the signed distance to the nearest cycle start.
 */
#include "engine/LfoShape.h"

#include <algorithm>
#include <cmath>

#include "engine/FloatVector.h"

namespace formant {

double lfoShape(const LfoRate& lfo, double positionBeats, double beatsPerSample) {
    const double rate = lfo.cyclesPerBeat;
    const double phase = rate * positionBeats;
    const double d = phase - floorFast(phase + 0.5);  // -0.5..0.5 around the nearest cycle start
    const double w = std::min(0.25, lfo.rampLengthSamples * 0.5 * beatsPerSample * rate);
    // Both pieces meet at d = w with 2w - 1; w = 0 always returns here, before the division.
    if (std::fabs(d) >= w) return d < 0.0 ? 2.0 * d + 1.0 : 2.0 * d - 1.0;
    return (2.0 - 1.0 / w) * d;
}

}  // namespace formant
