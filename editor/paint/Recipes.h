// The drawing recipes every card shares: sunk screens with their bevel and glow, slots bent
// along arcs, sockets, balls, switch dots and trimmer screws, pill wells, card faces and their
// shadows; and the small text helpers the painters and the key field use. Free functions of
// their arguments and the theme's colours; they keep no state. Main thread only, like the theme.
//
// Coordinates are editor pixels; angles are degrees clockwise from straight up. A darken share
// (clamped to 0..1) mixes the recipe's theme colours toward black with their own alphas.
#pragma once

#include <string>
#include <string_view>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/canvas/Color.h"
#include "dorv/ui/fonts/Font.h"
#include "dorv/ui/canvas/Paint.h"
#include "dorv/ui/canvas/Rect.h"

namespace editor {

// The colour with its alpha replaced: "kCard at alpha 0.65".
inline dorv::ui::Color withAlpha(dorv::ui::Color colour, float alpha) {
  colour.a = alpha;
  return colour;
}
// The same radius at all four corners.
inline dorv::ui::CornerRadii allCorners(float radius) { return {radius, radius, radius, radius}; }

// A well (the rectangle grown by the lip) and the screen in it with a 1 px edge.
void paintSunkScreen(dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect, float screenRadius,
                     float wellLip, float wellRadius, float darken);
// The inner shading of a screen: light under its top edge, shade all round.
void paintScreenBevel(dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect, float radius);
// The bevel and a 1 px line along the bottom glowing in the middle (full width however narrow).
void paintScreenGlow(dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect, float radius,
                     const dorv::ui::Color& glow);
// A slot along an arc: an optional well, its edge, its body (the screen colour mixed toward the
// track by trackMix) and, when glow > 0, a thin glowing line inside.
void paintSlotArc(dorv::ui::Canvas& canvas, dorv::ui::Point centre, float radius, float start,
                  float sweep, float glow, float trackMix, bool withWell,
                  const dorv::ui::Color& glowColour, float darken);
// A conic paint brightest at the arc's middle and clear at its ends.
dorv::ui::Paint arcGlowPaint(const dorv::ui::Color& colour, float strength, float start,
                             float sweep);
// A dark hole of radius + gap with a rim `rimWidth` wide, dark at the top, lit at the bottom.
void paintSocket(dorv::ui::Canvas& canvas, dorv::ui::Point centre, float radius, float gap,
                 float rimWidth);
// A glossy ball: its colour lifted toward white by highlight near the top.
void paintBall(dorv::ui::Canvas& canvas, dorv::ui::Point centre, float radius,
               const dorv::ui::Color& colour, float highlight);
// An on/off dot in its socket.
void paintSwitchDot(dorv::ui::Canvas& canvas, dorv::ui::Point centre, float radius,
                    const dorv::ui::Color& colour, bool lit);
// A trimmer screw whose slot turns from 70 degrees left (position 0) to 70 right (1).
void paintTrimmer(dorv::ui::Canvas& canvas, dorv::ui::Point centre, float radius,
                  const dorv::ui::Color& colour, float position);
// A pill's well (shadow, rim, hole); returns the face rectangle, the rect inset by 1.
dorv::ui::Rect paintPillWell(dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect, float radius);
// A card's face with a one-pixel light edge along its top inside. The pixel ratio is not used.
void paintCardFace(dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect, float pixelRatio = 1);
// A card's close and wide drop shadows.
void paintCardShadow(dorv::ui::Canvas& canvas, const dorv::ui::Rect& rect);

// The longest start of the text, cut between whole UTF-8 characters, that fits maxWidth with
// "…" after it; the text itself when it fits; "…" alone when nothing does.
std::string fitTextToWidth(std::string_view text, const dorv::ui::Font& font, float size,
                           float maxWidth);
// A stored API key as shown: longer than 15 bytes, its first 7 bytes, "..." and its last 4;
// otherwise one "*" per byte.
std::string maskKey(std::string_view key);
// The text without spaces, control characters and DEL (bytes up to 32, and 127).
std::string stripBlanks(std::string_view text);

}  // namespace editor
