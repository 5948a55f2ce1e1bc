/*
 * Evaluates the effect's transfer function at one frequency and maps frequencies and levels to
 * display positions. responseAt builds each filter as a two-state section, evaluates it with
 * sectionResponse and combines the complex results, keeping phase until the end because the
 * parallel paths add and cancel. responseDb reduces that to a level, and peakHandlePoint feeds a
 * formant's frequency back through it, so the handle sits on the whole curve. Nothing is kept
 * between calls.
 */
#include "editor/display/Response.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/theme/ThemeLayout.h"

namespace editor {

namespace {

using Complex = std::complex<double>;

// The sub split's crossover.
constexpr double kResponseSubHz = 110.0;

}  // namespace

// The states are those of two trapezoidal integrators, with r scaling only the band-pass term in
// the first state's update. With g = k = r = 1, o is 1/3 and the low-pass has c1 = 1/3, c2 = 2/3
// and d = 1/3, which gives a gain of 1 at z = 1.
LinearSection stateVariableSection(double g, double k, double r, bool bandPass) {
  const double o = 1.0 / (1.0 + g * (g + k));
  LinearSection s;
  s.a11 = 2.0 * r * o - 1.0;
  s.a12 = -2.0 * r * o * g;
  s.a21 = 2.0 * o * g;
  s.a22 = 1.0 - 2.0 * g * g * o;
  s.b1 = 2.0 * r * o * g;
  s.b2 = 2.0 * g * g * o;
  if (bandPass) {
    s.c1 = o;
    s.c2 = -o * g;
    s.d = o * g;
  } else {
    s.c1 = o * g;
    s.c2 = 1.0 - g * g * o;
    s.d = g * g * o;
  }
  return s;
}

Complex sectionResponse(const LinearSection& s, Complex z) {
  const Complex numerator =
      s.c1 * (s.b1 * (z - s.a22) + s.a12 * s.b2) + s.c2 * (s.b2 * (z - s.a11) + s.a21 * s.b1);
  const Complex denominator = (z - s.a11) * (z - s.a22) - s.a12 * s.a21;
  return numerator / denominator + s.d;
}

Complex responseAt(const DisplayResponse& response, double hz) {
  const formant::ResponseCoefficients& c = response.coefficients;
  const double rate = response.sampleRate;
  const Complex z = std::polar(1.0, 2.0 * std::numbers::pi * hz / rate);
  const Complex zInverse = 1.0 / z;

  // The filter, with its resonance factor in single precision as the engine computes it.
  const double g = c[formant::kCutoffG], k = c[formant::kDamping];
  // For positive g and k the cap keeps (r - 1) / g at or below 0.9 k, so the band-pass factor in
  // the high-pass sum stays positive: g = 0.5, k = 1 and a drive of 2 give r = 1.45 and 1 - 0.45 /
  // 0.5 = 0.1.
  const double r =
      1.0f + std::min(0.9f * c[formant::kCutoffG] * c[formant::kDamping], c[formant::kDrive]);
  const Complex lowPass = sectionResponse(stateVariableSection(g, k, r, false), z);
  const Complex bandPass = sectionResponse(stateVariableSection(g, k, r, true), z);
  const double warped = g / (g + 1.0);
  const double a = 2.0 * warped - 1.0;
  Complex allPass = (a + zInverse) / (1.0 + a * zInverse);
  Complex filter;
  switch (response.filterMode) {
    case 1:  // the high-pass, sign reversed
      filter = lowPass + (k - (r - 1.0) / g) * bandPass - 1.0;
      break;
    case 2:
      filter = k * bandPass * allPass;
      break;
    default:
      filter = lowPass;
      break;
  }
  const double bypass = response.filterBypass;
  filter += (1.0 - filter) * bypass;
  // The dry path is flattened too: the all-pass is -1 at Nyquist, and at mix 0.5 it would cancel a
  // bypassed filter of 1.
  allPass += (1.0 - allPass) * bypass;

  // The three formant peaks, in parallel, then the formant stage's own mix.
  Complex peaks = 0.0;
  for (std::size_t i = 0; i < 3; ++i) {
    peaks += sectionResponse(
        stateVariableSection(c[formant::kFormantG1 + i], c[formant::kFormantDamping], 1.0, true),
        z);
  }
  const Complex formants = 1.0 + static_cast<double>(response.formantMix) *
                                     (static_cast<double>(c[formant::kFormantGain]) * peaks - 1.0);

  // Dry/wet: the dry path keeps the filter's all-pass phase.
  const double mix = response.mix;
  const Complex effect = mix * filter * formants + (1.0 - mix) * allPass;
  if (!(response.sub >= 0.5f)) return effect;

  // A fourth-order Linkwitz-Riley split at 110 Hz: only the high band is processed.
  const double s =
      std::tan(std::numbers::pi * hz / rate) / std::tan(std::numbers::pi * kResponseSubHz / rate);
  // s is 1 at the crossover, where low squared is -1/2 and the high band's s^4 low^2 is also -1/2,
  // so equal bands sum to magnitude 1.
  const Complex low = 1.0 / Complex(1.0 - s * s, std::numbers::sqrt2 * s);
  const Complex lowSquared = low * low;
  return effect * (s * s * s * s) * lowSquared + allPass * lowSquared;
}

float responseDb(const DisplayResponse& response, double hz) {
  return static_cast<float>(20.0 * std::log10(std::max(std::abs(responseAt(response, hz)), 1e-6)));
}

float displayXForHz(double hz) {
  return kDisplay.x + kDisplay.width * static_cast<float>(std::log(hz / 20.0) / std::log(1000.0));
}

float displayYForDb(double db) {
  // +24 dB at the curve's top, -36 dB at its bottom.
  return kCurveTop + (kCurveBottom - kCurveTop) * static_cast<float>((24.0 - db) / 60.0);
}

double formantPeakHz(const DisplayResponse& response, int k) {
  const float g = response.coefficients[formant::kFormantG1 + static_cast<std::size_t>(k)];
  // Inverts g = tan(pi f / rate): g = 1 gives a quarter of the rate, 12000 Hz at 48000.
  return std::atan(static_cast<double>(g)) * response.sampleRate / std::numbers::pi;
}

dorv::ui::Point peakHandlePoint(const DisplayResponse& response, int k) {
  const double hz = formantPeakHz(response, k);
  const double db = std::clamp(static_cast<double>(responseDb(response, hz)), -36.0, 24.0);
  return {displayXForHz(hz), displayYForDb(db)};
}

}  // namespace editor
