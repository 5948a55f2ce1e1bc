/*
 * Draws the surfaces that the editor's painters share, such as sunk screens, slots, sockets,
 * balls, cards and their shadows, and prepares short texts for display. The drawing functions keep
 * no state: each lays its shapes on the canvas from back to front, so a caller draws wells and
 * sockets before what sits in them and a screen's glow after its content. Larger parts are put
 * together from smaller ones, as a switch dot is from a socket and a ball. The text helpers return
 * new strings and leave their input alone.
 */
#include "editor/paint/Recipes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "dorv/ui/text/CanvasText.h"
#include "dorv/ui/canvas/Shadow.h"
#include "editor/theme/Theme.h"

namespace editor {

using dorv::ui::Canvas;
using dorv::ui::Color;
using dorv::ui::EdgeWidths;
using dorv::ui::GradientStop;
using dorv::ui::Paint;
using dorv::ui::Point;
using dorv::ui::Rect;
using dorv::ui::Shadow;

namespace {

constexpr Color kRecipeWhite{1, 1, 1, 1};

// The black takes the colour's own alpha, so darkening leaves the opacity as it was; amounts
// outside 0 to 1 are clamped.
Color recipeDarkened(const Color& c, float darken) {
  return Color::mix(c, Color{0, 0, 0, c.a}, dorv::ui::clamp01(darken));
}

// The square of half-side `half` around a centre.
Rect recipeSquare(Point centre, float half) {
  return {centre.x - half, centre.y - half, 2 * half, 2 * half};
}

// A rim dark at the top that catches the light at the bottom.
Paint recipeRimPaint() {
  // The middle stop is fully transparent, so the rim fades out near its sides and only the top and
  // bottom edges show.
  return Paint::linear(180, {{withAlpha(kWellBack, 0.6f), 0.0f},
                             {withAlpha(kCardLight, 0.0f), 0.45f},
                             {withAlpha(kCardLight, 0.95f), 1.0f}});
}

// The seven stops of a glow that peaks in the middle; the offsets scaled by `span`.
constexpr std::array<float, 7> kRecipeGlowOffsets = {0.0f, 0.17f, 0.35f, 0.5f, 0.65f, 0.83f, 1.0f};

}  // namespace

// The well reaches wellLip beyond the rectangle and the screen covers its middle, leaving the lip
// visible. A wellRadius of screenRadius plus wellLip keeps the corners concentric, as the step
// screens do with lip + r.
void paintSunkScreen(Canvas& canvas, const Rect& rect, float screenRadius, float wellLip,
                     float wellRadius, float darken) {
  canvas.fillRoundedRect(rect.inset(-wellLip), Paint(recipeDarkened(kWellBack, darken)),
                         allCorners(wellRadius));
  canvas.fillRoundedRect(rect, Paint(recipeDarkened(kScreenBack, darken)),
                         allCorners(screenRadius), EdgeWidths{1, 1, 1, 1},
                         recipeDarkened(kScreenEdge, darken));
}

// Three inset shadows give the glass its depth: a hard light line, a softer light below it, and a
// shade spread evenly round the edge. Both lights are offset downwards, so they show along the
// top.
void paintScreenBevel(Canvas& canvas, const Rect& rect, float radius) {
  const Shadow shadows[3] = {
      {.offset = {0, 1}, .blur = 0, .spread = 0, .color = kScreenLight, .inset = true},
      {.offset = {0, 3},
       .blur = 4,
       .spread = 0,
       .color = withAlpha(kScreenLight, 0.7f),
       .inset = true},
      {.offset = {0, 0},
       .blur = 6,
       .spread = 0,
       .color = withAlpha(kScreenShade, 0.6f),
       .inset = true},
  };
  canvas.drawBoxShadows(rect, allCorners(radius), shadows);
}

// Call it after the screen's content, since bevel and glow lie over it. The glow is a 1 px strip
// along the bottom edge; only its middle stop uses the alpha of the given colour, the others are
// fixed.
void paintScreenGlow(Canvas& canvas, const Rect& rect, float radius, const Color& glow) {
  paintScreenBevel(canvas, rect, radius);
  const std::array<float, 7> alphas = {0.0f, 0.2f, 0.34f, glow.a, 0.34f, 0.2f, 0.0f};
  std::array<GradientStop, 7> stops;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    stops[i] = {withAlpha(glow, alphas[i]), kRecipeGlowOffsets[i]};
  }
  canvas.fillRoundedRect({rect.x, rect.y + rect.height - 1, rect.width, 1},
                         Paint::linear(90, stops));
}

// A conic gradient runs over the full circle, so the stops are squeezed into the arc's share of
// it. A sweep of 270 gives a span of 0.75 and puts the peak at 0.375, which is 135 degrees after
// the start, halfway along the arc.
Paint arcGlowPaint(const Color& colour, float strength, float start, float sweep) {
  static constexpr std::array<float, 7> kAlphas = {0.0f, 0.2f, 0.34f, 1.0f, 0.34f, 0.2f, 0.0f};
  const float span = sweep / 360;
  std::array<GradientStop, 7> stops;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    stops[i] = {withAlpha(colour, strength * kAlphas[i]), span * kRecipeGlowOffsets[i]};
  }
  return Paint::conic(stops, start, 0.5f, 0.5f);
}

// The strokes are stacked from wide to narrow: a well of 8, an edge of 4 and a track of 2. Each
// leaves a border of the one below in view, so their order matters.
void paintSlotArc(Canvas& canvas, Point centre, float radius, float start, float sweep, float glow,
                  float trackMix, bool withWell, const Color& glowColour, float darken) {
  if (withWell) {
    canvas.drawArc(centre, radius, 8, start, sweep,
                   Paint(withAlpha(recipeDarkened(kWellBack, darken), 0.6f)), true);
  }
  canvas.drawArc(centre, radius, 4, start, sweep, Paint(recipeDarkened(kScreenEdge, darken)), true);
  canvas.drawArc(centre, radius, 2, start, sweep,
                 Paint(recipeDarkened(Color::mix(kScreenBack, kTrack, trackMix), darken)), true);
  if (glow > 0) {
    // The glow runs 1.5 px inside the track's centre line, on the inner border of the slot.
    canvas.drawArc(centre, radius - 1.5f, 1, start, sweep,
                   arcGlowPaint(glowColour, glow, start, sweep), false);
  }
}

// Draw the socket before the part that sits in it, as its disc fills the whole middle. For a
// switch dot of radius 6, gap 2 and rim 1, the disc reaches 8 and the rim 9.
void paintSocket(Canvas& canvas, Point centre, float radius, float gap, float rimWidth) {
  const float inner = radius + gap;
  const float outer = inner + rimWidth;
  canvas.strokeRoundedRect(recipeSquare(centre, outer), recipeRimPaint(), allCorners(outer),
                           EdgeWidths{rimWidth, rimWidth, rimWidth, rimWidth});
  canvas.fillCircle(centre, inner, Paint(kWellBack));
}

// The light sits above the centre, at 0.2 of the height. The plain colour is reached at 0.45 and
// the edge darkens towards the well colour, which makes the flat disc look round.
void paintBall(Canvas& canvas, Point centre, float radius, const Color& colour, float highlight) {
  canvas.fillCircle(centre, radius,
                    Paint::radial({{Color::mix(colour, kRecipeWhite, highlight), 0.0f},
                                   {colour, 0.45f},
                                   {Color::mix(colour, kWellBack, 0.35f), 1.0f}},
                                  0.5f, 0.2f, true));
}

// The lit flag changes only the highlight and the inner ring; the caller picks a colour that fits
// the state, as the sequencer switch does.
void paintSwitchDot(Canvas& canvas, Point centre, float radius, const Color& colour, bool lit) {
  canvas.drawBoxShadow(recipeSquare(centre, radius), allCorners(radius),
                       {.offset = {0, 1.5f},
                        .blur = 3,
                        .spread = 0,
                        .color = withAlpha(kDropShadow, 0.8f),
                        .inset = false});
  paintSocket(canvas, centre, radius, 2, 1);
  paintBall(canvas, centre, radius, colour, lit ? 0.14f : 0.06f);
  canvas.drawArc(centre, radius - 1.6f, 0.7f, 0, 360,
                 Paint(withAlpha(kWellBack, lit ? 0.18f : 0.15f)), true);
}

void paintTrimmer(Canvas& canvas, Point centre, float radius, const Color& colour, float position) {
  canvas.drawBoxShadow(recipeSquare(centre, radius), allCorners(radius),
                       {.offset = {0, 0.38f * radius},
                        .blur = 0.62f * radius,
                        .spread = 0,
                        .color = withAlpha(kDropShadow, 0.95f),
                        .inset = false});
  paintBall(canvas, centre, radius, colour, 0.18f);
  canvas.drawArc(centre, radius - 0.45f, 0.7f, 0, 360, Paint(withAlpha(kWellBack, 0.3f)), true);
  // Positions 0 to 1 turn the slot from -70 to +70 degrees, with 0.5 upright; others are clamped
  // to the ends.
  const float angle = (2 * dorv::ui::clamp01(position) - 1) * 70 * std::numbers::pi_v<float> / 180;
  const Point d{std::sin(angle) * 0.72f * radius, -std::cos(angle) * 0.72f * radius};
  const float width = 0.26f * radius;
  // The lit lower lip first, 0.35 px down, then the slot over it.
  canvas.drawLine({centre.x - d.x, centre.y - d.y + 0.35f},
                  {centre.x + d.x, centre.y + d.y + 0.35f}, width,
                  Paint(withAlpha(Color::mix(colour, kRecipeWhite, 0.4f), 0.7f)), true);
  canvas.drawLine({centre.x - d.x, centre.y - d.y}, {centre.x + d.x, centre.y + d.y}, width,
                  Paint(withAlpha(kWellBack, 0.8f)), true);
}

// Only the shadow, rim and well are drawn. The caller gets back the face, 1 px inside the given
// rectangle, to paint itself.
Rect paintPillWell(Canvas& canvas, const Rect& rect, float radius) {
  const Rect face = rect.inset(1);
  canvas.drawBoxShadow(face, allCorners(radius - 1),
                       {.offset = {0, 1.5f},
                        .blur = 3,
                        .spread = 0,
                        .color = withAlpha(kDropShadow, 0.8f),
                        .inset = false});
  // Each corner radius grows by as much as its outline: the face has radius - 1, so 2.5 px further
  // out it is radius + 1.5. That keeps the curves concentric.
  canvas.strokeRoundedRect(face.inset(-2.5f), recipeRimPaint(), allCorners(radius + 1.5f),
                           EdgeWidths{1, 1, 1, 1});
  canvas.fillRoundedRect(face.inset(-1.5f), Paint(kWellBack), allCorners(radius + 0.5f));
  return face;
}

void paintCardFace(Canvas& canvas, const Rect& rect, float) {
  canvas.fillRoundedRect(rect, Paint(kCard), allCorners(kCardRadius));
  // The light line along the top edge is an inset shadow and must follow the fill, which would
  // cover it.
  canvas.drawBoxShadow(
      rect, allCorners(kCardRadius),
      {.offset = {0, 1}, .blur = 0, .spread = 0, .color = kCardLight, .inset = true});
}

// A tight shadow near the edge and a wide one further down are combined: a drop of 8 gives offsets
// of 2 and 8 with blurs of 4 and 20. The paint root draws the shadows before the card faces, so
// none darkens a neighbouring face.
void paintCardShadow(Canvas& canvas, const Rect& rect) {
  const float share = std::min(1.0f, kCardShadowScale);
  const float drop = kCardShadowDrop;
  const Shadow shadows[2] = {
      {.offset = {0, drop * 0.25f},
       .blur = drop * 0.5f,
       .spread = 0,
       .color = withAlpha(kCardShadow, kCardShadow.a * share * 0.6f),
       .inset = false},
      {.offset = {0, drop},
       .blur = drop * 2.5f,
       .spread = 0,
       .color = withAlpha(kCardShadow, kCardShadow.a * share * 0.7f),
       .inset = false},
  };
  canvas.drawBoxShadows(rect, allCorners(kCardRadius), shadows);
}

// Text that fits is returned unchanged. Otherwise one UTF-8 character at a time is dropped from
// the end and the rest is measured again with the ellipsis. If nothing fits, the ellipsis alone
// comes back, even when it is wider than maxWidth.
std::string fitTextToWidth(std::string_view text, const dorv::ui::Font& font, float size,
                           float maxWidth) {
  static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
  if (dorv::ui::measureTextAtSize(text, font, size) <= maxWidth) return std::string(text);
  std::string cut(text);
  std::string candidate;
  while (!cut.empty()) {
    candidate.assign(cut).append(kEllipsis);
    if (dorv::ui::measureTextAtSize(candidate, font, size) <= maxWidth) return candidate;
    // Drop the last character: its continuation bytes, then its lead byte.
    while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();
    if (!cut.empty()) cut.pop_back();
  }
  return std::string(kEllipsis);
}

// From 16 bytes on, the first 7 and last 4 stay readable, so at least 5 are left out; a shorter
// key becomes one star per byte, which still shows its length.
std::string maskKey(std::string_view key) {
  if (key.size() > 15) {
    return std::string(key.substr(0, 7)) + "..." + std::string(key.substr(key.size() - 4));
  }
  return std::string(key.size(), '*');
}

std::string stripBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Without the cast, bytes of 128 and up would be negative where char is signed, and the test
    // would drop every non-ASCII character.
    const auto byte = static_cast<unsigned char>(c);
    // Spaces and control characters go wherever they stand, not just at the ends: "ab c" becomes
    // "abc".
    if (byte > 32 && byte != 127) out.push_back(c);
  }
  return out;
}

}  // namespace editor
