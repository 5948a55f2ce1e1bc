#include "engine/VowelFormants.h"

#include <algorithm>
#include <cmath>

#include "engine/ValueTables.h"

namespace formant {
namespace {

// x limited to 0..1, NaN giving 0.
double unitRange(double x) { return x > 0.0 ? std::min(x, 1.0) : 0.0; }

}  // namespace

double vowelFormantHz(int formantIndex, double vowelPosition) {
    const auto i = static_cast<std::size_t>(std::clamp(formantIndex, 0, 2));
    const double p = 4.0 * unitRange(vowelPosition);
    const auto s = static_cast<std::size_t>(std::min(3.0, std::floor(p)));
    const double f = p - static_cast<double>(s);
    const double a = kVowelFormants[0][i];
    return std::exp(f * std::log(kVowelFormants[s + 1][i] / a) + (1.0 - f) * std::log(kVowelFormants[s][i] / a));
}

double vowelGlideHz(int formantIndex, double from, double to, double fraction) {
    const double target = vowelFormantHz(formantIndex, to);
    if (!(fraction < 1.0)) return target;
    const double start = vowelFormantHz(formantIndex, from);
    return std::exp(fraction * std::log(target) + (1.0 - fraction) * std::log(start));
}

double formantShiftRatio(double shift) { return std::exp2((24.0 * unitRange(shift) - 12.0) / 12.0); }

}  // namespace formant
