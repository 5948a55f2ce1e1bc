/*
 * Converts between points on the canvas and a step pattern, in both directions. One group maps a
 * ring position from 0 to 1, or a vowel, to an angle and back; another lays the bar's steps across
 * a lane and finds the step under an x. The rest read and write steps packed into 64-bit words.
 * Nothing here keeps state: the setters return a new word.
 */
#include "editor/input/DragGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/controls/DialGeometry.h"
#include "editor/theme/ThemeLayout.h"

namespace editor {

using dorv::ui::Point;
using dorv::ui::Rect;

namespace {

// A sixteenth note is a quarter beat; the sequencer's pattern has 16 slots.
constexpr double kDragStepBeats = 0.25;
constexpr int kDragPatternSlots = 16;

Point dragPointOnRing(float radius, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  return {kRingCenter.x + radius * static_cast<float>(std::sin(a)),
          kRingCenter.y - radius * static_cast<float>(std::cos(a))};
}

// Steps past the pattern wrap round: 17 uses slot 1. C++ remainders keep the sign, so -1 needs the
// added 16 to reach slot 15; a negative slot would make the callers' shifts undefined.
int dragSlot(int step) {
  const int slot = step % kDragPatternSlots;
  return slot < 0 ? slot + kDragPatternSlots : slot;
}

}  // namespace

int barStepCount(double beatsPerBar) {
  // The small subtraction stops rounding noise just above a whole number from adding a step. 3.5
  // beats give 14 steps, 3.3 give 14 with the last one cut short, and NaN counts as 4 beats.
  const double steps = std::ceil(4.0 * (std::isnan(beatsPerBar) ? 4.0 : beatsPerBar) - 0.000001);
  return static_cast<int>(std::clamp(steps, 1.0, 1048576.0));
}

std::uint64_t patternWord(double value) {
  // Written as a negation so that NaN also gives 0; converting NaN or an out-of-range double to an
  // integer is undefined.
  if (!(value >= 0.0)) return 0;
  if (value >= 18446744073709551616.0) return ~std::uint64_t{0};  // 2^64
  return static_cast<std::uint64_t>(value);
}

double ringPositionAt(Point point) {
  return std::clamp((300.0 - static_cast<double>(ringAngle(point))) / 240.0, 0.0, 1.0);
}

Point vowelThumbPoint(double position) {
  return dragPointOnRing(kVowelThumbPath, 300.0 - 240.0 * std::clamp(position, 0.0, 1.0));
}

Point vowelMarkPoint(int vowel) {
  // Vowels 0 to 4 sit at 300, 240, 180, 120 and 60 degrees, so vowel 2 is straight below the
  // centre.
  return dragPointOnRing(kRingMidRadius, 300.0 - 60.0 * std::clamp(vowel, 0, 4));
}

Rect stepRect(int step, double beatsPerBar) {
  const double b = beatsPerBar;
  const double left = std::min(1.0, step * kDragStepBeats / b);
  const double right = std::min(1.0, (step + 1) * kDragStepBeats / b);
  const float x0 = kStepsLane.x + static_cast<float>(left) * kStepsLane.width;
  const float x1 = kStepsLane.x + static_cast<float>(right) * kStepsLane.width;
  return {x0, kStepsLane.y + 3.0f, x1 - x0, kStepsLane.height - 6.0f};
}

Rect octaveMarkRect(int step, double beatsPerBar) {
  if (!(kOctaveLane.height > 0.0f)) return {};
  const Rect column = stepRect(step, beatsPerBar);
  const float r = std::min(column.width * 0.4f, 8.0f);
  // A column narrower than 6.25 px gets no mark.
  if (!(r >= 2.5f)) return {};
  const float cx = column.x + column.width / 2.0f;
  const float cy = kOctaveLane.y + kOctaveLane.height / 2.0f;
  return {cx - r, cy - r, 2.0f * r, 2.0f * r};
}

int stepAtX(float x, double beatsPerBar) {
  const int count = barStepCount(beatsPerBar);
  const double step =
      std::floor(static_cast<double>(x - kStepsLane.x) / kStepsLane.width * 4.0 * beatsPerBar);
  // A NaN (an empty lane) reads the first step.
  return std::isnan(step) ? 0 : static_cast<int>(std::clamp(step, 0.0, count - 1.0));
}

int vowelCodeOf(std::uint64_t steps, int step) {
  // Three bits per slot, so 16 slots fill the low 48 bits.
  return static_cast<int>((steps >> (3 * dragSlot(step))) & 7u);
}

std::uint64_t setVowelCode(std::uint64_t steps, int step, int code) {
  const int shift = 3 * dragSlot(step);
  return (steps & ~(std::uint64_t{7} << shift)) | (static_cast<std::uint64_t>(code & 7) << shift);
}

int octaveOf(std::uint64_t octaves, int step) {
  switch ((octaves >> (2 * dragSlot(step))) & 3u) {
    case 1:
      return 1;
    case 2:
      return -1;
    default:
      return 0;
  }
}

std::uint64_t setOctaveCode(std::uint64_t octaves, int step, int octave) {
  const int shift = 2 * dragSlot(step);
  // Up is stored as 1 and down as 2; other values clear the slot.
  const std::uint64_t code = octave == 1 ? 1 : octave == -1 ? 2 : 0;
  return (octaves & ~(std::uint64_t{3} << shift)) | (code << shift);
}

}  // namespace editor
