// The response curve of the current sound: the modulated targets, the response's parameters and
// the formant peak handles.
#include <algorithm>
#include <cmath>

#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/input/ParamRows.h"

namespace editor {

namespace {

// The Vowel target's index in kModTargetIds.
constexpr std::size_t kResponseVowelTarget = 9;
// A handle picks within this distance.
constexpr float kPeakPickRadius = 10.0f;

// The value of a row given by id, 0 when the id has no row.
double responseValueOfId(const std::array<double, formant::kParamCount>& values, std::uint32_t id) {
  // Both an id past the table and an id without a row end as -1, so a target without a depth
  // parameter simply reads as not modulated.
  const int row = id < formant::kParamRowById.size() ? formant::kParamRowById[id] : -1;
  return row >= 0 ? values[static_cast<std::size_t>(row)] : 0.0;
}

// 0..1; a NaN reads 0.
double responseUnit(double x) { return std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0); }

}  // namespace

// Gives the depth as stored, not scaled to 0..1; a dial without an LFO depth row reads 0.
double Editor::lfoDepth(int dial) const {
  const int row = lfoDepthRow(dial);
  return row >= 0 ? values_[static_cast<std::size_t>(row)] : 0.0;
}

double Editor::envDepth(int dial) const {
  const int row = envDepthRow(dial);
  return row >= 0 ? values_[static_cast<std::size_t>(row)] : 0.0;
}

// Fills out with the 0..1 position of each target after modulation, using the smoothed LFO and
// envelope that animate keeps. A null glide is allowed and skips the glide part.
void Editor::modulatedTargets(std::array<float, formant::kModTargetCount>& out,
                              formant::VowelGlide* glide) const {
  const VowelStepState sequence = vowelStepState();
  for (std::size_t t = 0; t < formant::kModTargetCount; ++t) {
    const formant::ParamInfo& info =
        formant::kParams[formant::kParamRowById[formant::kModTargetIds[t]]];
    const double lfo = responseValueOfId(values_, formant::kLfoDepthIds[t]);
    const double env = responseValueOfId(values_, formant::kEnvDepthIds[t]);
    const bool modulated = lfo > 0.0 || env != 0.0;
    const auto modulate = [&](double n) {
      // The sum is held within 0..1: at 0.5 with an LFO depth of 0.4 and an LFO of 0.5 it gives
      // 0.7, while 0.9 would reach 1.1 and stops at 1.
      return modulated ? responseUnit(n + lfo * smoothedLfo_ + env * smoothedEnvelope_)
                       : responseUnit(n);
    };
    double n = (responseValueOfId(values_, formant::kModTargetIds[t]) - info.minimum) /
               (info.maximum - info.minimum);
    // A sounding sequencer step replaces the vowel dial. Codes 1 to 5 spread evenly over 0..1, so
    // code 3 gives 0.5; code 0 leaves the dial's value.
    if (t == kResponseVowelTarget && sequence.currentVowel > 0) {
      n = (sequence.currentVowel - 1) * 0.25;
      if (glide) {
        *glide = {modulate((sequence.previousVowel - 1) * 0.25), sequence.glideFraction,
                  static_cast<double>(sequence.previousOctave),
                  static_cast<double>(sequence.currentOctave)};
      }
    }
    out[t] = static_cast<float>(modulate(n));
  }
  // Without a step vowel the caller's glide is reset, so no old values stay in it.
  if (glide && sequence.currentVowel == 0) *glide = formant::VowelGlide{};
}

DisplayResponse Editor::displayResponse() const {
  std::array<float, formant::kModTargetCount> targets{};
  formant::VowelGlide glide;
  modulatedTargets(targets, &glide);
  DisplayResponse r;
  // The curve divides by the rate: a host that has not given one yet is drawn at 48 kHz.
  const double rate = controller_.sampleRate();
  r.sampleRate = std::isfinite(rate) && rate > 0.0 ? rate : 48000.0;
  formant::filterResponse(targets, r.sampleRate, r.coefficients, true, true, true, glide);
  // A bypassed formant stage is drawn as a mix of 0, whatever its dial says.
  r.formantMix = values_[static_cast<std::size_t>(kRowFormantBypass)] >= 0.5
                     ? 0.0f
                     : targets[formant::kFormantMixTarget];
  r.mix = static_cast<float>(responseUnit(values_[static_cast<std::size_t>(kRowMix)]));
  r.filterBypass = values_[static_cast<std::size_t>(kRowFilterBypass)] >= 0.5 ? 1.0f : 0.0f;
  const double mode = values_[static_cast<std::size_t>(kRowFilterMode)];
  // NaN is tested first because std::clamp would pass it on, and converting it to int is
  // undefined.
  r.filterMode = std::isnan(mode) ? 0 : static_cast<int>(std::clamp(std::round(mode), 0.0, 2.0));
  r.sub = values_[static_cast<std::size_t>(kRowSub)] >= 0.5 ? 1.0f : 0.0f;
  return r;
}

// Computes the whole response anew for each call, so the handles tested match the current
// modulation.
int Editor::peakHandleAt(dorv::ui::Point point) const {
  const DisplayResponse response = displayResponse();
  int found = -1;
  // Starting at the pick radius makes one comparison do both jobs: it rejects far handles and
  // finds the nearest. Distances of 12, 6 and 4 give handle 2.
  float nearest = kPeakPickRadius;
  for (int k = 0; k < 3; ++k) {
    const dorv::ui::Point handle = peakHandlePoint(response, k);
    const float d = std::hypot(point.x - handle.x, point.y - handle.y);
    if (d <= nearest) {  // the later formant on a tie
      nearest = d;
      found = k;
    }
  }
  return found;
}

// While the robot face is shown there is no curve to pick a handle from.
int Editor::shownPeakAt(dorv::ui::Point point) const {
  return robotDisplay() ? -1 : peakHandleAt(point);
}

}  // namespace editor
