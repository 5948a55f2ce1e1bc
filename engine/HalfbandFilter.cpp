/*
 * Designs half-band taps in double precision and extracts the odd-offset ones as floats. Even
 * offsets besides the centre are zero, so the tables leave them out. Each table is designed on its
 * first call and the same array is returned afterwards.
 */
#include "engine/HalfbandFilter.h"

#include <cmath>
#include <numbers>

namespace formant {
namespace {

// Modified Bessel function of order 0 as its power series, 63 terms.
double besselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k <= 63; ++k) {
        // term is (x/2)^k / k!, and its square is the k-th summand of the series.
        term *= (x / 2.0) / k;
        sum += term * term;
    }
    return sum;
}

// Count must match the number of odd offsets in -m..m: m = 29 gives 30, m = 15 gives 16.
template <std::size_t Count>
std::array<float, Count> oddTaps(const std::vector<double>& full) {
    std::array<float, Count> odd{};
    const int m = static_cast<int>(full.size() - 1) / 2;
    std::size_t j = 0;
    for (int n = -m; n <= m; ++n) {
        if (n % 2 != 0) odd[j++] = static_cast<float>(full[static_cast<std::size_t>(n + m)]);
    }
    return odd;
}

}  // namespace

std::vector<double> designHalfband(int taps, double attenuationDb) {
    const int m = (taps - 1) / 2;
    const double beta = 0.1102 * (attenuationDb - 8.7);
    const double i0Beta = besselI0(beta);
    std::vector<double> h(static_cast<std::size_t>(taps), 0.0);
    double oddSum = 0.0;
    for (int n = -m; n <= m; ++n) {
        // Skipping even n also avoids 0 / 0 at n = 0; the centre is set last.
        if (n % 2 == 0) continue;
        const double r = static_cast<double>(n) / m;
        const double window = besselI0(beta * std::sqrt(1.0 - r * r)) / i0Beta;
        const double pn = std::numbers::pi * n;
        const double value = std::sin(pn / 2.0) / pn * window;
        h[static_cast<std::size_t>(n + m)] = value;
        oddSum += value;
    }
    // With the odd taps summing to 0.5 and the centre at 0.5 the total is 1, so a constant signal
    // keeps its level.
    for (int n = -m; n <= m; ++n) {
        if (n % 2 != 0) h[static_cast<std::size_t>(n + m)] *= 0.5 / oddSum;
    }
    h[static_cast<std::size_t>(m)] = 0.5;
    return h;
}

std::vector<double> designHalfband59(double attenuationDb) { return designHalfband(59, attenuationDb); }
std::vector<double> designHalfband31(double attenuationDb) { return designHalfband(31, attenuationDb); }

const std::array<float, 30>& halfband59Taps() {
    static const std::array<float, 30> taps = oddTaps<30>(designHalfband59(90.0));
    return taps;
}

const std::array<float, 16>& halfband31Taps() {
    static const std::array<float, 16> taps = oddTaps<16>(designHalfband31(90.0));
    return taps;
}

}  // namespace formant
