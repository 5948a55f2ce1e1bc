#include "editor/controls/DialGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "engine/ModTargets.h"
#include "engine/ParamTable.h"

namespace editor {

using dorv::ui::Point;
using dorv::ui::Rect;

namespace {

// Per dial 0..16, the index in kModTargetIds of the target whose row is the dial's row: the
// dials are not in the targets' order (Vowel is dial 4 but target 9).
constexpr std::array<int, kModulatedDialCount> kDialModTargets = [] {
  std::array<int, kModulatedDialCount> targets{};
  for (int dial = 0; dial < kModulatedDialCount; ++dial) {
    targets[dial] = -1;
    for (std::size_t t = 0; t < formant::kModTargetCount; ++t) {
      if (formant::kParamRowById[formant::kModTargetIds[t]] == kDialRows[dial]) {
        targets[dial] = static_cast<int>(t);
      }
    }
  }
  return targets;
}();
static_assert(std::find(kDialModTargets.begin(), kDialModTargets.end(), -1) ==
                  kDialModTargets.end(),
              "every dial 0..16 has a modulation target");

// A point at a radius and an angle in degrees clockwise from straight up.
Point dialPointOnCircle(Point centre, float radius, float degrees) {
  const float a = degrees * std::numbers::pi_v<float> / 180.0f;
  return {centre.x + radius * std::sin(a), centre.y - radius * std::cos(a)};
}

float dialDegreesForArcLength(float length, float radius) {
  return length / radius * 180.0f / std::numbers::pi_v<float>;
}

const Rect& dialKnobCard(int dial) { return dial == 17 ? kOutputCard : kFilterCard; }

// How far below a knob's centre its label line sits.
float dialKnobLabelOffset(bool large) { return large ? 41.0f : 33.0f; }

// The left edge of Repeat's slider i (0..5).
float dialRepeatSliderLeft(int i) {
  return kRepeatSliders.x + static_cast<float>(i) * (kRepeatSliders.width + kRepeatSliders.gap);
}

// The hit rectangle round a knob: 30 (large) or 21 px to each side, from above its track to
// below its label.
Rect dialKnobBox(Point centre, bool large) {
  const float half = large ? 30.0f : 21.0f;
  const float track = large ? kKnobRadii.largeTrack : kKnobRadii.smallTrack;
  return {centre.x - half, centre.y - track - 4.0f, 2.0f * half,
          dialKnobLabelOffset(large) + 8.0f + track + 4.0f};
}

}  // namespace

const KnobPlace* knobPlace(int dial) {
  for (const KnobPlace& place : kKnobPlaces) {
    if (place.dial == dial) return &place;
  }
  return nullptr;
}

const ArcSlider* arcSlider(int dial) {
  for (const ArcSlider& arc : kArcSliders) {
    if (arc.dial == dial) return &arc;
  }
  return nullptr;
}

int lfoDepthRow(int dial) {
  if (dial < 0 || dial >= kModulatedDialCount) return -1;
  return formant::kParamRowById[formant::kLfoDepthIds[kDialModTargets[dial]]];
}

int envDepthRow(int dial) {
  if (dial < 0 || dial >= kModulatedDialCount) return -1;
  return formant::kParamRowById[formant::kEnvDepthIds[kDialModTargets[dial]]];
}

Point dialCentre(int dial) {
  if (const KnobPlace* place = knobPlace(dial)) {
    const Rect& card = dialKnobCard(dial);
    return {card.x + place->x, card.y + place->y};
  }
  if (dial == 4) return kRingCenter;
  if (dial >= 5 && dial <= 7) {
    // The display's frequency axis runs logarithmically over 20 Hz .. 20 kHz.
    const double hz = formant::kParams[kDialRows[dial]].defaultValue;
    return {
        kDisplay.x + kDisplay.width * static_cast<float>(std::log(hz / 20.0) / std::log(1000.0)),
        kDisplay.y + kDisplay.height / 2.0f};
  }
  if (dial == 3 || (dial >= 8 && dial <= 16)) return thumbPosition(dial, 0.5f);
  return {};
}

Point thumbPosition(int dial, float x) {
  const float v = std::clamp(x, 0.0f, 1.0f);
  if (dial == 4) return dialPointOnCircle(kRingCenter, kRingInner + 1.0f, 300.0f - 240.0f * v);
  if (const ArcSlider* arc = arcSlider(dial)) {
    return dialPointOnCircle(kRingCenter, kArcRadius, arc->start + arc->sweep * v);
  }
  if (dial >= 11 && dial <= 16) {
    return {dialRepeatSliderLeft(dial - 11) + kRepeatSliders.width * v, kRepeatSliders.y};
  }
  return dialCentre(dial);
}

Point labelAnchor(int dial, int line) {
  const float n = static_cast<float>(line);
  if (dial == 4) {
    return dialPointOnCircle(kRingCenter, kRingMidRadius,
                             dialDegreesForArcLength(13.0f * n - 6.5f, kRingMidRadius));
  }
  if (const ArcSlider* arc = arcSlider(dial)) {
    if (arc->centred) {
      // Beside the name, which stands on the label circle at the arc's middle.
      const Point name =
          dialPointOnCircle(kRingCenter, kArcLabelRadius, arc->start + arc->sweep / 2);
      return {kRingCenter.x + 34.0f + 13.0f * n, name.y};
    }
    // Along the track, before the arc's start against the direction of its sweep.
    const float back = dialDegreesForArcLength(13.0f * n + 13.0f, kArcRadius);
    return dialPointOnCircle(kRingCenter, kArcRadius, arc->start - std::copysign(back, arc->sweep));
  }
  if (const KnobPlace* place = knobPlace(dial)) {
    const Point c = dialCentre(dial);
    const float disc = place->large ? kKnobRadii.largeDisc : kKnobRadii.smallDisc;
    return {c.x - 6.5f + 13.0f * n, c.y + disc + 7.5f};
  }
  if (dial >= 11 && dial <= 16) {
    const float centre = dialRepeatSliderLeft(dial - 11) + kRepeatSliders.width / 2.0f;
    return {centre - 6.5f + 13.0f * n, kRepeatSliders.y - 14.0f};
  }
  return dialCentre(dial);
}

Rect dialRect(int dial) {
  if (const ArcSlider* arc = arcSlider(dial)) {
    // 25 samples of the band 12 px either side of the track, from p degrees before the start
    // to 5 degrees past the end; p is 5 degrees for a centred slider, else 32 px of arc.
    const float sign = arc->sweep < 0 ? -1.0f : 1.0f;
    const float before = arc->centred ? 5.0f : dialDegreesForArcLength(32.0f, kArcRadius);
    float left = kRingCenter.x, right = kRingCenter.x, top = kRingCenter.y, bottom = kRingCenter.y;
    bool first = true;
    for (int t = 0; t <= 24; ++t) {
      const float degrees = arc->start - sign * before +
                            (sign * (before + 5.0f) + arc->sweep) * static_cast<float>(t) / 24.0f;
      for (float radius : {kArcRadius - 12.0f, kArcRadius + 12.0f}) {
        const Point p = dialPointOnCircle(kRingCenter, radius, degrees);
        left = first ? p.x : std::min(left, p.x);
        right = first ? p.x : std::max(right, p.x);
        top = first ? p.y : std::min(top, p.y);
        bottom = first ? p.y : std::max(bottom, p.y);
        first = false;
      }
    }
    return {left, top, right - left, bottom - top};
  }
  if (dial >= 11 && dial <= 16) {
    const float y = kRepeatSliders.y - 19.0f;
    return {dialRepeatSliderLeft(dial - 11) - kBarThumbRadius - 1.5f, y,
            2.0f * kBarThumbRadius + kRepeatSliders.width + 3.0f, kRepeatSliders.nameY + 8.0f - y};
  }
  return {};
}

Rect knobRect(int dial) {
  const KnobPlace* place = knobPlace(dial);
  if (!place) return {};
  return dialKnobBox(dialCentre(dial), place->large);
}

Rect mixKnobRect() { return dialKnobBox(kMeters.point, false); }

Rect depthPillRect(int dial, int line) {
  if (dial < 0 || dial >= kModulatedDialCount || (dial >= 5 && dial <= 7)) return {};
  const Point a = labelAnchor(dial, line);
  float height = 10.0f;
  if (const KnobPlace* place = knobPlace(dial)) {
    height = dialKnobLabelOffset(place->large) + dialCentre(dial).y - 6.0f - (a.y - 5.0f);
  }
  return {a.x - 5.0f, a.y - 5.0f, 10.0f, height};
}

float ringAngle(Point point) {
  const float degrees = std::atan2(point.x - kRingCenter.x, kRingCenter.y - point.y) * 180.0f /
                        std::numbers::pi_v<float>;
  return degrees < 0.0f ? degrees + 360.0f : degrees;
}

double arcPosition(const ArcSlider& arc, Point point) {
  double a = static_cast<double>(ringAngle(point)) - (arc.start + arc.sweep / 2.0);
  a -= 360.0 * std::round(a / 360.0);
  return 0.5 + a / arc.sweep;
}

int ringDialAt(Point point) {
  const float d = std::hypot(point.x - kRingCenter.x, point.y - kRingCenter.y);
  if (d <= kRingOuter + 2.0f) return 4;
  if (!(std::abs(d - kArcRadius) <= 12.0f)) return -1;
  for (const ArcSlider& arc : kArcSliders) {
    // Slack below the start: 5 degrees for a centred range, else 32 px of arc.
    const double before = arc.centred ? 5.0 : dialDegreesForArcLength(32.0f, kArcRadius);
    const double p = arcPosition(arc, point);
    const double sweep = std::abs(arc.sweep);
    if (p >= -before / sweep && p <= 1.0 + 5.0 / sweep) return arc.dial;
  }
  return -1;
}

}  // namespace editor
