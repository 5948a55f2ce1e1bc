// The beats per bar and the vowel sequencer's state at the stored song position.
#include <algorithm>
#include <cmath>

#include "editor/input/DragGeometry.h"
#include "editor/Editor.h"
#include "editor/input/ParamRows.h"
#include "engine/VowelSteps.h"

namespace editor {

namespace {

// A bar of more than 1024 beats would make the pattern drag walk millions of sections per move;
// hosts offer at most a few hundred (99/1 is 396).
constexpr double kMaxBarBeats = 1024.0;

// The vowel of a step that vowelStepAt found; 0 for none.
int sequencerVowelOf(std::uint64_t steps, int step) {
  const int code = step < 0 ? 0 : vowelCodeOf(steps, step);
  return code <= 5 ? code : 0;
}

}  // namespace

double Editor::barBeats() const {
  const double b = transport_.beatsPerBar;
  if (!(std::isfinite(b) && b > 0.0)) return 4.0;
  return std::clamp(b, 1.0 / kMaxBarBeats, kMaxBarBeats);
}

bool Editor::vowelSequencerActive() const {
  if (values_[static_cast<std::size_t>(kRowVowelStepsBypass)] >= 0.5) return false;
  return formant::vowelStepAt(patternWord(values_[static_cast<std::size_t>(kRowVowelSteps)]), 0,
                              barStepCount(barBeats())) >= 0;
}

VowelStepState Editor::vowelStepState() const {
  if (!vowelSequencerActive()) return {};
  const double b = barBeats();
  const int n = barStepCount(b);
  double x = 0.0, s = 0.0, glideBeats = 0.0;
  if (transportValid_ && std::isfinite(transport_.beatPosition) &&
      std::isfinite(transport_.barStart)) {
    x = transport_.beatPosition;
    s = transport_.barStart;
    // At least 5 ms; a full glide lasts a quarter beat, one step.
    const double tempo = std::isfinite(transport_.tempo) ? std::max(transport_.tempo, 0.0) : 0.0;
    glideBeats =
        std::max(tempo * 0.005 / 60.0, values_[static_cast<std::size_t>(kRowVowelGlide)] * 0.25);
  }
  // The position within the bar in steps; far from the song start the subtraction can round
  // outside the bar, so it is held within it.
  const double d = x - s;
  double q = 4.0 * std::max(0.0, d - std::floor(d / b) * b);
  if (!(q < 4.0 * b)) q = 0.0;
  const int r = static_cast<int>(std::min(std::trunc(q), n - 1.0));

  const std::uint64_t steps = patternWord(values_[static_cast<std::size_t>(kRowVowelSteps)]);
  const std::uint64_t octaves =
      patternWord(values_[static_cast<std::size_t>(kRowVowelStepOctaves)]);
  VowelStepState state;
  state.currentVowel = sequencerVowelOf(steps, formant::vowelStepAt(steps, r, n));
  state.previousVowel = sequencerVowelOf(steps, formant::vowelStepAt(steps, r - 1, n));
  state.currentOctave = formant::vowelStepOctave(steps, octaves, r, n);
  state.previousOctave = formant::vowelStepOctave(steps, octaves, r - 1, n);
  state.glideFraction =
      state.currentVowel == state.previousVowel && state.currentOctave == state.previousOctave
          ? 1.0
          : formant::sliceFade(q, r, b, glideBeats);
  return state;
}

}  // namespace editor
