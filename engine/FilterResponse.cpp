/*
 * Fills up to three independent groups of coefficients from the modulated values. A group whose
 * flag is off is not touched, so its entries in out keep what they held before. The formant group
 * combines knob, vowel and octave shift into one frequency per formant before converting it.
 */
#include "engine/FilterResponse.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/VowelFormants.h"

namespace formant {
namespace {

// Indices into the modulated values (kModTargetIds order).
enum : std::size_t { kCutoff, kResonance, kDriveValue, kFormantMix, kFormant1, kFormant2, kFormant3, kQ, kGain,
                     kVowel, kShift };

// Each formant knob's range in hertz.
constexpr double kFormantLow[3] = {80.0, 400.0, 1000.0};
constexpr double kFormantHigh[3] = {1200.0, 3500.0, 4500.0};

constexpr double kMaxShare = 0.45;  // highest frequency as a share of the sample rate

// The tangent has its pole at half the sample rate; at kMaxShare it is still only about 6.3.
double warp(double hz, double sampleRate) { return std::tan(std::numbers::pi * hz / sampleRate); }

}  // namespace

void filterResponse(const std::array<float, kModTargetCount>& v, double sampleRate, ResponseCoefficients& out,
                    bool filter, bool formants, bool gain, const VowelGlide& glide) {
    const double top = kMaxShare * sampleRate;
    if (filter) {
        // 20 Hz .. 20 kHz over the Cutoff's range.
        const double fc = std::clamp(20.0 * std::pow(1000.0, double{v[kCutoff]}), 20.0, top);
        out[kCutoffG] = static_cast<float>(warp(fc, sampleRate));
        out[kDamping] = 5.0f - 4.0f * v[kResonance];
        out[kDrive] = v[kDriveValue];
    }
    if (formants) {
        const bool gliding = glide.fraction < 1.0;
        const double octave = gliding ? (1.0 - glide.fraction) * glide.previousOctave + glide.fraction * glide.currentOctave
                                      : glide.currentOctave;
        // 2^0 is 1 exactly: no call for the usual octave.
        const double factor = (octave == 0.0 ? 1.0 : std::exp2(octave)) * formantShiftRatio(v[kShift]);
        for (int i = 0; i < 3; ++i) {
            const double ratio = vowelGlideHz(i, glide.previousVowel, v[kVowel], glide.fraction);
            const double knob = kFormantLow[i] + v[kFormant1 + static_cast<std::size_t>(i)] * (kFormantHigh[i] - kFormantLow[i]);
            // The range clamp comes before the shift, so a shift can carry a formant outside its
            // knob's range, up to top. The first knob at 0.5 is 640 Hz; ratio 2 gives 1280, held
            // at 1200, and factor 2 makes 2400.
            const double hz = std::min(std::clamp(knob * ratio, kFormantLow[i], kFormantHigh[i]) * factor, top);
            out[kFormantG1 + static_cast<std::size_t>(i)] = static_cast<float>(warp(hz, sampleRate));
        }
        out[kFormantDamping] = 1.0f / (1.0f + 29.0f * v[kQ]);
    }
    // Knob 0.5 is 0 dB, a gain of 1.
    if (gain) out[kFormantGain] = static_cast<float>(std::pow(10.0, (24.0 * v[kGain] - 12.0) / 20.0));
}

}  // namespace formant
