// The Formant card: the ring of vowels with its modulation arcs and thumb, the mouth's round
// screen (camera picture, LED mouth, or the 3D mouth over its glow, breath and bubbles, or the
// flat mouth), the vowel bars round it, the grille, the bypass veil and the whole card drawn
// again over a turning panel.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/text/CanvasText.h"
#include "dorv/ui/canvas/ImageRef.h"
#include "editor/controls/DialGeometry.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/display/LedFace.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/CardPainters.h"
#include "editor/paint/Recipes.h"
#include "editor/scene/MouthShape.h"

namespace editor {

using dorv::ui::Canvas;
using dorv::ui::Color;
using dorv::ui::GradientStop;
using dorv::ui::Paint;
using dorv::ui::Point;
using dorv::ui::Rect;

namespace {

constexpr float kFormantTwoPi = 6.2831854820251465f;
constexpr int kFormantBubbleCount = 26;
constexpr std::array<const char*, 5> kFormantVowelLetters{"A", "E", "I", "O", "U"};

// One rising bubble; its colours come from the theme by `colour` (0 violet, 1 pink, 2 title).
struct FormantBubble {
  // Spread is the place across the screen from -1 to 1, offset a share of the whole rise, and
  // speed the distance per unit of breath phase. Sway is the sideways swing, which repeats every
  // period and starts at phase, counted in turns.
  float spread, offset, speed, sway, period, phase, radius, brightness;
  int colour;
};

// The 26 bubbles from a fixed linear congruential stream: each particle takes the next eight
// numbers (the stream advances before each use).
const std::array<FormantBubble, kFormantBubbleCount>& formantBubbles() {
  // Built on the first call and kept; the seed is fixed, so every run shows the same bubbles.
  static const std::array<FormantBubble, kFormantBubbleCount> table = [] {
    std::array<FormantBubble, kFormantBubbleCount> out{};
    std::uint32_t x = 24301;
    const auto next = [&x] {
      // The step relies on unsigned arithmetic wrapping at 32 bits. The top 24 bits are kept
      // because a float holds them exactly, so the result can reach 0 but never 1.
      x = 1664525u * x + 1013904223u;
      return float(x >> 8) * 5.9604644775390625e-8f;  // 2^-24
    };
    for (int i = 0; i < kFormantBubbleCount; ++i) {
      std::array<float, 8> z{};
      // The draws are taken in order before any is used. Drawing more or fewer per bubble would
      // shift the numbers of all the bubbles after it.
      for (float& n : z) n = next();
      // Each bubble gets its own slice, 1/26 of the width, so they cannot bunch up: bubble 0 falls
      // between -1 and about -0.92, bubble 25 between about 0.92 and 1.
      out[std::size_t(i)] = {(z[0] + float(i)) * 2 / kFormantBubbleCount - 1,
                             z[1],
                             5 + 7 * z[2],
                             1.5f + 2.5f * z[3],
                             2.5f + 2.5f * z[4],
                             z[5],
                             0.22f + 0.3f * z[6],
                             0.25f + 0.3f * z[7],
                             i % 3};
    }
    return out;
  }();
  return table;
}

// Positive infinity also gives 0, not 1, and NaN is caught here because clamp would pass it on.
float formantClamp01(float x) { return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f; }

// The lips' top and bottom edges at u (-1..1 across the mouth's outer width) for an opening
// half-height h and a lip thickness l.
float formantLipTop(float cy, float u, float h, float l) {
  // The narrow bump lowers the top edge in the middle to form the notch of the upper lip; at u =
  // 0.18 it has fallen to about 37 percent. With h = 10 and l = 5 the middle lies 16 - 3 = 13
  // above cy. Beyond u = 1 the power has a negative base and yields NaN, so callers must skip such
  // columns.
  const float bump = u / 0.18f;
  return cy - (h + 1.2f * l) * std::pow(1 - u * u, 0.8f) + 0.6f * l * std::exp(-bump * bump);
}
float formantLipBottom(float cy, float u, float h, float l) {
  // At u = -1 and u = 1 this comes back to cy, as the top edge very nearly does, so the two edges
  // meet at the corners of the mouth.
  return cy + (h + 1.3f * l) * std::pow(1 - u * u, 0.9f);
}

// Half an ellipse's height at x across its half-width (0 outside it).
float formantHalfHeight(float x, float halfWidth, float halfHeight) {
  const float q = x / halfWidth;
  // A zero half-width makes q infinite or NaN, which fails the comparison and gives 0.
  return std::abs(q) < 1 ? halfHeight * std::sqrt(1 - q * q) : 0.0f;
}

// An LED cell's lit lip and tongue levels from 4 x 4 samples.
struct FormantLedCell {
  float lip = 0, tongue = 0;
};

FormantLedCell formantLedCell(Point cell, Point c, float a, const MouthShape& shape) {
  // The LED mouth has a slightly narrower opening and thicker lips than the flat mouth, which uses
  // the shape's numbers as they are.
  const float w = 0.88f * shape.spread, h = shape.opening, t = 1.6f * shape.depth;
  const float outer = w + t;
  // Cells wholly beside, above or below the lips hold no sample on them.
  if (std::abs(cell.x - c.x) - a / 2 >= outer || cell.y + a / 2 < c.y - (h + 1.2f * t) - 0.6f * t ||
      cell.y - a / 2 > c.y + h + 1.3f * t) {
    return {};
  }
  // The same limit as in the flat mouth: an opening of 6 or less shows no tongue.
  const bool tongueShows = h > 6;
  const float tongueY = c.y + 0.45f * h;
  int lips = 0, tongues = 0;
  for (int kx = 0; kx < 4; ++kx) {
    // The samples sit at -0.375, -0.125, 0.125 and 0.375 of the cell's size from its centre, and x
    // is measured from the mouth's centre.
    const float x = cell.x + ((float(kx) + 0.5f) / 4 - 0.5f) * a - c.x;
    const float u = x / outer;
    // Written as a negation so that NaN is skipped too; it also keeps the base of the lip curves'
    // powers positive.
    if (!(std::abs(u) < 1)) continue;
    // What each of the column's four samples is measured against.
    const float top = formantLipTop(c.y, u, h, t), bottom = formantLipBottom(c.y, u, h, t);
    const float o = formantHalfHeight(x, w, h);
    const bool inTongue = tongueShows && std::abs(x) < 0.42f * w;
    const float tongueHalf = inTongue ? formantHalfHeight(x, 0.42f * w, 0.3f * h) : 0.0f;
    for (int ky = 0; ky < 4; ++ky) {
      const float y = cell.y + ((float(ky) + 0.5f) / 4 - 0.5f) * a;
      if (y < top || y > bottom) continue;
      // Where the opening is under 0.3 high the whole column counts as lip, so a closed mouth
      // shows no gap. Samples inside the opening but off the tongue count for neither.
      if (o < 0.3f || std::abs(y - c.y) >= o) {
        ++lips;
      } else if (inTongue && std::abs(y - tongueY) < tongueHalf) {
        ++tongues;
      }
    }
  }
  // Eight lip samples give 0.71, while twelve give 1.07 and are cut to 1, so a cell need not be
  // fully covered to reach full light.
  constexpr float kPerSample = 0.08928572f;  // full at 11.2 of 16 samples
  return {std::min(1.0f, float(lips) * kPerSample), std::min(1.0f, float(tongues) * kPerSample)};
}

}  // namespace

// The angle falls as the vowel rises: 0 is at 300 degrees, 0.5 at 180 and 1 at 60. An arc over a
// range of vowels therefore starts at its higher end.
float vowelRingAngle(float vowel) { return 300 - 240 * formantClamp01(vowel); }

void paintVowelBars(Canvas& canvas, float vowel) {
  const Point c = kRingCenter;
  const float a = vowelRingAngle(vowel);
  // Sixty-one bars, 4 degrees apart, cover the ring's 60 to 300 degrees.
  for (int i = 0; i <= 60; ++i) {
    const float angle = 60 + 4 * float(i);
    const float delta = std::abs(angle - a);
    // The nearest bar is never more than 2 degrees away, so at least one is bright; at 182 degrees
    // the bars at 180 and 184 both are. At exactly 180, two bars on each side are lit and three
    // more are near.
    const Color& colour = delta <= 2.5f    ? kVowelBarBright
                          : delta <= 10.5f ? kVowelBarLit
                          : delta <= 22.5f ? kVowelBarNear
                                           : kVowelBarOff;
    const Point p0 = cardPointAt(c, kVowelBarInner, angle);
    const Point p1 = cardPointAt(c, kVowelBarOuter, angle);
    if (delta <= 10.5f) canvas.drawLine(p0, p1, kVowelBarWidth + 2, withAlpha(colour, 0.3f), true);
    canvas.drawLine(p0, p1, kVowelBarWidth, colour, true);
  }
}

void paintFaceOutline(Canvas& canvas, std::span<const plugin::CameraFrame::Point> points,
                      const Color& colour) {
  // A closed outline needs at least three points; an empty list draws nothing.
  if (points.size() < 3) return;
  std::vector<Point> mapped;
  mapped.reserve(points.size());
  for (const plugin::CameraFrame::Point& p : points) {
    // The points are fractions of the picture, so they are scaled to the box the picture fills.
    mapped.push_back({kVowelBox.x + p.x * kVowelBox.width, kVowelBox.y + p.y * kVowelBox.height});
  }
  canvas.drawPolyline(mapped, 1.5f, colour, true);
}

void Editor::paintFormantCentre(Canvas& canvas) {
  const Point c = kRingCenter;
  const int vowelDial = 4;
  // A drag on the vowel keeps it selected wherever the pointer is. Hover counts only when no other
  // gesture or tile drag is under way.
  const bool selected =
      gestureRow_ == kRowVowel ||
      (gestureRow_ < 0 && tileDragSource_ < 0 && hoveredRingDial_ == vowelDial);
  // v is the dial's own position and places the thumb; p includes modulation and drives the
  // letters, the bars and the mouth.
  const float v = dialPosition(vowelDial);
  const float p = modulatedPosition(vowelDial);
  mouthVowel_ = p;

  // The ring.
  canvas.fillCircle(c, kRingOuter + kSmallWellLip, kWellBack);
  // The arcs are given by the middle of their stroke and its width, so this pair covers the ring
  // from its inner to its outer edge.
  const float mid = (kRingInner + kRingOuter) / 2, band = kRingOuter - kRingInner;
  canvas.drawArc(c, mid, band, 0, 360,
                 Paint::linear(180, {GradientStop{kRingTop, 0}, GradientStop{kRingBottom, 1}}),
                 true);
  // The five vowels take 60 degrees each, from 30 to 330; the remaining 60 degrees, across 0,
  // belong to no vowel and are darkened.
  canvas.drawArc(c, mid, band, 330, 60, withAlpha(kWellBack, 0.55f), false);
  const int nearest = int(std::lround(4 * p));
  canvas.drawArc(c, mid, band, vowelRingAngle(float(nearest) / 4) - 30, 60,
                 withAlpha(kViolet, 0.22f), false);
  for (const float a : {30.0f, 90.0f, 150.0f, 210.0f, 270.0f, 330.0f}) {
    canvas.drawLine(cardPointAt(c, kRingInner, a), cardPointAt(c, kRingOuter, a), 1, kRingDivider,
                    true);
  }
  for (int j = 0; j < 5; ++j) {
    const Point at = cardPointAt(c, mid, vowelRingAngle(float(j) / 4));
    drawLabel(canvas, {at.x - 9, at.y - 8, 18, 16}, kFormantVowelLetters[std::size_t(j)],
              kHeaderText.size, j == nearest ? kVioletLight : kDimText, 1, false);
  }
  const float outer = kRingOuter;
  canvas.strokeRoundedRect(kRingBox, selected ? kPillEdgeHot : kRingEdge,
                           {outer, outer, outer, outer}, {1, 1, 1, 1});

  // Modulation round the ring, from the sequencer's glide while it holds a vowel.
  const VowelStepState steps = vowelStepState();
  float e = v;
  // Step vowels count from 1, and 0 means none. Without a previous vowel the glide starts and ends
  // on the current one. Going from vowel 1 to vowel 3 at half glide gives 0 + 0.5 * 0.5 = 0.25. A
  // drag on the dial puts the arcs back on its own value.
  if (gestureRow_ != kRowVowel && steps.currentVowel > 0) {
    const int previous = steps.previousVowel > 0 ? steps.previousVowel : steps.currentVowel;
    const float from = float(previous - 1) / 4;
    const float to = float(steps.currentVowel - 1) / 4;
    e = from + (to - from) * formantClamp01(float(steps.glideFraction));
  }
  const float d = shownLfoDepth(vowelDial), env = shownEnvDepth(vowelDial);
  const auto ringArc = [&](float radius, float a, float b, int source) {
    // Both ends are clamped, so modulation past the end of the ring is cut off: e = 0.9 with a
    // depth of 0.2 covers 0.7 to 1, an arc of 72 degrees from 60. A range left empty by this is
    // not drawn.
    const float lo = formantClamp01(std::min(a, b)), hi = formantClamp01(std::max(a, b));
    if (!(hi > lo)) return;
    canvas.drawArc(c, radius, modWidth(vowelDial, source), vowelRingAngle(hi), 240 * (hi - lo),
                   modColour(vowelDial, source), true);
  };
  // The LFO swings to both sides of the position, while the envelope moves it one way by its
  // signed depth. Separate radii keep the two arcs apart.
  if (d > 0) ringArc(kRingOuter + 4, e - d, e + d, 0);
  if (env != 0) ringArc(kRingOuter + 7, e, e + env, 1);
  if (d > 0 || env != 0) {
    paintModDot(canvas, cardPointAt(c, kRingOuter + 4, vowelRingAngle(p)), vowelDial);
  }

  // The screen and what it shows.
  paintSunkScreen(canvas, kVowelBox, kVowelRadius, 1.5f, kVowelRadius + 1.5f, 0);
  // Everything up to the matching popClip is cut to the round screen, so no branch in between may
  // return early.
  canvas.pushClip(kVowelBox, {kVowelRadius, kVowelRadius, kVowelRadius, kVowelRadius});
  // All three conditions must hold, or the LED or modelled mouth is shown instead, so a camera
  // that is on without a picture leaves no blank screen.
  const bool cameraShown = cameraOn_ && cameraStatus_.state == 3 && !cameraPicture_.pixels.empty();
  if (cameraShown) {
    const Color white{1, 1, 1, 1};
    canvas.drawTintedImage(kVowelBox, {2, {0, 0, 256, 256}, 1, 0}, white, false);
    paintFaceOutline(canvas, cameraPicture_.outlines[0], kVioletLight);
    paintFaceOutline(canvas, cameraPicture_.outlines[1], kPinkLight);
  } else if (ledMouth()) {
    paintLedMouth(canvas, p);
  } else {
    paintMouthGlow(canvas);
    if (effectsReady_ && breath_.on) {
      canvas.drawTintedImage(kVowelBox, {1, {0, 0, 256, 256}, 1, 1}, {1, 1, 1, 1}, false);
    }
    paintBubbles(canvas);
    if (mouthModelReady_) {
      // The reveal fades the model in. At 0 nothing is drawn in its place, and the opacity layer
      // is used only for partial values; push and pop test the same local copy so that they stay
      // paired.
      const float m = modelReveal_;
      if (m > 0) {
        if (m < 1) canvas.pushOpacity(m);
        canvas.drawPreview(snapToPixels(canvas, kMouthPicture.rect), {0, 0, 0.5f, 64.0f / 368.0f},
                           {1, 1, 1, 1}, true);
        if (m < 1) canvas.popOpacity();
      }
    } else if (!modelsPending_) {
      paintFlatMouth(canvas, p);
    }
  }
  canvas.popClip();
  paintScreenBevel(canvas, kVowelBox, kVowelBox.width / 2);
  const Point boxCentre{kVowelBox.x + kVowelBox.width / 2, kVowelBox.y + kVowelBox.height / 2};
  canvas.drawArc(boxCentre, kVowelBox.width / 2 - 0.5f, 1, 120, 120,
                 arcGlowPaint(kScreenGlow, 1, 120, 120), false);

  paintVowelBars(canvas, p);

  // The thumb shows the dial's own value; dimmed while the steps override it.
  const Point thumb = thumbPosition(vowelDial, v);
  if (selected) canvas.fillCircle(thumb, kRingThumbRadius + 3, withAlpha(kViolet, 0.25f));
  canvas.fillCircle(thumb, kRingThumbRadius, kDisc);
  canvas.fillCircle(thumb, kRingThumbRadius - 1.8f,
                    steps.currentVowel > 0 ? Color::mix(kDisc, kVioletLight, 0.4f) : kVioletLight);

  // During a tile drag the ring is outlined faintly as a possible target, and more strongly once
  // it is the one under the drop. The radius grows by the same 3 as the box.
  if (tileDragSource_ >= 0) {
    const bool target = dropTarget() == vowelDial;
    const float r = kRingOuter + 3;
    const float w = target ? 2.0f : 1.0f;
    canvas.strokeRoundedRect(
        {kRingBox.x - 3, kRingBox.y - 3, kRingBox.width + 6, kRingBox.height + 6},
        withAlpha(tileDragSource_ == 1 ? kPink : kGold, target ? 0.95f : 0.3f), {r, r, r, r},
        {w, w, w, w});
  }
}

void Editor::paintMouthGlow(Canvas& canvas) {
  const Point c = kRingCenter;
  const float half = kVowelBarInner - 2;
  const Color g = Color::mix(kMouthLips, kNamePink, kMouthGlowPink);
  std::array<GradientStop, 8> stops{};
  // Half a cosine from full strength at the first stop to zero at the last; being flat at both
  // ends, it shows neither a peak nor a rim. The factor 0.7071 is a square's half side over its
  // half diagonal.
  for (int k = 0; k < 8; ++k) {
    const float fade = 0.5f + 0.5f * std::cos(float(k) * 3.14159265f / 7);
    stops[std::size_t(k)] = {withAlpha(g, kMouthGlow * fade), float(k) / 7 * 0.70710677f};
  }
  canvas.fillRoundedRect({c.x - half, c.y - half, 2 * half, 2 * half},
                         Paint::radial(stops, 0.5f, 0.5f, true));
}

void Editor::paintBubbles(Canvas& canvas) {
  const Point c = kRingCenter;
  const float r = kVowelRadius;
  const float level = std::isfinite(breathLevel_) ? breathLevel_ : 0.0f;
  const double phase = std::isfinite(breathPhase_) ? breathPhase_ : 0.0;
  // The path runs from 4 below the screen to 4 above it, so bubbles enter and leave out of sight.
  const float rise = 2 * r + 8;
  // Without breath the bubbles keep 0.35 of their strength; a level of 1 gives the full 1.
  const float strength = 0.65f * level + 0.35f;
  for (const FormantBubble& b : formantBubbles()) {
    const float x = c.x + (r - 6) * b.spread +
                    b.sway * std::sin(kFormantTwoPi * float(phase / b.period + b.phase));
    // The remainder sends a bubble back to the bottom once it has passed the top. It is taken in
    // double so that a long-running phase does not make the motion coarse.
    const float risen = float(std::fmod(b.speed * phase + rise * b.offset, double(rise)));
    const float y = c.y + r + 4 - risen;
    // Bubbles fade out over the last 10 units before the round edge.
    const float edge = std::clamp((r - std::hypot(x - c.x, y - c.y)) / 10, 0.0f, 1.0f);
    // The sine is zero at both ends of the rise, which hides the jump from top to bottom.
    const float k = std::sin(3.14159265f * risen / rise) * strength * b.brightness * edge;
    if (!(k > 0)) continue;
    const Color& glow = b.colour == 1 ? kPink : kViolet;
    const Color& core = b.colour == 0 ? kVioletLight : b.colour == 1 ? kPinkLight : kTitle;
    canvas.fillCircle({x, y}, 4 * b.radius,
                      Paint::radial({GradientStop{withAlpha(glow, 0.4f * k), 0},
                                     GradientStop{withAlpha(glow, 0), 0.7f}},
                                    0.5f, 0.5f, false));
    canvas.fillCircle({x, y}, b.radius, withAlpha(core, k));
  }
}

void Editor::paintLedMouth(Canvas& canvas, float vowel) {
  const LedFaceGeometry& face = ledFaceGeometry(kDisplay);
  const float a = face.cell, dot = face.dotRadius;
  // The cell size is a divisor below, so zero or NaN must leave here.
  if (!(a > 0)) return;
  const Point c = kRingCenter;
  const MouthShape shape = mouthShape(vowel);
  const float usable = kVowelBarInner - 2 - dot;
  // The highest index whose cell centre still fits. With cells of 8 and 50 usable, 50 / 8 - 0.5 =
  // 5.75 gives 5, whose centre lies 44 out.
  const int n = int(std::floor(usable / a - 0.5f));
  const auto forEachCell = [&](auto&& visit) {
    // The mouth's centre falls between cells, so indices run from -n - 1 to n to be symmetric:
    // with n = 5, -6 lies at -44 and 5 at +44.
    for (int j = -n - 1; j <= n; ++j) {
      for (int i = -n - 1; i <= n; ++i) {
        const Point cell{c.x + (float(i) + 0.5f) * a, c.y + (float(j) + 0.5f) * a};
        const float dx = cell.x - c.x, dy = cell.y - c.y;
        if (dx * dx + dy * dy > usable * usable) continue;
        visit(cell);
      }
    }
  };
  const Paint unlit(Color::mix(kScreenBack, Color{1, 1, 1, 1}, 0.049f));
  forEachCell([&](Point cell) { canvas.fillCircle(cell, dot, unlit); });
  // Lit dots go over the unlit ones, because their level is an opacity. The lip comes after the
  // tongue and so lies on top in a cell that holds both.
  forEachCell([&](Point cell) {
    const FormantLedCell lit = formantLedCell(cell, c, a, shape);
    if (lit.tongue > 0) canvas.fillCircle(cell, dot, Color::fromHex(0xFF70B6, 0.7f * lit.tongue));
    if (lit.lip > 0) canvas.fillCircle(cell, dot, withAlpha(kVioletLight, lit.lip));
  });
}

void Editor::paintFlatMouth(Canvas& canvas, float vowel) {
  const Point c = kRingCenter;
  const MouthShape shape = mouthShape(vowel);
  const float w = shape.spread, h = shape.opening, l = shape.depth;
  const float outer = w + l;
  const Color lips = Color::mix(kScreenBack, kViolet, 0.35f);
  const Color tongue = Color::mix(kMouthOpening, kPink, 0.35f);
  // Columns one unit apart are drawn 1.6 wide, so they overlap without seams. If the last column's
  // middle falls beyond the corner, the lip curves give NaN and the comparison below skips it.
  for (float x = c.x - outer; x < c.x + outer; x += 1) {
    const float u = (x + 0.5f - c.x) / outer;
    const float top = formantLipTop(c.y, u, h, l), bottom = formantLipBottom(c.y, u, h, l);
    if (top < bottom) canvas.drawLine({x, top}, {x, bottom}, 1.6f, lips, false);
  }
  // The opening is painted over the solid lips, so it must follow them, and the tongue must follow
  // the opening.
  for (float x = c.x - w; x < c.x + w; x += 1) {
    const float o = formantHalfHeight(x - c.x, w, h);
    if (o >= 0.3f) canvas.drawLine({x, c.y - o}, {x, c.y + o}, 1.6f, kMouthOpening, false);
  }
  const float tongueY = c.y + 0.45f * h;
  if (h > 6) {
    for (float x = c.x - 0.42f * w; x < c.x + 0.42f * w; x += 1) {
      const float t = formantHalfHeight(x - c.x, 0.42f * w, 0.3f * h);
      const float o = formantHalfHeight(x - c.x, w, h);
      // The tongue's lower end is cut at the opening's edge so that it cannot cover the lower lip.
      const float end = std::min(c.y + o, tongueY + t);
      if (end > tongueY - t) canvas.drawLine({x, tongueY - t}, {x, end}, 1.6f, tongue, false);
    }
  }

  std::array<Point, 64> outline{};
  for (int k = 0; k <= 32; ++k) {
    const float u = 2 * float(k) / 32 - 1;
    outline[std::size_t(k)] = {c.x + u * outer, formantLipTop(c.y, u, h, l)};
  }
  // The top edge fills entries 0 to 32 with both corners, so the bottom edge returns from 31 to 1
  // without them and fills 33 to 63. Repeating the corners would overrun the 64 entries.
  for (int k = 31; k >= 1; --k) {
    const float u = 2 * float(k) / 32 - 1;
    outline[std::size_t(33 + 31 - k)] = {c.x + u * outer, formantLipBottom(c.y, u, h, l)};
  }
  canvas.drawPolyline(outline, 2, kViolet, true);
  if (h >= 0.3f) {
    // The buffer is reused and every entry overwritten; 64 steps of pi / 32 make one full turn.
    for (int k = 0; k < 64; ++k) {
      const float a = float(k) * 3.14159265f / 32;
      outline[std::size_t(k)] = {c.x + w * std::cos(a), c.y + h * std::sin(a)};
    }
    canvas.drawPolyline(outline, 1.5f, kMouthOpening, true);
  }
  if (h > 6) {
    for (int k = 0; k < 64; ++k) {
      const float a = float(k) * 3.14159265f / 32;
      const float x = c.x + 0.42f * w * std::cos(a);
      const float y = tongueY + 0.3f * h * std::sin(a);
      outline[std::size_t(k)] = {x, std::min(y, c.y + formantHalfHeight(x - c.x, w, h))};
    }
    canvas.drawPolyline(outline, 1, tongue, true);
  }
}

void Editor::paintFormantGrille(Canvas& canvas) {
  const Rect& card = kFormantCard;
  const Point c = kRingCenter;
  const float bottom = card.y + card.height;
  const float far = std::hypot(card.width / 2, std::max(bottom - c.y, c.y - card.y));
  // Holes begin 128 from the ring's centre and reach full size 6 short of the farthest corner's
  // distance.
  const float span = far - 6 - 128;
  // Without a font the title's width cannot be measured, so 48 is assumed for the gap round it.
  const float nameWidth =
      editorFont_ ? dorv::ui::measureTextAtSize("Formant", *editorFont_, kHeaderText.size) : 48.0f;
  const Rect name{card.x + 14, card.y + kCardHeader - 0.35f * kHeaderText.size, nameWidth,
                  0.7f * kHeaderText.size};
  const Point dot{card.x + card.width - 21, card.y + 19};
  // Counted from the ring's centre in steps of 7, these ranges overshoot the card, and the tests
  // in the loops drop what falls within 5 of its edges or beyond.
  const int rows = int(card.height / 7), columns = int(card.width / 14);
  for (int i = -rows; i <= rows; ++i) {
    const float y = c.y + 7 * float(i);
    if (y < card.y + 5 || y > bottom - 5) continue;
    for (int j = -columns; j <= columns; ++j) {
      const float x = c.x + 7 * float(j);
      if (x < card.x + 5 || x > card.x + card.width - 5) continue;
      float t = (std::sqrt((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y)) - 128) / span;
      if (!(t > 0)) continue;
      t = std::min(t, 1.0f);
      // A smooth step with no sudden start or end: t = 0.5 gives 0.5 and a radius of 1.05. Size
      // and opacity both follow it, the radius from 0.5 to 1.6.
      const float s = t * t * (3 - 2 * t);
      const float r = 1.1f * s + 0.5f;
      // The distance from the hole's centre to the title's rectangle, 0 inside it. With the
      // distance to the switch dot, less 6, it keeps every hole at least 1.5 clear of both.
      const float dx = std::max({name.x - x, 0.0f, x - (name.x + name.width)});
      const float dy = std::max({name.y - y, 0.0f, y - (name.y + name.height)});
      const float toName = std::sqrt(dx * dx + dy * dy);
      const float toDot = std::sqrt((x - dot.x) * (x - dot.x) + (y - dot.y) * (y - dot.y)) - 6;
      if (r + 1.5f > toName || r + 1.5f > toDot) continue;
      // The light copy lies 0.55 lower and is drawn first, so only its lower rim shows and the
      // hole looks sunk.
      canvas.fillCircle({x, y + 0.55f}, r, withAlpha(kCardLight, 0.9f * s));
      canvas.fillCircle({x, y}, r, withAlpha(kWellBack, s));
    }
  }
}

void Editor::paintFormantVeil(Canvas& canvas) {
  // The negated test also leaves the card unveiled when the value is NaN.
  if (!(values_[std::size_t(kRowFormantBypass)] >= 0.5)) return;
  const Rect& card = kFormantCard;
  const Point c = kRingCenter;
  const float b = c.y + kRingOuter + 4;
  const Color veil = withAlpha(kCard, 0.65f);
  // The veil is a circle above b and a rectangle below it. The clip makes them meet without
  // overlapping, as a translucent overlap would show as a darker band. Card corners outside the
  // circle stay unveiled.
  canvas.pushClip({card.x, card.y, card.width, b - card.y});
  canvas.fillCircle(c, kRingCenterY - kCardHeader + 16, veil);
  canvas.popClip();
  canvas.fillRoundedRect({card.x + 1, b, card.width - 2, card.y + card.height - b - 1}, veil,
                         {0, 0, 9, 9});
}

// Drawn from back to front, ending with the veil so that it dims the ring, the dials and the pills
// alike. Painting the centre also updates mouthVowel_, so this call changes state as well as
// drawing.
void Editor::paintFormantCard(Canvas& canvas) {
  const Rect& card = kFormantCard;
  paintCardFace(canvas, card, pixelRatio_);
  paintFormantGrille(canvas);
  drawLabel(canvas, {card.x + 14, card.y + kCardHeader - 10, 100, 20}, "Formant",
            kHeaderText.size, kDimText, 0, false);
  paintCardSwitch(canvas, 1);
  paintFormantCentre(canvas);
  // Dial 4 is the vowel ring, already drawn by paintFormantCentre. It is missing from this loop
  // but present in the next, since it has depth pills like the others.
  for (const int dial : {10, 3, 8, 9}) paintSliderDial(canvas, dial);
  for (const int dial : {3, 4, 8, 9, 10}) {
    const std::size_t i = std::size_t(dial);
    const bool hot = isDialHot(dial);
    paintDepthPill(canvas, labelAnchor(dial, 0), cardControls_.lfoDepthPills[i], lfoDepthRow(dial),
                   kGold, hot, shownLfoDepth(dial));
    // Envelope depth is signed and is mapped from -1..1 to 0..1 for the pill: 0 gives 0.5 and -0.5
    // gives 0.25. The LFO depth is passed as it is.
    paintDepthPill(canvas, labelAnchor(dial, 1), cardControls_.envDepthPills[i], envDepthRow(dial),
                   kPink, hot, (shownEnvDepth(dial) + 1) * 0.5f);
  }
  paintFormantVeil(canvas);
}

}  // namespace editor
