// The Repeat card: its strip (one bar of interval slots with their slices and fading repeats,
// the output's waveform and the playhead), the rate pills, Triplet and Reverse, Tape and
// Stretch, the dice and the card's on/off dot.
#include <algorithm>
#include <array>
#include <cmath>

#include "dorv/ui/canvas/Canvas.h"
#include "editor/input/DragGeometry.h"
#include "editor/Editor.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/CardDrawing.h"
#include "editor/paint/Recipes.h"
#include "engine/LfoShape.h"
#include "engine/RepeatGrid.h"
#include "engine/ValueTables.h"

namespace editor {

using dorv::ui::Color;
using dorv::ui::Context;
using dorv::ui::Paint;
using dorv::ui::Point;
using dorv::ui::Rect;

namespace {

// paramRow gives a parameter's index, used for both values_ and formant::kParams.
constexpr int kRepeatRowOn = paramRow(formant::kIdRepeat);
constexpr int kRepeatRowReverse = paramRow(formant::kIdRepeatReverse);
constexpr int kRepeatRowPitchMode = paramRow(formant::kIdRepeatPitchMode);
constexpr int kRepeatRowDecay = paramRow(formant::kIdRepeatDecay);
constexpr int kRepeatRowDecayLfo = paramRow(formant::kIdRepeatDecayLfo);
constexpr int kRepeatRowPattern = paramRow(formant::kIdRepeatPattern);
// Bounds the loop in paintRepeatSlot when the repeats are very short; the first slice isn't
// counted.
constexpr int kRepeatMaxRepeats = 128;

// x reduced into [0, period); a result that rounds to the period (or a NaN) reads 0.
double repeatWrap(double x, double period) {
  // floor, unlike a plain remainder, also brings negatives into range: -1 with period 4 gives -1 +
  // 4 = 3.
  const double r = x - std::floor(x / period) * period;
  return r >= 0 && r < period ? r : 0.0;
}

// Everything a slot's drawing reads of the transport, with the defaults of a missing one.
struct RepeatTransport {
  double barStart = 0, offset = 0, tempo = 120;
};

// The grey of the colour's luma.
Color repeatGrey(const Color& c) {
  // These are the Rec. 709 luma weights. Alpha comes back as 1, and callers set their own
  // afterwards.
  const float luma = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  return {luma, luma, luma, 1};
}

// The LFO depth row of a Repeat parameter that the strip modulates; -1 for the others.
int repeatLfoDepthRow(std::uint32_t id) {
  // Decay has a depth row too but isn't listed, because paintRepeatSlot modulates it itself, once
  // per repeat.
  switch (id) {
    case formant::kIdRepeatChance:
      return paramRow(formant::kIdRepeatChanceLfo);
    case formant::kIdRepeatSize:
      return paramRow(formant::kIdRepeatSizeLfo);
    case formant::kIdRepeatPitch:
      return paramRow(formant::kIdRepeatPitchLfo);
    case formant::kIdRepeatCount:
      return paramRow(formant::kIdRepeatCountLfo);
    default:
      return -1;
  }
}

// min + (max - min) x clamp(depth x lfo + the value's share of its range).
double repeatModulated(int row, double value, double depth, double lfo) {
  // With a range of 0..10, value 5 and depth 0.5, an LFO of 1 gives 0.5 + 0.5 = 1 and so 10, while
  // -1 gives 0. The division needs a maximum above the minimum.
  const formant::ParamInfo& info = formant::kParams[std::size_t(row)];
  const double range = info.maximum - info.minimum;
  const double share = std::clamp((value - info.minimum) / range, 0.0, 1.0);
  return info.minimum + range * std::clamp(depth * lfo + share, 0.0, 1.0);
}

}  // namespace

// Evaluates the LFO at the given beat instead of at the playhead, so each slot shows the value of
// its own time.
double Editor::repeatValueAt(std::uint32_t id, double beat) const {
  const int row = paramRow(id);
  const double value = values_[std::size_t(row)];
  const int depthRow = repeatLfoDepthRow(id);
  const double depth = depthRow < 0 ? 0.0 : values_[std::size_t(depthRow)];
  // Zero, negative and NaN depths all return the plain value, as do parameters without a depth
  // row.
  if (!(depth > 0)) return value;
  const double offset = transportValid_ && std::isfinite(transport_.positionOffset)
                            ? transport_.positionOffset
                            : 0.0;
  const std::size_t rate = std::size_t(std::clamp(
      std::round(values_[std::size_t(kRowLfoRate)]), 0.0,
      double(formant::kLfoRateCyclesPerBeat.size() - 1)));
  // The LFO's rising sawtooth without its reset ramp.
  const double phase = (beat + offset) * formant::kLfoRateCyclesPerBeat[rate];
  // Maps the phase's fraction from 0..1 to -1..1: phase 2.25 gives 2 x 0.25 - 1 = -0.5.
  return repeatModulated(row, value, depth, 2 * (phase - std::floor(phase)) - 1);
}

void Editor::paintRepeatCard(dorv::ui::Canvas& canvas) {
  paintRepeatStrip(canvas);

  const Rect strip = kRepeatStrip;
  // Looks at hovering alone, so a press by itself doesn't light a pill; the dice below tests both.
  const auto hovered = [this](const dorv::ui::Control& c) {
    return (context_.stateOf(c) & Context::kHovered) != 0;
  };
  const bool triplet = values_[std::size_t(kRowRepeatTriplet)] >= 0.5;
  const float pillY = strip.bottom() + kRatePillTop;
  // The five rate pills share what is left after the two option pills, the gap between those, the
  // gap between the groups and the four gaps between the rates.
  const float pillWidth = (strip.width - 2 * kRepeatOptionWidth - kRatePillGap -
                           kRepeatOptionsGap - 4 * kRatePillGap) /
                          5;
  const double rate = values_[std::size_t(kRowRepeatRate)];
  // NaN is replaced first because converting it to int is undefined. A value of 2.6 rounds to 3
  // and selects \"1/2\".
  const int chosenRate = int(std::clamp(std::isnan(rate) ? 0.0 : std::round(rate), 0.0, 4.0));
  static constexpr std::array<const char*, 5> kRateLabels{"1/16", "1/8", "1/4", "1/2", "1/1"};
  for (int i = 0; i < 5; ++i) {
    // The longest label, 1/16T, takes six of the eight bytes with its terminator.
    std::array<char, 8> label{};
    std::snprintf(label.data(), label.size(), "%s%s", kRateLabels[std::size_t(i)],
                  triplet ? "T" : "");
    const dorv::ui::Control* control =
        std::size_t(i) < cardControls_.ratePills.size() ? &cardControls_.ratePills[std::size_t(i)]
                                                        : nullptr;
    paintRepeatPill(canvas, {strip.x + float(i) * (pillWidth + kRatePillGap), pillY, pillWidth,
                             kPillHeight},
                    label.data(), i == chosenRate, control && hovered(*control));
  }
  paintRepeatPill(
      canvas,
      {strip.right() - 2 * kRepeatOptionWidth - kRatePillGap, pillY, kRepeatOptionWidth, kPillHeight},
      "Triplet", triplet, hovered(cardControls_.repeatTriplet));
  paintRepeatPill(canvas, {strip.right() - kRepeatOptionWidth, pillY, kRepeatOptionWidth, kPillHeight},
                  "Reverse", values_[std::size_t(kRepeatRowReverse)] >= 0.5,
                  hovered(cardControls_.repeatReverse));

  const Rect card = kRepeatCard;
  // Tape and Stretch read the same value from opposite sides of 0.5, so exactly one of them is
  // lit.
  const bool tape = values_[std::size_t(kRepeatRowPitchMode)] < 0.5;
  const auto modeHovered = [&](std::size_t i) {
    return i < cardControls_.pitchModes.size() && hovered(cardControls_.pitchModes[i]);
  };
  paintRepeatPill(canvas, {card.right() - 129, card.y + 9, 36, 20}, "Tape", tape, modeHovered(0));
  paintRepeatPill(canvas, {card.right() - 88, card.y + 9, 48, 20}, "Stretch", !tape,
                  modeHovered(1));

  // The dice: Randomize Repeat.
  const Rect dice{card.right() - 159, card.y + 9, 20, 20};
  const bool diceHot = (context_.stateOf(cardControls_.randomizeRepeat) &
                        (Context::kHovered | Context::kPressed)) != 0;
  const Rect face = paintPillWell(canvas, dice, 6);
  canvas.fillRoundedRect(face, Paint(kPill), {5, 5, 5, 5}, {1, 1, 1, 1},
                         withAlpha(diceHot ? kPillEdgeHot : kPillEdge, 0.5f));
  paintDiceIcon(canvas, {dice.x + dice.width / 2, dice.y + dice.height / 2}, 0.7f,
                diceHot ? kText : kDimText);

  const bool on = values_[std::size_t(kRepeatRowOn)] >= 0.5;
  // The off state mixes some orange into the card colour, more of it when hovered, so the dot
  // stays visible.
  paintSwitchDot(canvas, {card.right() - 21, card.y + 19}, 6,
                 on ? kOrange
                    : Color::mix(kCard, kOrange, hovered(cardControls_.repeat) ? 0.5f : 0.3f),
                 on);
}

void Editor::paintRepeatPill(dorv::ui::Canvas& canvas, const Rect& rect, std::string_view label,
                             bool chosen, bool hovered) {
  const Rect face = paintPillWell(canvas, rect, 6);
  // A chosen pill looks the same whether hovered or not, as `hovered` is read only in the other
  // branch.
  if (chosen) {
    canvas.fillRoundedRect(face, Paint(withAlpha(kOrange, 0.16f)), {5, 5, 5, 5},
                           {1, 1, 1, 1}, withAlpha(kOrange, 0.425f));
  } else {
    canvas.fillRoundedRect(face, Paint(kPill), {5, 5, 5, 5}, {1, 1, 1, 1},
                           withAlpha(hovered ? kPillEdgeHot : kPillEdge, 0.5f));
  }
  drawLabel(canvas, rect, label, kSmallText.size,
            chosen    ? kOrangeLight
            : hovered ? kText
                      : kFaintText,
            1, false);
}

void paintDiceIcon(dorv::ui::Canvas& canvas, Point centre, float scale, const Color& colour) {
  // Every measure scales together: at scale 0.7 the half side is 4.55 px and the line about 0.99
  // px.
  const float half = 6.5f * scale, corner = 2.5f * scale, line = 1.2f * scale / 0.85f;
  canvas.strokeRoundedRect({centre.x - half, centre.y - half, 2 * half, 2 * half}, Paint(colour),
                           {corner, corner, corner, corner}, {line, line, line, line});
  const float pip = 0.65f * line, d = 2.9f * scale;
  for (const Point p : {centre, Point{centre.x - d, centre.y - d}, Point{centre.x + d, centre.y - d},
                        Point{centre.x - d, centre.y + d}, Point{centre.x + d, centre.y + d}}) {
    canvas.fillCircle(p, pip, Paint(colour));
  }
}

// The strip is one bar wide and is overwritten in a loop: left of the playhead lies the current
// bar, right of it what remains of the previous one. Layers go on in order: screen, slots,
// waveform, playhead, glow.
void Editor::paintRepeatStrip(dorv::ui::Canvas& canvas) {
  const Rect strip = kRepeatStrip;
  paintSunkScreen(canvas, strip, kSmallScreenRadius, kSmallWellLip, kSmallWellRadius, 0);
  canvas.pushClip(strip, {kSmallScreenRadius, kSmallScreenRadius, kSmallScreenRadius,
                          kSmallScreenRadius});

  // Without a transport read the position and the bar start count as 0.
  const double p = transportValid_ ? transport_.beatPosition : 0.0;
  const double s0 = transportValid_ && std::isfinite(transport_.barStart) ? transport_.barStart : 0.0;
  const double bar = barBeats();
  // Finds the start of the bar holding p even if the reported bar start is several bars off: with
  // s0 0, bar 4 and p 9.5 it gives 8. floor keeps this right for p before s0 as well.
  const double b0 = s0 + bar * std::floor((p - s0) / bar);
  const double interval = repeatIntervalBeats();

  // The slots: the current bar up to the playhead, then the end of the previous bar after it.
  const auto slots = [&](double from, double to, double reference) {
    // Slots lie on multiples of the interval counted from beat 0. The first may begin before
    // `from`; the next line moves on if rounding in the division left k one slot short.
    double k = std::floor(from / interval);
    if ((k + 1) * interval <= from) k += 1;
    for (; k * interval < to; k += 1) {
      const double t = k * interval;
      paintRepeatSlot(canvas, t, reference, std::max(t, from), std::min(t + interval, to));
    }
  };
  // With bar 4 and p 9.5, this draws beats 8 to 9.5 over the left 37.5 % of the strip, and the
  // next call draws 5.5 to 8, measured from beat 4, over the rest.
  slots(b0, p, b0);
  slots(p - bar, b0, b0 - bar);

  // The waveform: a column is 1/60 of a bar, placed by its age behind the playhead.
  const std::uint64_t pattern = patternWord(values_[std::size_t(kRepeatRowPattern)]);
  // Keeps 4 px free above and 15 below, where the slots' 7 px bars run from 11 px above the bottom
  // edge.
  const float centreY = strip.y + 4 + (strip.height - 19) / 2;
  const float maxHalf = 0.375f * (strip.height - 19);
  const Color grey = repeatGrey(kOrange);
  const double counter = double(peakCounter_);
  for (std::size_t i = 0; i < peakColumns_.size(); ++i) {
    // Column i has the number counter - 133 + i, and 0.5 takes its middle. With scroll and counter
    // both 200, column 133 is 201 - 200.5 = half a column old, or 1/120 of a bar.
    const double age = (waveformScroll_ + 1 - (counter - 133 + double(i) + 0.5)) * bar / 60;
    // Columns ahead of the playhead are skipped, and so are those a bar old or more, which would
    // wrap round onto newer ones.
    if (!(age >= 0 && age < bar)) continue;
    const plugin::PeakEntry& column = peakColumns_[i];
    const double q = p - age;
    const float x = strip.x + strip.width * float(repeatWrap(q - s0, bar) / bar);
    const float level = std::clamp(column.level, 0.0f, 1.0f);
    // The power lifts quiet sounds, so that level 0.1 draws at about 0.2 of the full height. The
    // minimum keeps a short line even for silence.
    const float half = std::max(std::pow(level, 0.7f) * maxHalf, 1.0f);
    // Tests the unclamped level, since the clamped one can never exceed 1.
    Color colour = column.level > 1 ? kPink : column.repeatActive ? kOrange : kRepeatPlayed;
    float strength = 1;
    // The small nudge keeps a column on a slot's boundary from falling into the slot before it
    // through rounding.
    const double slotStart = std::floor(q / interval + 1e-9) * interval;
    // A slot that the pattern skips turns grey and dim, overriding the pink and orange chosen
    // above.
    if (formant::repeatPatternBit(pattern, repeatWrap(slotStart - s0, bar))) {
      colour = grey;
      strength = 0.45f;
    }
    // Opacity falls in a straight line with age: 1 at the playhead, 0.675 after half a bar and
    // near 0.35 after a whole one.
    colour.a = float(((1 - age / bar) * 0.65 + 0.35) * strength);
    canvas.drawLine({x, centreY - half}, {x, centreY + half}, 2.2f, Paint(colour), true);
  }

  if (transportValid_) {
    const float x = strip.x + strip.width * float(repeatWrap(p - s0, bar) / bar);
    const bool on = values_[std::size_t(kRepeatRowOn)] >= 0.5;
    canvas.drawLine({x, strip.y}, {x, strip.bottom()}, 1.5f,
                    Paint(withAlpha(kRepeatPlayhead, on ? 0.9f : 0.45f)), false);
  }
  // Balances the pushClip above; the glow is then drawn without that clip.
  canvas.popClip();
  paintScreenGlow(canvas, strip, kSmallScreenRadius, kRepeatGlow);
}

// All beats are worked out from the whole slot and cut to the visible range only when drawn, so a
// slot split by the playhead keeps the same timing on both sides. `reference` is the beat at the
// strip's left edge.
void Editor::paintRepeatSlot(dorv::ui::Canvas& canvas, double slotStart, double reference,
                             double visibleStart, double visibleEnd) {
  const Rect strip = kRepeatStrip;
  const double bar = barBeats();
  const auto x = [&](double beat) {
    return strip.x + strip.width * float((beat - reference) / bar);
  };
  const double t = slotStart;
  // The exact comparison works because the caller passes max(t, from), which is t itself whenever
  // the slot's start is in view.
  if (visibleStart == t) {
    canvas.drawLine({x(t), strip.y}, {x(t), strip.bottom()}, 1, Paint(kRepeatGrid), true);
  }
  // With Repeat off only the grid lines are left.
  if (values_[std::size_t(kRepeatRowOn)] < 0.5) return;

  RepeatTransport now;
  if (transportValid_) {
    now.barStart = std::isfinite(transport_.barStart) ? transport_.barStart : 0.0;
    now.offset = std::isfinite(transport_.positionOffset) ? transport_.positionOffset : 0.0;
  }
  // The negated test also sends a NaN tempo to 120.
  now.tempo = !(transport_.tempo > 0) ? 120.0 : transport_.tempo;
  const double interval = repeatIntervalBeats();
  const std::uint64_t pattern = patternWord(values_[std::size_t(kRepeatRowPattern)]);
  // The pattern is looked up by the slot's distance in beats from the bar start, wrapped into one
  // bar.
  const bool skipped = formant::repeatPatternBit(pattern, repeatWrap(t - now.barStart, bar));
  Color colour = skipped ? repeatGrey(kOrange) : kOrange;
  const double strength = skipped ? 0.45 : 1.0;

  // Chance sets the opacity but never hides a slot: 0 gives 0.2, 0.5 gives 0.6 and 1 gives 1,
  // before the dimming of a skipped slot.
  const double m = (repeatValueAt(formant::kIdRepeatChance, t) * 0.8 + 0.2) * strength;
  // Converts seconds to beats: 0.25 s at 120 is 0.5 beat.
  const double slice =
      now.tempo *
      repeatSliceSeconds(repeatValueAt(formant::kIdRepeatSize, t), interval, now.tempo) / 60;
  // Semitones to a frequency ratio: 12 gives 2 and -12 gives 0.5.
  const double pitch = std::exp2(std::round(repeatValueAt(formant::kIdRepeatPitch, t)) / 12);
  const double count = std::round(repeatValueAt(formant::kIdRepeatCount, t));
  // The count includes the first slice, and the slot's end cuts the rest. With slice 0.25 and
  // interval 1, a count of 3 ends at t + 0.75 and a count of 8 at t + 1.
  const double end = std::min(t + interval, t + slice * count);
  const float barY = strip.bottom() - 11;

  // A piece [from, to) of the slot's sound, drawn over its visible part.
  const auto piece = [&](double from, double to, double alpha) {
    const double a = std::max(from, visibleStart), b = std::min(to, visibleEnd);
    if (!(a < b)) return;
    colour.a = float(alpha);
    // Half a pixel off each side separates neighbouring pieces, and the minimum keeps very short
    // ones visible.
    canvas.fillRoundedRect({x(a) + 0.5f, barY, std::max(x(b) - x(a) - 1, 1.0f), 7}, Paint(colour),
                           {2, 2, 2, 2});
  };
  piece(t, std::min(t + slice, end), 0.9 * m);
  // A slot narrower than a pixel: its repeats would land on the same pixel.
  if (strip.width * interval / bar < 1) return;

  // In Tape mode pitch changes the duration too, so a ratio of 2 halves each repeat; Stretch keeps
  // the slice's length.
  const double length = values_[std::size_t(kRepeatRowPitchMode)] < 0.5 ? slice / pitch : slice;
  const double decayDepth = values_[std::size_t(kRepeatRowDecayLfo)];
  const double decayValue = values_[std::size_t(kRepeatRowDecay)];
  formant::LfoRate lfo;
  double beatsPerSample = 0;
  // Without a depth the decay is constant, and the LFO set up here is never read.
  if (decayDepth > 0) {
    const double sampleRate = controller_.sampleRate();
    const double rate = !(sampleRate > 0) ? 48000.0 : sampleRate;
    lfo.cyclesPerBeat = formant::kLfoRateCyclesPerBeat[std::size_t(std::clamp(
        std::round(values_[std::size_t(kRowLfoRate)]), 0.0,
        double(formant::kLfoRateCyclesPerBeat.size() - 1)))];
    lfo.rampLengthSamples = std::max(1.0, rate * 0.002);  // the engine's 2 ms reset ramp
    // Beats covered by one sample: 120 / 60 / 48000 is 1/24000.
    beatsPerSample = now.tempo / 60 / rate;
  }
  double level = 1, h = t + slice;
  for (int i = 0; i < kRepeatMaxRepeats && h < end; ++i) {
    // Decay is read at each repeat's own beat, whereas chance, size, pitch and count are fixed at
    // the slot's start.
    const double decay =
        decayDepth > 0 ? repeatModulated(kRepeatRowDecay, decayValue, decayDepth,
                                         formant::lfoShape(lfo, h + now.offset, beatsPerSample))
                       : decayValue;
    // Decay compounds: 0.5 leaves 0.5, then 0.25, then 0.125.
    level *= 1 - decay;
    // A second fade drops from 0.5 by 0.05 per repeat and holds at 0.15 from the eighth on. With
    // decay 0.5 and m 1, the first two repeats get 0.25 and 0.1125.
    piece(h, std::min(h + length, end), level * std::max(0.5 - 0.05 * i, 0.15) * m);
    h += length;
  }
}

}  // namespace editor
