#include "engine/VowelFormants.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/FloatVector.h"
#include "engine/ValueTables.h"

namespace formant {
namespace {

// x limited to 0..1, NaN giving 0.
double unitRange(double x) { return x > 0.0 ? std::min(x, 1.0) : 0.0; }

using LogRatios = std::array<std::array<double, 3>, 5>;

// log(formant i of vowel v / formant i of vowel A), worked out once per process with the same
// library log that would otherwise run on every call, so the values are its own bits.
const LogRatios& vowelLogRatios() {
    static const LogRatios table = [] {
        LogRatios t{};
        for (std::size_t v = 0; v < t.size(); ++v) {
            for (std::size_t i = 0; i < 3; ++i) {
                t[v][i] = std::log(double{kVowelFormants[v][i]} / double{kVowelFormants[0][i]});
            }
        }
        return t;
    }();
    return table;
}

}  // namespace

double vowelFormantHz(int formantIndex, double vowelPosition) {
    const auto i = static_cast<std::size_t>(std::clamp(formantIndex, 0, 2));
    const double p = 4.0 * unitRange(vowelPosition);
    const auto s = static_cast<std::size_t>(std::min(3.0, floorFast(p)));
    const double f = p - static_cast<double>(s);
    const LogRatios& logRatio = vowelLogRatios();
    return std::exp(f * logRatio[s + 1][i] + (1.0 - f) * logRatio[s][i]);
}

double vowelGlideHz(int formantIndex, double from, double to, double fraction) {
    const double target = vowelFormantHz(formantIndex, to);
    if (!(fraction < 1.0)) return target;
    const double start = vowelFormantHz(formantIndex, from);
    return std::exp(fraction * std::log(target) + (1.0 - fraction) * std::log(start));
}

double formantShiftRatio(double shift) { return std::exp2((24.0 * unitRange(shift) - 12.0) / 12.0); }

}  // namespace formant
