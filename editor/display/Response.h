// The complex frequency response that the display draws: the sound engine's filter, formant peaks,
// dry/wet mix and sub split evaluated on the unit circle from the coefficients filterResponse
// gives, and where the three formant peak handles sit on the display. Pure functions of their
// arguments (peakHandlePoint reads the derived layout: main thread only); no allocation.
#pragma once

#include <complex>

#include "dorv/ui/canvas/Rect.h"
#include "engine/FilterResponse.h"

namespace editor {

// The response curve's parameters for the current sound (Editor::displayResponse fills them).
struct DisplayResponse {
  // filterResponse's sections.
  formant::ResponseCoefficients coefficients{};
  float formantMix = 0.0f;    // 0 while Formant Bypass is on
  float mix = 1.0f;           // dry/wet, 0..1
  float filterBypass = 0.0f;  // 0 or 1
  float sub = 0.0f;           // 0 or 1: the 110 Hz split, only the high band processed
  double sampleRate = 48000.0;
  int filterMode = 0;  // 0 low-pass, 1 high-pass, 2 band-pass
};

// A two-state linear section: state matrix a, input b, output c and direct term d.
struct LinearSection {
  double a11 = 0, a12 = 0, a21 = 0, a22 = 0;
  double b1 = 0, b2 = 0;
  double c1 = 0, c2 = 0;
  double d = 0;
};

// The state-variable section of gain g, damping k and resonance factor r: its low-pass output,
// or its band-pass output when bandPass is set.
LinearSection stateVariableSection(double g, double k, double r, bool bandPass);

// H = C (zI - A)^-1 B + d at z on the unit circle.
std::complex<double> sectionResponse(const LinearSection& section, std::complex<double> z);

// The whole effect's response at hz (the sample rate's Nyquist and above fold as the sections do).
std::complex<double> responseAt(const DisplayResponse& response, double hz);

// 20 log10 of the response's magnitude, at least -120 dB.
float responseDb(const DisplayResponse& response, double hz);

// The display's frequency axis: 20 Hz at kDisplay's left, 20 kHz at its right, logarithmic; and
// its level axis: +24 dB at kCurveTop, -36 dB at kCurveBottom.
float displayXForHz(double hz);
float displayYForDb(double db);

// Formant peak k (0..2): its frequency from the section's warped gain, and its handle on the
// display at that frequency and its response level (clamped to -36..24 dB).
double formantPeakHz(const DisplayResponse& response, int k);
dorv::ui::Point peakHandlePoint(const DisplayResponse& response, int k);

}  // namespace editor
