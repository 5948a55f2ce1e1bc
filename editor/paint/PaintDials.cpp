// The dials: knobs with their slot, value arc and cap (the 3D cap's instance for the scene), arc
// and straight sliders, the LFO and envelope marks round them, the drop marks while a modulation
// tile is dragged, the text under a dial, the depth pills, the cards' on/off dots and the hovered
// formant peak's bandwidth marker.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/canvas/Shadow.h"
#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/CardPainters.h"
#include "editor/paint/Recipes.h"
#include "engine/ParamText.h"

namespace editor {

using dorv::ui::Canvas;
using dorv::ui::Color;
using dorv::ui::Context;
using dorv::ui::Control;
using dorv::ui::Paint;
using dorv::ui::Point;
using dorv::ui::Rect;

// Paints the editor's dials from parameter values held in values_. dialPosition turns a value into
// a share from 0 to 1, the angle helpers and this function turn that share into a point, and
// paintKnob and paintSliderDial draw from it. The modulation marks share one chain: shownLfoDepth
// and shownEnvDepth give finite depths, modColour and modWidth the look, modulatedPosition the
// place of the moving dot. Painting order matters, because later marks cover earlier ones.
// paintKnobBody also writes to knobs_, the caps' entries for the 3D scene. Angles are in degrees,
// with 0 pointing up and growing clockwise, so 90 lies to the right.
Point cardPointAt(Point centre, float radius, float degrees) {
  const float a = degrees * 0.017453292f;
  return {centre.x + radius * std::sin(a), centre.y - radius * std::cos(a)};
}

namespace {

constexpr float kDialDropStrongAlpha = 0.95f, kDialDropFaintAlpha = 0.3f;

// A value that is not finite becomes 0, infinity included, so it never ends up at the far end of
// the travel.
float dialClamp01(float x) { return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f; }

// A knob's angle: 270 degrees of travel from -135.
float dialKnobAngle(float x) { return 270.0f * dialClamp01(x) - 135.0f; }

// An arc slider's angle: from its start over its sweep.
float dialArcAngle(const ArcSlider& arc, float x) { return arc.start + arc.sweep * dialClamp01(x); }

// The arc between two angles, drawn from the smaller one with a positive sweep; nothing when they
// differ by minDegrees or less.
void dialArcBetween(Canvas& canvas, Point centre, float radius, float width, float a0, float a1,
                    const Paint& paint, float minDegrees) {
  // Written as a negated comparison so that a NaN angle is rejected too. Callers may pass the
  // angles in either order, which a slider with a negative sweep or a negative depth needs.
  if (!(std::abs(a1 - a0) > minDegrees)) return;
  canvas.drawArc(centre, radius, width, std::min(a0, a1), std::abs(a1 - a0), paint, true);
}

// A source's colour: gold for the LFO, pink for the envelope.
Color dialSourceColour(int source) { return source == 1 ? kPink : kGold; }

// The accent and light colours of a dial's section (the peaks take their own).
Color dialAccent(int dial, bool light) {
  // Dials 5 to 7 are tested first because they fall inside section 1, which spans dials 3 to 10.
  // Dials 0 to 2 are section 0, 11 to 16 section 2, and the rest section 3.
  if (dial >= 5 && dial <= 7) return light ? kPeakLight[dial - 5] : kPeakColor[dial - 5];
  const int section = dial <= 2 ? 0 : dial <= 10 ? 1 : dial <= 16 ? 2 : 3;
  return light ? sectionLight[section] : sectionColour[section];
}

}  // namespace

// The check that row is not negative is needed: gestureRow_ is negative when no gesture runs, so a
// control without a row, passed as -1, could otherwise match it and look hot.
bool Editor::isControlHot(const Control& control, int row) const {
  return (context_.stateOf(control) & (Context::kHovered | Context::kPressed)) != 0 ||
         (row >= 0 && gestureRow_ == row);
}

float Editor::dialPosition(int dial) const {
  if (dial < 0 || dial >= kDialCount) return 0;
  const int row = kDialRows[std::size_t(dial)];
  const formant::ParamInfo& info = formant::kParams[std::size_t(row)];
  // Linear over the parameter's range: a range of 2 to 10 with the value 4 gives 0.25. Should the
  // range be empty, the division gives a result that is not finite, and dialClamp01 turns it into
  // 0.
  const double v = (values_[std::size_t(row)] - info.minimum) / (info.maximum - info.minimum);
  return dialClamp01(float(v));
}

// A depth that is not finite counts as no modulation. Callers test for depths above or different
// from 0, and NaN would pass the second test.
float Editor::shownLfoDepth(int dial) const {
  const float d = float(lfoDepth(dial));
  return std::isfinite(d) ? d : 0.0f;
}

float Editor::shownEnvDepth(int dial) const {
  const float e = float(envDepth(dial));
  return std::isfinite(e) ? e : 0.0f;
}

// Source 0 is the LFO and 1 the envelope. Marks are emphasised while their tile is hovered,
// pressed or dragged, or while the dial itself is hot. modWidth reads this alpha back, so the
// opaque value has to stay exactly 1.
Color Editor::modColour(int dial, int source) const {
  const Control& tile = source == 1 ? cardControls_.envTile : cardControls_.lfoTile;
  const bool emphasised = (context_.stateOf(tile) & (Context::kHovered | Context::kPressed)) != 0 ||
                          tileDragSource_ == source || isDialHot(dial);
  return withAlpha(dialSourceColour(source), emphasised ? 1.0f : 0.8f);
}

float Editor::modWidth(int dial, int source) const {
  // Emphasised marks are opaque.
  return modColour(dial, source).a == 1.0f ? 2.0f : 1.2f;
}

// Returns where the value stands right now, as a share from 0 to 1. While the dial's own row is
// being dragged the modulation is left out, so the dot stays on the value being set. For example,
// position 0.5 with LFO depth 0.2 at -0.5 and envelope depth 0.3 at 0.5 gives 0.5 - 0.1 + 0.15 =
// 0.55.
float Editor::modulatedPosition(int dial) const {
  if (dial < 0 || dial >= kDialCount) return 0;
  const int row = kDialRows[std::size_t(dial)];
  const float d = shownLfoDepth(dial), e = shownEnvDepth(dial);
  const bool applies = gestureRow_ != row && (d > 0 || e != 0);
  const float lfo = std::isfinite(smoothedLfo_) ? smoothedLfo_ : 0.0f;
  const float env = std::isfinite(smoothedEnvelope_) ? smoothedEnvelope_ : 0.0f;
  const auto modulated = [&](float x) {
    return applies ? dialClamp01(x + d * lfo + e * env) : x;
  };
  // Dial 4 follows the running vowel step instead of its own value. Vowels count from 1, with 0
  // for none, and lie 0.25 apart on the dial.
  if (dial == 4 && gestureRow_ != row) {
    const VowelStepState steps = vowelStepState();
    if (steps.currentVowel > 0) {
      // A step after an empty one glides from its own vowel.
      const int previous = steps.previousVowel > 0 ? steps.previousVowel : steps.currentVowel;
      // Both ends are modulated and clamped before they are blended. Without modulation, gliding
      // from vowel 2 to vowel 4 runs from 0.25 to 0.75 and stands at 0.5 when the glide is half
      // done.
      const float g = modulated(float(previous - 1) * 0.25f);
      const float h = modulated(float(steps.currentVowel - 1) * 0.25f);
      const float glide = dialClamp01(float(steps.glideFraction));
      return g + (h - g) * glide;
    }
  }
  return modulated(dialPosition(dial));
}

// Fills text with either a modulation depth or the dial's value. True means that a depth is being
// pointed at or dragged, so the caller must show the text in place of the name. False still leaves
// the value text for the caller to show when the dial is hot; for a dial out of range the text is
// empty.
bool Editor::modLabel(int dial, std::array<char, 32>& text, Color& colour) const {
  colour = kValueText;
  text[0] = 0;
  if (dial < 0 || dial >= kDialCount) return false;
  if (dial < kModulatedDialCount) {
    const std::size_t i = std::size_t(dial);
    struct Line {
      int row;
      float depth;
      const std::vector<Control>* pills;
      const char* name;
      Color colour;
    };
    // The order decides the winner: when both depths qualify, the LFO line is shown.
    const std::array<Line, 2> lines{{
        {lfoDepthRow(dial), shownLfoDepth(dial), &cardControls_.lfoDepthPills, "lfo", kGoldLight},
        {envDepthRow(dial), shownEnvDepth(dial), &cardControls_.envDepthPills, "env", kPinkLight},
    }};
    for (const Line& line : lines) {
      const bool gesture = line.row >= 0 && gestureRow_ == line.row;
      const bool pillHot = i < line.pills->size() &&
                           (context_.stateOf((*line.pills)[i]) &
                            (Context::kHovered | Context::kPressed)) != 0;
      // Hovering a pill needs a depth other than 0, but a gesture is enough by itself. That keeps
      // the label up while the depth is dragged through 0, where it reads "off". Otherwise an LFO
      // depth of 0.25 reads "lfo 25%" and an envelope depth of -0.4 reads "env -40%".
      if ((line.depth != 0 || gesture) && (pillHot || gesture)) {
        const bool lfo = line.pills == &cardControls_.lfoDepthPills;
        if (lfo ? line.depth > 0 : line.depth != 0) {
          std::snprintf(text.data(), text.size(), lfo ? "%s %.0f%%" : "%s %+.0f%%", line.name,
                        double(line.depth) * 100.0);
        } else {
          std::snprintf(text.data(), text.size(), "%s off", line.name);
        }
        colour = line.colour;
        return true;
      }
    }
  }
  const int row = kDialRows[std::size_t(dial)];
  formant::paramValueText(formant::kParams[std::size_t(row)].id, values_[std::size_t(row)],
                          text.data(), text.size(), values_[std::size_t(kRowRepeatTriplet)] >= 0.5);
  return false;
}

// Draws the range marks outside the track, then the body, then the dot and the label. A dial
// without a knob place is skipped, so calling this for a slider draws nothing.
void Editor::paintKnob(Canvas& canvas, int dial) {
  const KnobPlace* place = knobPlace(dial);
  if (!place) return;
  const int row = kDialRows[std::size_t(dial)];
  const Color accent = dialAccent(dial, false), light = dialAccent(dial, true);
  const Point c = dialCentre(dial);
  const bool large = place->large;
  const float r = large ? kLargeKnobTrack : kSmallKnobTrack;
  const float v = dialPosition(dial);
  const bool hot = isControlHot(cardControls_.dials[std::size_t(dial)], row);
  const float d = shownLfoDepth(dial), e = shownEnvDepth(dial);

  if (d > 0) {
    // Both ends are clamped separately, so the mark stops at the end of the travel. With v at 0.9
    // and d at 0.2 it covers 0.7 to 1, which is an arc from 54 degrees with a sweep of 81.
    const float lo = dialClamp01(v - d), hi = dialClamp01(v + d);
    if (hi > lo) {
      canvas.drawArc(c, r + 5, modWidth(dial, 0), dialKnobAngle(lo), 270 * (hi - lo),
                     modColour(dial, 0), true);
    }
  }
  if (e != 0) {
    // The envelope moves the value one way only, so its mark runs from v to v + e. A negative
    // depth swaps the ends: v at 0.5 and e at -0.3 cover 0.2 to 0.5.
    const float lo = dialClamp01(std::min(v, v + e)), hi = dialClamp01(std::max(v, v + e));
    if (hi > lo) {
      canvas.drawArc(c, r + 8, modWidth(dial, 1), dialKnobAngle(lo), 270 * (hi - lo),
                     modColour(dial, 1), true);
    }
  }
  // The drop ring uses the radius of the dragged source's own range mark, 8 outside the track for
  // the envelope and 5 for the LFO. The dial under the drag gets the stronger ring.
  if (tileDragSource_ >= 0 && dial < kModulatedDialCount) {
    const bool target = dropTarget() == dial;
    canvas.drawArc(c, r + (tileDragSource_ == 1 ? 8.0f : 5.0f), target ? 2.5f : 1.5f, 0, 360,
                   withAlpha(dialSourceColour(tileDragSource_),
                             target ? kDialDropStrongAlpha : kDialDropFaintAlpha),
                   true);
  }
  paintKnobBody(canvas, dial, c, large, v, accent, hot);
  // The dot sits on the track radius, so it has to come after the body, whose slot and value arc
  // would cover it.
  if (d > 0 || e != 0) {
    paintModDot(canvas, cardPointAt(c, r, dialKnobAngle(modulatedPosition(dial))), dial);
  }

  std::array<char, 32> text{};
  Color colour;
  const char* name = kDialNames[std::size_t(dial)];
  if (modLabel(dial, text, colour)) {
    paintDialLabel(canvas, c, large, name, text.data(), colour, true);
  } else {
    paintDialLabel(canvas, c, large, name, text.data(), light, hot);
  }
}

// Paints the slot, the value arc and the socket, then the cap. The cap is a flat disc with a
// pointer dot when there is no 3D model, nothing while models are pending, and otherwise a picture
// from the preview atlas. With the model ready, a slot outside 0 to kKnobSlots - 1 gets no cap.
void Editor::paintKnobBody(Canvas& canvas, int slot, Point centre, bool large, float position,
                           const Color& accent, bool hot) {
  const float disc = large ? kLargeKnobDisc : kSmallKnobDisc;
  const float r = large ? kLargeKnobTrack : kSmallKnobTrack;
  const float v = dialClamp01(position);
  paintSlotArc(canvas, centre, r, -135, 270, 0.4f, 0.8f, false, kScreenGlow, 0);
  if (v > 0.002f) canvas.drawArc(centre, r, kTrackWidth, -135, 270 * v, accent, true);
  paintSocket(canvas, centre, disc, large ? 1.5f : 1.2f, large ? 1.0f : 0.8f);
  const float angle = dialKnobAngle(v);

  if (!knobModelReady_) {
    if (modelsPending_) return;
    canvas.fillCircle(centre, disc, hot ? kDiscHot : kDisc);
    canvas.fillCircle(cardPointAt(centre, 0.6f * disc, angle), large ? 3.0f : 2.2f, accent);
    return;
  }
  // Recorded before the reveal test below, so the entry is filled in even while the cap is still
  // fully transparent.
  if (slot >= 0 && slot < kKnobSlots) {
    knobs_[std::size_t(slot)] = {angle, accent, large, hot, true, 0};
  }
  // The cap fades in with modelReveal_. The pushed opacity covers the shadow as well as the
  // picture and must be popped again at the end, so there must be no return in between.
  const float m = modelReveal_;
  if (!(m > 0) || slot < 0 || slot >= kKnobSlots) return;
  if (m < 1) canvas.pushOpacity(m);
  const dorv::ui::CornerRadii round{disc, disc, disc, disc};
  canvas.drawBoxShadow({centre.x - disc, centre.y - disc, 2 * disc, 2 * disc}, round,
                       {{0, 0.15f * disc}, 0.4f * disc, 0, withAlpha(kDropShadow, 0.65f), false});
  const Rect picture = snapToPixels(canvas, {centre.x - 24, centre.y - 24, 48, 48});
  // The atlas is 240 by 368 with five 48-unit cells to a row, and the knob cells start 64 down.
  // The integer remainder and division pick column and row: slot 7 is column 2, row 1, so u is 96
  // / 240 = 0.4 and t is 112 / 368, about 0.304.
  const float u = float(slot % 5) * 48.0f / 240.0f;
  const float t = (float(slot / 5) * 48.0f + 64.0f) / 368.0f;
  canvas.drawPreview(picture, {u, t, 0.2f, 48.0f / 368.0f}, {1, 1, 1, 1}, true);
  if (m < 1) canvas.popOpacity();
}

// Draws the two slider shapes: arcs round the ring, and the straight bars of dials 11 to 16. Each
// shape draws its own slot, fill and marks, then both share the thumb, the dot and the label
// logic. Other dials are skipped.
void Editor::paintSliderDial(Canvas& canvas, int dial) {
  const ArcSlider* arc = arcSlider(dial);
  const bool straight = dial >= 11 && dial <= 16;
  if (!arc && !straight) return;
  const int row = kDialRows[std::size_t(dial)];
  const Color accent = dialAccent(dial, false), light = dialAccent(dial, true);
  // Arcs take their hover from the ring and name hit tests, and ignore it during any other gesture
  // or a tile drag. Straight sliders use their own control.
  const bool hot =
      arc ? gestureRow_ == row ||
                (gestureRow_ < 0 && tileDragSource_ < 0 &&
                 (hoveredRingDial_ == dial || hoveredArcName_ == dial))
          : isControlHot(cardControls_.dials[std::size_t(dial)], row);
  const float thumb = arc ? kThumbRadius : kBarThumbRadius;
  const float v = dialPosition(dial);
  const float d = shownLfoDepth(dial), e = shownEnvDepth(dial);
  const bool dragging = tileDragSource_ >= 0;
  const bool target = dragging && dropTarget() == dial;
  const Point c = kRingCenter;

  if (arc) {
    const auto angle = [&](float x) { return dialArcAngle(*arc, x); };
    // The sweep may be negative, so the slot starts from the smaller angle. Values still run from
    // arc->start, through dialArcAngle.
    paintSlotArc(canvas, c, kArcRadius, std::min(arc->start, arc->start + arc->sweep),
                 std::abs(arc->sweep), 1, 0.2f, true, kFormantGlow, kSlotDarken);
    // A centred slider fills from its middle towards the value on either side. At the middle the
    // two angles meet and nothing is filled.
    const float f = arc->centred ? 0.5f : 0.0f;
    dialArcBetween(canvas, c, kArcRadius, 3, angle(f), angle(v), accent, 0.3f);
    if (d > 0) {
      // The angle function clamps its input, so v - d and v + d stop at the arc's ends.
      dialArcBetween(canvas, c, kArcRadius + 6, modWidth(dial, 0), angle(v - d), angle(v + d),
                     modColour(dial, 0), 0.3f);
    }
    if (e != 0) {
      dialArcBetween(canvas, c, kArcRadius + 9, modWidth(dial, 1), angle(v), angle(v + e),
                     modColour(dial, 1), 0.3f);
    }
    if (dragging) {
      dialArcBetween(canvas, c, kArcRadius + (tileDragSource_ == 1 ? 9.0f : 6.0f),
                     target ? 2.5f : 1.5f, angle(0), angle(1),
                     withAlpha(dialSourceColour(tileDragSource_),
                               target ? kDialDropStrongAlpha : kDialDropFaintAlpha),
                     0);
    }
    if (arc->centred) {
      canvas.drawLine(cardPointAt(c, kArcRadius - 9, angle(0.5f)),
                      cardPointAt(c, kArcRadius - 5, angle(0.5f)), 1, kFaintText, true);
    }
  } else {
    const float w = kRepeatSliders.width;
    const float x = kRepeatSliders.x + float(dial - 11) * (w + kRepeatSliders.gap);
    const float y = kRepeatSliders.y;
    const Rect slot{x, y - 2, w, 4};
    paintSunkScreen(canvas, slot, 2, 2, 3, kSlotDarken);
    paintScreenGlow(canvas, slot, 2, kRepeatGlow);
    const bool centred = dial == 11;
    // Dial 11 is the centred bar and fills from its middle. With a width of 40 and v at 0.25, the
    // fill runs from 10 to 20 past the left edge.
    const float xf = x + w * (centred ? 0.5f : 0.0f), xv = x + w * v;
    if (std::abs(xv - xf) > 0.5f) {
      canvas.fillRoundedRect({std::min(xf, xv), y - 1.5f, std::abs(xv - xf), 3}, accent,
                             {1.5f, 1.5f, 1.5f, 1.5f});
    }
    if (centred) {
      canvas.drawLine({x + w / 2, y - 7}, {x + w / 2, y - 4}, 1, kFaintText, true);
    }
    // Draws a range mark below the bar, taking its ends in either order. Clamping keeps it within
    // the bar, and a mark of half a unit or less is left out.
    const auto mark = [&](float offset, float a, float b, int source) {
      const float x0 = x + w * dialClamp01(std::min(a, b));
      const float x1 = x + w * dialClamp01(std::max(a, b));
      if (x1 - x0 > 0.5f) {
        canvas.drawLine({x0, y + offset}, {x1, y + offset}, modWidth(dial, source),
                        modColour(dial, source), true);
      }
    };
    if (d > 0) mark(6, v - d, v + d, 0);
    if (e != 0) mark(9, v, v + e, 1);
    if (dragging) {
      canvas.strokeRoundedRect({slot.x - 6, slot.y - 6, slot.width + 12, slot.height + 12},
                               withAlpha(dialSourceColour(tileDragSource_),
                                         target ? kDialDropStrongAlpha : kDialDropFaintAlpha),
                               {7, 7, 7, 7}, {target ? 2.0f : 1.0f, target ? 2.0f : 1.0f,
                                              target ? 2.0f : 1.0f, target ? 2.0f : 1.0f});
    }
  }

  const Point p = thumbPosition(dial, v);
  if (hot) canvas.fillCircle(p, thumb + 3, withAlpha(accent, 0.25f));
  canvas.fillCircle(p, thumb, kDisc);
  canvas.fillCircle(p, thumb - 1.8f, light);
  if (d > 0 || e != 0) paintModDot(canvas, thumbPosition(dial, modulatedPosition(dial)), dial);

  std::array<char, 32> text{};
  Color colour = light;
  // modLabel's colour counts only when it returns true; otherwise the section's light colour is
  // used and the value replaces the name only while the slider is hot.
  bool showValue = modLabel(dial, text, colour);
  if (!showValue) {
    colour = light;
    showValue = hot;
  }
  const char* name = kDialNames[std::size_t(dial)];
  if (straight) {
    // paintDialLabel puts a small dial's text 33 below the given centre, so subtracting 33 here
    // lands it on nameY. The two numbers have to change together.
    paintDialLabel(canvas, {thumbPosition(dial, 0.5f).x, kRepeatSliders.nameY - 33}, false, name,
                   text.data(), colour, showValue);
    return;
  }
  const float middle = arc->start + arc->sweep / 2;
  const Point l = cardPointAt(c, kRingCenterY - kCardHeader, middle);
  // The label box is 80 wide. On the left of the ring it ends at l.x with its text aligned right,
  // on the right it starts there, and a centred arc's box straddles it. With l.x at 100 left of
  // the centre, the box spans 20 to 100.
  const float left = arc->centred ? l.x - 40 : l.x < c.x ? l.x - 80 : l.x;
  const int alignment = arc->centred ? 1 : l.x < c.x ? 2 : 0;
  if (showValue) {
    drawLabel(canvas, {left, l.y - 6.5f, 80, 13}, text.data(), kSmallValueSize.size, colour,
              alignment, true);
  } else {
    drawLabel(canvas, {left, l.y - 7.5f, 80, 15}, name, kNameText.size, kNameColor, alignment,
              false);
  }
}

// Draws the name or the value in the same place, centred under the dial but shifted sideways where
// it would leave the card that contains the centre. A centre outside the four cards gets no shift.
void Editor::paintDialLabel(Canvas& canvas, Point centre, bool large, std::string_view name,
                            std::string_view text, const Color& colour, bool showValue) {
  const float y = centre.y + (large ? 41.0f : 33.0f);
  const float size =
      showValue ? (large ? kValueSize.size : kSmallValueSize.size) : kNameText.size;
  const std::string_view shown = showValue ? text : name;
  float x = centre.x;
  for (const Rect* card : {&kFilterCard, &kFormantCard, &kRepeatCard, &kOutputCard}) {
    if (!(centre.x > card->x && centre.x < card->x + card->width && centre.y > card->y &&
          centre.y < card->y + card->height)) {
      continue;
    }
    // The estimated width keeps the text inside the card.
    const float half = 0.6f * size * float(shown.size()) / 2;
    // With ten characters at size 10 the half width is 30, so in a card from 0 to 100 the text
    // centre is held between 34 and 66. When the text is too wide, lo exceeds hi and the outer max
    // makes lo win, which keeps the start of the text inside.
    const float lo = card->x + 4 + half, hi = card->x + card->width - 4 - half;
    x = std::min(std::max(x, lo), std::max(lo, hi));
    break;
  }
  drawLabel(canvas, {x - 40, y - 7.5f, 80, 15}, shown, size, showValue ? colour : kNameColor, 1,
            showValue);
}

// One dot stands for both sources: it takes kTitle when both modulate, or the single source's
// light colour. The larger background circle leaves a rim of 1.5 that sets the dot off from what
// lies beneath.
void Editor::paintModDot(Canvas& canvas, Point point, int dial) {
  const bool lfo = shownLfoDepth(dial) > 0, env = shownEnvDepth(dial) != 0;
  if (!lfo && !env) return;
  const Color colour = lfo && env ? kTitle : lfo ? kGoldLight : kPinkLight;
  canvas.fillCircle(point, 4.7f, kBackground);
  canvas.fillCircle(point, 3.2f, colour);
}

// Shows the handle for a modulation depth. At zero depth it appears only while the dial is hot or
// the depth is being dragged, so it does not vanish in mid-drag at 0. A negative depthRow counts
// as zero depth.
void Editor::paintDepthPill(Canvas& canvas, Point centre, const Control& pill, int depthRow,
                            const Color& colour, bool dialHot, float position) {
  const bool gesture = depthRow >= 0 && gestureRow_ == depthRow;
  const double depth = depthRow >= 0 ? values_[std::size_t(depthRow)] : 0.0;
  const bool zero = depth == 0 || !std::isfinite(depth);
  if (zero && !gesture && !dialHot) return;
  const bool hot = isControlHot(pill, depthRow);
  canvas.fillCircle(centre, 5.5f, kCard);
  paintTrimmer(canvas, centre, hot ? 4.5f : 4.0f, colour, dialClamp01(position));
}

void Editor::paintCardSwitch(Canvas& canvas, int which) {
  const bool formant = which == 1;
  const Rect& card = formant ? kFormantCard : kFilterCard;
  const int row = formant ? kRowFormantBypass : kRowFilterBypass;
  const Control& control = formant ? cardControls_.formantBypass : cardControls_.filterBypass;
  const Color section = sectionColour[formant ? 1 : 0];
  // The row holds the bypass, so the dot is lit when the value is below 0.5.
  const bool on = !(values_[std::size_t(row)] >= 0.5);
  const bool hovered = (context_.stateOf(control) & Context::kHovered) != 0;
  const Color colour = on ? section : Color::mix(kCard, section, hovered ? 0.5f : 0.3f);
  paintSwitchDot(canvas, {card.x + card.width - 21, card.y + 19}, 6, colour, on);
}

// Marks the bandwidth of the peak being dragged or, failing that, the one under the pointer. It
// stays hidden during a tile drag, under open menus or the panel, and on the robot display, which
// has no curve to mark.
void Editor::paintPeakMarker(Canvas& canvas) {
  int peak = peakDrag_;
  if (peak < 0 && context_.hovered() == &cardControls_.formantPeaks) peak = shownPeakAt(pointer_);
  if (peak < 0 || peak > 2) return;
  if (tileDragSource_ >= 0 || presetMenuOpen_ || headerMenuOpen_ || panelOpen_ ||
      dialMenuRow_ >= 0 || robotDisplay()) {
    return;
  }
  const DisplayResponse response = displayResponse();
  const double f0 = formantPeakHz(response, peak);
  const double r = responseDb(response, f0);
  const double b = response.coefficients[formant::kFormantDamping];
  // These are the half-power edges of a second-order resonance with damping b: they lie evenly
  // about f0 on a log scale and are f0 * b apart. With f0 at 1000 and b at 0.2, root is about
  // 1.005 and the edges are about 905 and 1105 Hz.
  const double root = std::sqrt(1 + b * b / 4);
  const double lo = f0 * (root - b / 2), hi = f0 * (root + b / 2);
  // Log scale from 20 Hz at the left edge to 20 kHz at the right, so about 632 Hz falls in the
  // middle.
  const auto x = [](double hz) {
    return float(kDisplay.x + kDisplay.width * std::log(hz / 20.0) / std::log(1000.0));
  };
  const float top = kDisplay.y + 12, bottom = kDisplay.y + kDisplay.height - 18;
  // Maps 24 dB to top and -36 dB to bottom, then moves 12 further down so the marker hangs below
  // the peak. A level of -6 dB lies halfway. The next line keeps it 6 above the display's lower
  // edge.
  float y = top + float((24 - std::clamp(r, -36.0, 24.0)) / 60) * (bottom - top) + 12;
  y = std::min(y, kDisplay.y + kDisplay.height - 6);
  // Must come before x is called, because the logarithm needs a frequency above 0. The negated
  // test also catches NaN.
  if (!std::isfinite(y) || !(lo > 0)) return;
  const Color colour = withAlpha(kPeakColor[peak], 0.7f);
  canvas.drawLine({x(lo), y}, {x(hi), y}, 1.5f, colour, true);
  canvas.drawLine({x(lo), y - 3}, {x(lo), y + 3}, 1.5f, colour, true);
  canvas.drawLine({x(hi), y - 3}, {x(hi), y + 3}, 1.5f, colour, true);
}

}  // namespace editor
