// The control-specific drags: formant peaks on the display, Repeat's pattern along its strip, the
// arc sliders and Repeat's sliders, the ring of vowels, the vowel steps and their octaves, Glide
// and Output Level. Each press ends any open gesture and begins the drag's own; every value goes
// through setParameter. The release is the pointer code's.
#include <algorithm>
#include <cmath>

#include "editor/controls/DialGeometry.h"
#include "editor/input/DragGeometry.h"
#include "editor/Editor.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "engine/RepeatGrid.h"
#include "engine/VowelFormants.h"

namespace editor {

using dorv::ui::Point;

namespace {

constexpr std::array<int, 3> kDragPeakRows{kRowFormant1, kRowFormant2, kRowFormant3};
// Each peak's frequency range in hertz.
constexpr std::array<double, 3> kDragPeakLowHz{80.0, 400.0, 1000.0};
constexpr std::array<double, 3> kDragPeakHighHz{1200.0, 3500.0, 4500.0};

// Repeat Pattern: 12 bits a beat over four beats.
constexpr int kDragPatternBits = formant::kRepeatPatternBits;
constexpr std::uint64_t kDragPatternMask = (std::uint64_t{1} << kDragPatternBits) - 1;

// The Glide slider is 60 px long; the Output Level fader spans 60 dB over the meters' height.
constexpr float kDragGlideLength = 60.0f;
constexpr double kDragLevelSpanDb = 60.0;

float dragDistance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A row's value as a position 0..1 of its range; a NaN reads 0.
double dragPosition(int row, double value) {
  const formant::ParamInfo& info = formant::kParams[static_cast<std::size_t>(row)];
  const double p = (value - info.minimum) / (info.maximum - info.minimum);
  return std::isnan(p) ? 0.0 : std::clamp(p, 0.0, 1.0);
}

// lround of a pointer distance in steps, held to a range no drag can use up, so that a far
// pointer rounds without overflow.
long dragSteps(double steps) { return std::lround(std::clamp(steps, -1e6, 1e6)); }

// The left end of the Glide slider, on the Sequencer card's name line.
float dragGlideLeft() { return kStepsCard.x + kStepsCard.width - 108.0f; }

}  // namespace

void Editor::dragFormantPeak(Point point, bool pressed) {
  if (pressed) {
    endGesture();
    peakDrag_ = shownPeakAt(point);
    if (peakDrag_ < 0) return;
    peakAxis_ = 0;
    peakPress_ = point;
    peakPressHz_ = formantPeakHz(displayResponse(), peakDrag_);
    peakPressGain_ = values_[static_cast<std::size_t>(kRowFormantGain)];
    needsRedraw_ = true;
    return;
  }
  if (peakDrag_ < 0) return;
  const int row = kDragPeakRows[static_cast<std::size_t>(peakDrag_)];
  if (peakAxis_ == 0) {
    // The axis follows the first 3 px of the pointer itself and then stays.
    const float dx = pointer_.x - peakPress_.x, dy = pointer_.y - peakPress_.y;
    if (!(std::hypot(dx, dy) > 3.0f)) return;
    peakAxis_ = std::abs(dx) >= std::abs(dy) ? 1 : 2;
    beginGesture(peakAxis_ == 1 ? row : kRowFormantGain);
  }
  if (peakAxis_ == 2) {
    // The plot spans 60 dB over the curve's height, so the peak follows the pointer; up is more.
    setParameter(kRowFormantGain,
                 peakPressGain_ + static_cast<double>(peakPress_.y - point.y) * 60.0 /
                                      static_cast<double>(kCurveBottom - kCurveTop));
    return;
  }
  // The frequency at the pointer (the display spans 1000 : 1 across its width) over the vowel's
  // ratio, the shift and the step octave, less the modulation, lands the peak under the pointer.
  std::array<float, formant::kModTargetCount> targets{};
  formant::VowelGlide glide;
  modulatedTargets(targets, &glide);
  const std::size_t k = static_cast<std::size_t>(peakDrag_);
  const double vowel =
      formant::vowelGlideHz(peakDrag_, glide.previousVowel, targets[9], glide.fraction);
  const double octave = glide.fraction >= 1.0 ? glide.currentOctave
                                              : glide.currentOctave * glide.fraction +
                                                    glide.previousOctave * (1.0 - glide.fraction);
  const double shift = formant::formantShiftRatio(targets[10]) * std::exp2(octave);
  const double hz =
      std::clamp(std::pow(1000.0, static_cast<double>(point.x - peakPress_.x) / kDisplay.width) *
                     peakPressHz_ / shift,
                 kDragPeakLowHz[k], kDragPeakHighHz[k]);
  const formant::ParamInfo& info = formant::kParams[static_cast<std::size_t>(row)];
  const int dial = 5 + peakDrag_;
  const double modulation = lfoDepth(dial) * smoothedLfo_ + envDepth(dial) * smoothedEnvelope_;
  setParameter(row, hz / vowel - modulation * (info.maximum - info.minimum));
}

double Editor::repeatIntervalBeats() const {
  static constexpr std::array<double, 5> kBeats{0.25, 0.5, 1.0, 2.0, 4.0};
  const double rate = values_[static_cast<std::size_t>(kRowRepeatRate)];
  const int index = std::isnan(rate) ? 0 : static_cast<int>(std::clamp(std::round(rate), 0.0, 4.0));
  const double triplet =
      values_[static_cast<std::size_t>(kRowRepeatTriplet)] >= 0.5 ? 2.0 / 3.0 : 1.0;
  return kBeats[static_cast<std::size_t>(index)] * triplet;
}

void Editor::markRepeatSections(std::uint64_t& pattern, double from, double to, double phase,
                                double b0, double b1, bool pressed) {
  const double b = barBeats(), d = repeatIntervalBeats();
  // Sections start at j d - phase from the origin; at most b / d + 2 of them meet a span of at
  // most b beats.
  const double first = std::floor((from + phase) / d);
  const int count = static_cast<int>(std::ceil(b / d)) + 2;
  for (int j = 0; j < count; ++j) {
    const double f = (first + j) * d - phase;
    if (!(f < to)) break;
    if (!(f + d > from)) continue;
    if (std::max(f, from) > b1 || b0 >= std::min(f + d, to)) continue;
    double r = std::fmod(f, b);
    if (r < 0.0) r += b;
    if (pressed && !patternModeDecided_) {
      // The first section touched decides whether the drag marks or clears.
      patternDrawMode_ = !formant::repeatPatternBit(pattern, r);
      patternModeDecided_ = true;
    }
    const int start = static_cast<int>(std::floor(12.0 * r + 0.000001)) % kDragPatternBits;
    const int bits =
        static_cast<int>(std::clamp(std::ceil(12.0 * std::min(b - r, d) - 0.000001), 1.0, 48.0));
    for (int i = 0; i < bits; ++i) {
      const std::uint64_t bit = std::uint64_t{1} << ((start + i) % kDragPatternBits);
      pattern = patternDrawMode_ ? (pattern | bit) : (pattern & ~bit);
    }
  }
}

void Editor::dragRepeatPattern(Point point, bool pressed) {
  if (!(kRepeatStrip.width > 0.0f)) return;
  const double b = barBeats();
  if (pressed) {
    patternLastX_ = point.x;
    patternModeDecided_ = false;
    beginGesture(kRowRepeatPattern);
  } else if (gestureRow_ != kRowRepeatPattern) {
    return;
  }
  dragLastPoint_ = point;
  std::uint64_t pattern =
      patternWord(values_[static_cast<std::size_t>(kRowRepeatPattern)]) & kDragPatternMask;
  // The beats swept since the last step, within the bar.
  const double below = std::nextafter(b, 0.0);
  const auto beatAt = [&](float x) {
    return std::clamp(static_cast<double>(x - kRepeatStrip.x) / kRepeatStrip.width * b, 0.0, below);
  };
  const double b0 = beatAt(std::min(point.x, patternLastX_));
  const double b1 = beatAt(std::max(point.x, patternLastX_));
  const double d = repeatIntervalBeats();

  // The strip shows the last bar up to now: the current bar from its start to now, then the
  // rest from the bar before. Without a transport it is one whole bar from 0.
  double p = transportValid_ ? transport_.beatPosition : 0.0;
  double q = transportValid_ ? transport_.barStart : 0.0;
  if (!std::isfinite(p) || !std::isfinite(q)) p = q = 0.0;
  if (!transportValid_) {
    markRepeatSections(pattern, 0.0, b, 0.0, b0, b1, pressed);
  } else {
    // Now within its bar; far from the song start the subtraction can round out of the bar.
    double now = (p - q) - std::floor((p - q) / b) * b;
    if (!(now >= 0.0 && now < b)) now = 0.0;
    const double barStart = p - now;
    const auto phaseOf = [d](double origin) {
      const double phase = origin - std::floor(origin / d) * d;
      return phase >= 0.0 && phase < d ? phase : 0.0;
    };
    markRepeatSections(pattern, 0.0, now, phaseOf(barStart), b0, b1, pressed);
    markRepeatSections(pattern, now, b, phaseOf(barStart - b), b0, b1, pressed);
  }
  patternLastX_ = point.x;
  setParameter(kRowRepeatPattern, static_cast<double>(pattern));
}

void Editor::dragDial(int dial, Point point, bool pressed) {
  if (dial < 0 || dial >= kDialCount) return;
  const int row = kDialRows[static_cast<std::size_t>(dial)];
  const ArcSlider* arc = arcSlider(dial);
  const bool straight = dial >= 11 && dial <= 16;
  if (!arc && !straight) return;
  if (pressed) {
    beginGesture(row);
    const double c = dragPosition(row, values_[static_cast<std::size_t>(row)]);
    const Point thumb = thumbPosition(dial, static_cast<float>(c));
    const float grab = (arc ? kThumbRadius : kBarThumbRadius) + 2.5f;
    // On the thumb, or below a straight slider's line on its name, the drag is relative;
    // elsewhere the value jumps to the pointer.
    double position = c;
    const bool keep = dragDistance(point, thumb) <= grab ||
                      (straight && point.y - kRepeatSliders.y > kBarThumbRadius + 2.0f);
    if (!keep) {
      const float left = kRepeatSliders.x + static_cast<float>(dial - 11) *
                                                (kRepeatSliders.width + kRepeatSliders.gap);
      position = arc ? arcPosition(*arc, point)
                     : static_cast<double>(point.x - left) / kRepeatSliders.width;
      position = std::isnan(position) ? c : std::clamp(position, 0.0, 1.0);
    }
    dialStart_ = position;
    dialAngle_ = 0.0;
    dialLast_ = point;
    if (position != c) setParameter(row, positionToValue(row, position));
    return;
  }
  if (gestureRow_ != row) return;
  double position;
  if (arc) {
    // The angle turned, wrapped into -180..180 and scaled by the fine mode.
    double step = static_cast<double>(ringAngle(point)) - ringAngle(dialLast_);
    step -= 360.0 * std::round(step / 360.0);
    dialLast_ = point;
    dialAngle_ += step * dragSpeed_;
    position = dialStart_ + dialAngle_ / arc->sweep;
  } else {
    // Right or up raises it.
    position = dialStart_ + static_cast<double>((point.x - dialLast_.x) - (point.y - dialLast_.y)) /
                                kRepeatSliders.width;
  }
  setParameter(row, positionToValue(row, std::clamp(position, 0.0, 1.0)));
}

void Editor::dragVowelRing(Point point, bool pressed) {
  if (pressed) {
    beginGesture(kRowVowel);
    ringPress_ = point;
    ringStart_ = dragPosition(kRowVowel, values_[static_cast<std::size_t>(kRowVowel)]);
    ringSnapped_ = false;
    ringLast_ = ringPositionAt(point);
    ringLinear_ = false;
    if (dragDistance(point, vowelThumbPoint(ringStart_)) <= kRingThumbRadius + 2.0f) return;
    const float angle = ringAngle(point);
    const bool onRing =
        dragDistance(point, kRingCenter) >= kRingInner && angle >= 30.0f && angle <= 330.0f;
    if (!onRing) {
      // Inside the ring, over the mouth or in the top gap: a straight drag.
      ringLinear_ = true;
      return;
    }
    ringStart_ = ringLast_;
    for (int i = 0; i < 5; ++i) {
      if (dragDistance(point, vowelMarkPoint(i)) <= 9.0f) {
        ringStart_ = i * 0.25;
        ringSnapped_ = true;
        break;
      }
    }
    setParameter(kRowVowel, positionToValue(kRowVowel, ringStart_));
    return;
  }
  if (gestureRow_ != kRowVowel) return;
  // A press snapped to a vowel holds it for the first 3 px.
  if (ringSnapped_) {
    if (!(dragDistance(point, ringPress_) > 3.0f)) return;
    ringSnapped_ = false;
  }
  double position = ringStart_;
  if (ringLinear_) {
    // 120 px for the whole range, right or up raising it.
    position += static_cast<double>((point.x - ringPress_.x) - (point.y - ringPress_.y)) / 120.0;
  } else {
    const double at = ringPositionAt(point);
    ringStart_ += (at - ringLast_) * dragSpeed_;
    ringLast_ = at;
    position = ringStart_;
  }
  setParameter(kRowVowel, positionToValue(kRowVowel, std::clamp(position, 0.0, 1.0)));
}

void Editor::dragVowelSteps(Point point, bool pressed) {
  const double b = barBeats();
  const int step = stepAtX(point.x, b);
  std::uint64_t steps = patternWord(values_[static_cast<std::size_t>(kRowVowelSteps)]);
  if (pressed) {
    beginGesture(kRowVowelSteps);
    stepsPress_ = point;
    vowelStepsDragStep_ = step;
    const int vowel = vowelCodeOf(steps, step);
    const bool filled = vowel >= 1 && vowel <= 5;
    stepsMode_ = filled ? 1 : 0;
    paintVowel_ = filled ? vowel : stepsBrush_;
  } else if (gestureRow_ != kRowVowelSteps || vowelStepsDragStep_ < 0) {
    return;
  }
  dragLastPoint_ = point;
  // One vowel per 7 px upwards.
  const long k = dragSteps(static_cast<double>(stepsPress_.y - point.y) / 7.0);
  if (stepsMode_ == 1) {
    // On the pressed step a mostly vertical move changes its vowel; another step erases.
    if (step != vowelStepsDragStep_) {
      stepsMode_ = 2;
    } else if (k != 0 && std::abs(point.y - stepsPress_.y) >= std::abs(point.x - stepsPress_.x)) {
      stepsMode_ = 0;
    } else {
      return;
    }
  }
  int vowel = 0;
  if (stepsMode_ == 0) {
    vowel = static_cast<int>(std::clamp(paintVowel_ + k, 1L, 5L));
    stepsBrush_ = vowel;
  }
  for (int i = std::min(vowelStepsDragStep_, step); i <= std::max(vowelStepsDragStep_, step); ++i) {
    steps = setVowelCode(steps, i, vowel);
  }
  vowelStepsDragStep_ = step;
  setParameter(kRowVowelSteps, static_cast<double>(steps));
}

int Editor::octaveMarkAt(Point point) const {
  const dorv::ui::Rect& lane = kOctaveLane;
  if (!(point.x >= lane.x && point.x < lane.right() && point.y >= lane.y &&
        point.y < lane.bottom())) {
    return -1;
  }
  const double b = barBeats();
  const int step = stepAtX(point.x, b);
  return octaveMarkRect(step, b).empty() ? -1 : step;
}

void Editor::dragStepOctave(Point point, bool pressed) {
  dragLastPoint_ = point;
  const std::uint64_t octaves =
      patternWord(values_[static_cast<std::size_t>(kRowVowelStepOctaves)]);
  if (pressed) {
    octaveDragStep_ = octaveMarkAt(point);
    octavePressY_ = point.y;
    if (octaveDragStep_ >= 0) octaveStart_ = octaveOf(octaves, octaveDragStep_);
    return;
  }
  if (octaveDragStep_ < 0) return;
  // One octave per 10 px upwards.
  const long octave = std::clamp(
      octaveStart_ + dragSteps(static_cast<double>(octavePressY_ - point.y) / 10.0), -1L, 1L);
  const std::uint64_t changed = setOctaveCode(octaves, octaveDragStep_, static_cast<int>(octave));
  if (changed == octaves) return;
  if (gestureRow_ != kRowVowelStepOctaves) {
    // Beginning the gesture ends the one before, which clears the step: keep it.
    const int step = octaveDragStep_;
    beginGesture(kRowVowelStepOctaves);
    octaveDragStep_ = step;
  }
  setParameter(kRowVowelStepOctaves, static_cast<double>(changed));
}

void Editor::onGlideDrag(Point point, bool pressed) {
  const float left = dragGlideLeft();
  if (pressed) {
    const double glide = values_[static_cast<std::size_t>(kRowVowelGlide)];
    const float thumb =
        left + kDragGlideLength * static_cast<float>(dragPosition(kRowVowelGlide, glide));
    glideGrab_ = std::abs(point.x - thumb) <= kBarThumbRadius + 2.5f ? thumb - point.x : 0.0f;
    beginGesture(kRowVowelGlide);
  } else if (gestureRow_ != kRowVowelGlide) {
    return;
  }
  setParameter(kRowVowelGlide, static_cast<double>(point.x + glideGrab_ - left) / kDragGlideLength);
}

void Editor::onOutputLevelDrag(Point point, bool pressed) {
  const float top = kMeters.levelTop, height = kMeters.levelHeight;
  if (pressed) {
    // The thumb: 0 dB at the meters' top, 60 dB over their height.
    const double level = values_[static_cast<std::size_t>(kRowOutputLevel)];
    const float thumb =
        top - static_cast<float>((std::isnan(level) ? 0.0 : level) / kDragLevelSpanDb) * height;
    outputLevelGrab_ = std::abs(thumb - point.y) <= 5.0f ? thumb - point.y : 0.0f;
    beginGesture(kRowOutputLevel);
  } else if (gestureRow_ != kRowOutputLevel) {
    return;
  }
  setParameter(kRowOutputLevel,
               static_cast<double>(point.y + outputLevelGrab_ - top) / height * -kDragLevelSpanDb);
}

}  // namespace editor
