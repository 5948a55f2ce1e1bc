// The filter and formant coefficients computed from modulated control values. The engine
// ramps between them; the editor draws the response curve from the same numbers.
// Pure function, no allocation.
#pragma once

#include <array>
#include <cstddef>

#include "engine/ModTargets.h"

namespace formant {

// The coefficient record, in this order.
enum ResponseIndex : std::size_t {
    kCutoffG,        // tan(pi fc / sample rate)
    kDamping,        // k = 5 - 4 x Resonance
    kDrive,          // Drive, 0..1
    kFormantG1,      // tan(pi F_i / sample rate), i = 1..3
    kFormantG2,
    kFormantG3,
    kFormantDamping, // 1 / Q, Q from 1 to 30
    kFormantGain,    // linear, -12..+12 dB
    kResponseSize
};
using ResponseCoefficients = std::array<float, kResponseSize>;

// Where a vowel glide stands: from the previous step's vowel (fraction 0) to the current one
// (fraction 1), with the octaves of both steps. {0, 1, 0, 0} when no glide runs.
struct VowelGlide {
    double previousVowel = 0.0;
    double fraction = 1.0;
    double previousOctave = 0.0;
    double currentOctave = 0.0;
};

// Fills the groups asked for (filter: g, k, drive; formants: the three g and the damping;
// gain: the formant gain) from the 17 modulated values, each 0..1, in kModTargetIds order.
// Frequencies stay at or below 0.45 x the sample rate.
void filterResponse(const std::array<float, kModTargetCount>& values, double sampleRate, ResponseCoefficients& out,
                    bool filter, bool formants, bool gain, const VowelGlide& glide);

}  // namespace formant
