#include "engine/LfoShape.h"

#include <algorithm>
#include <cmath>

namespace formant {

float lfoShape(double rateCyclesPerBeat, double rampLengthSamples, double positionBeats, double beatsPerSample) {
    const double phase = rateCyclesPerBeat * positionBeats;
    const double d = phase - std::floor(phase + 0.5);  // -0.5..0.5 around the nearest cycle start
    const double w = std::min(0.25, rampLengthSamples * 0.5 * beatsPerSample * rateCyclesPerBeat);
    if (std::fabs(d) >= w) return static_cast<float>(d < 0.0 ? 2.0 * d + 1.0 : 2.0 * d - 1.0);
    return static_cast<float>((2.0 - 1.0 / w) * d);
}

}  // namespace formant
