// The Filter card's Bite switch and mode pills, and the Modulation card: the drag hint, the LFO
// and envelope tiles with their jacks and pictures, the envelope's level bar, the LFO's rate pill
// with its arrows and the envelope's release pill.
#include <algorithm>
#include <array>
#include <cmath>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/canvas/Shadow.h"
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
using dorv::ui::Point;
using dorv::ui::Rect;

namespace {

// Indexed by the rounded LFO rate value, so the order here is the parameter's order. The last
// index, 5, is written again as the clamp where the label is looked up, and the two must change
// together.
constexpr std::array<const char*, 6> kModRateTexts{"1/2T", "1/2", "1/4T", "1/4", "1/8T", "1/8"};
constexpr std::array<const char*, 3> kFilterModeTexts{"LP", "HP", "BP"};
// The values are read by row rather than by parameter id, so the id is turned into its row once,
// at compile time.
constexpr int kFilterBiteRow = paramRow(formant::kIdFilterBite);

// A whole index of a value: rounded and clamped to 0..last (NaN: 0).
int modIndexOf(double value, int last) {
  // The finite test has to come before lround, whose result is unspecified for NaN and infinity;
  // an infinite value therefore also gives 0. With last = 2, 1.5 rounds to 2, and 2.7 rounds to 3
  // and is clamped to 2.
  return std::isfinite(value) ? std::clamp(int(std::lround(value)), 0, last) : 0;
}

// A tile's pill: its fill and 1 px border.
void modPillFace(Canvas& canvas, const Rect& rect, bool hot) {
  canvas.fillRoundedRect(rect, withAlpha(kPill, kTilePillFill), {6, 6, 6, 6}, {1, 1, 1, 1},
                         hot ? kPillEdgeHot : kPillEdge);
}

// One row of teeth on a jaw's edge: pointing down (dir 1) or up (-1).
void biteTeeth(Canvas& canvas, Point centre, float s, float edgeY, int teeth, float dir,
               const Color& colour) {
  // The index of the row's middle, which centres the teeth on the icon: four teeth sit at -4.875,
  // -1.625, 1.625 and 4.875 times s, three at -3.25, 0 and 3.25. The teeth of one jaw so face the
  // gaps of the other.
  const float c = teeth == 4 ? 1.5f : 1.0f;
  for (int j = 0; j < teeth; ++j) {
    const float x = centre.x + (float(j) - c) * 3.25f * s;
    // Each base is 2.9 s wide on a pitch of 3.25 s, which leaves a gap of 0.35 s between
    // neighbours.
    canvas.fillTriangle({x - 1.45f * s, edgeY}, {x + 1.45f * s, edgeY},
                        {x, edgeY + dir * 3.1f * s}, colour);
  }
}

}  // namespace

// The jaws are two bars 13 units wide, placed evenly about the centre. Their inner edges lie at
// -4.2 and +4.2 and the teeth reach 3.1 inwards, so the tips stop at -1.1 and +1.1 and the bite
// stays open by 2.2 units, all times the scale.
void paintBiteIcon(Canvas& canvas, Point centre, float scale, const Color& colour) {
  const float s = scale;
  const dorv::ui::CornerRadii bar{0.6f * s, 0.6f * s, 0.6f * s, 0.6f * s};
  const Rect upper{centre.x - 6.5f * s, centre.y - 5.4f * s, 13 * s, 1.2f * s};
  const Rect lower{centre.x - 6.5f * s, centre.y + 4.2f * s, 13 * s, 1.2f * s};
  canvas.fillRoundedRect(upper, colour, bar);
  biteTeeth(canvas, centre, s, upper.y + upper.height, 4, 1, colour);
  canvas.fillRoundedRect(lower, colour, bar);
  biteTeeth(canvas, centre, s, lower.y, 3, -1, colour);
}

void Editor::paintFilterControls(Canvas& canvas) {
  const Rect& f = kFilterCard;
  // A NaN value fails this comparison and reads as off.
  const bool on = values_[std::size_t(kFilterBiteRow)] >= 0.5;
  const bool hovered = (context_.stateOf(cardControls_.filterBite) & Context::kHovered) != 0;
  const Point centre{f.x + 75, f.y + 177};
  const Color dot = on ? kOrange : Color::mix(kCard, kOrange, hovered ? 0.5f : 0.3f);
  paintSwitchDot(canvas, centre, 7, dot, on);
  // Drawn after the dot because it lies on it: dark when the switch is on, a text colour when it
  // is off. At this scale the jaws are about 7.9 wide.
  paintBiteIcon(canvas, centre, 0.608696f,
                on ? withAlpha(kWellBack, 0.85f) : hovered ? kText : kFaintText);

  const int chosen = modIndexOf(values_[std::size_t(kRowFilterMode)], 2);
  for (int i = 0; i < 3; ++i) {
    // Three pills of 26 with gaps of 5 make 88 in all and a pitch of 31, so a new pill width or
    // count means changing all of these numbers.
    const Rect pill{f.x + (f.width - 88) * 0.5f + 31.0f * float(i), f.y + kFilterModesTop, 26,
                    kPillHeight};
    const Rect face = paintPillWell(canvas, pill, 5);
    // The size test lets a pill be drawn without hover when it has no matching control, instead of
    // reading past the end of the list.
    const bool pillHovered =
        std::size_t(i) < cardControls_.filterModes.size() &&
        (context_.stateOf(cardControls_.filterModes[std::size_t(i)]) & Context::kHovered) != 0;
    Color text;
    // The chosen pill looks the same whether hovered or not; hover changes only the other two.
    if (i == chosen) {
      canvas.fillRoundedRect(face, withAlpha(kTeal, 0.16f), {4, 4, 4, 4}, {1, 1, 1, 1},
                             withAlpha(kTeal, 0.85f));
      text = kTealLight;
    } else {
      canvas.fillRoundedRect(face, kPill, {4, 4, 4, 4}, {1, 1, 1, 1},
                             pillHovered ? kPillEdgeHot : kPillEdge);
      text = pillHovered ? kText : kFaintText;
    }
    drawLabel(canvas, face, kFilterModeTexts[std::size_t(i)], kSmallText.size, text, 1, false);
  }
}

void Editor::paintModTile(Canvas& canvas, const Rect& tile, const Color& colour,
                          const Control& jack, Point jackPoint, int source,
                          std::string_view title) {
  // Comparing the drag source as well keeps the jack lit while its cable is dragged, even after
  // the pointer has left the jack.
  const bool hot = (context_.stateOf(jack) & (Context::kHovered | Context::kPressed)) != 0 ||
                   tileDragSource_ == source;
  paintSunkScreen(canvas, tile, kSmallScreenRadius, kSmallWellLip, kSmallWellRadius, 0);
  drawLabel(canvas, {tile.x + 10, tile.y + 8, 50, 20}, title, kHeaderText.size, colour, 0, false);
  const Point j = jackPoint;
  if (hot) canvas.fillCircle(j, 9, withAlpha(colour, 0.3f));
  canvas.drawBoxShadow({j.x - 6, j.y - 6, 12, 12}, {6, 6, 6, 6},
                       {{0, 1.5f}, 3, 0, withAlpha(kDropShadow, 0.8f), false});
  paintBall(canvas, j, 6, colour, 0.14f);
  // This lighter disc sits 0.6 lower than the dark disc of the same size drawn next, so only a
  // thin crescent of it stays visible at the bottom of the hole.
  canvas.fillCircle({j.x, j.y + 0.6f}, 2.88f,
                    withAlpha(Color::mix(colour, Color{1, 1, 1, 1}, 0.3f), 0.9f));
  canvas.fillCircle(j, 2.88f, kWellBack);
  // Raised by 0.5 with a radius of 2.28, it reaches 2.78 from the centre and so stays inside the
  // dark disc of 2.88.
  canvas.fillCircle({j.x, j.y - 0.5f}, 2.28f, kScreenBack);
}

void Editor::paintModulationCard(Canvas& canvas) {
  const Rect& m = kModCard;
  const Rect& t = kLfoTile;
  const Rect& e = kEnvTile;

  // A negative source means no tile is being dragged; 0 is the LFO and 1 the envelope, the same
  // numbers given to paintModTile below.
  const char* hint = tileDragSource_ < 0 ? "drag onto a control" : "drop on a control";
  const Color hintColour = tileDragSource_ < 0    ? kFaintText
                           : tileDragSource_ == 0 ? kGoldLight
                                                  : kPinkLight;
  drawLabel(canvas, {m.x + m.width - 132, m.y + kCardHeader - 10, 120, 20}, hint, kSmallText.size,
            hintColour, 2, false);

  paintModTile(canvas, t, kGold, cardControls_.lfoTile, {t.x + t.width - 14, t.y + 18}, 0, "LFO");
  paintModTile(canvas, e, kPink, cardControls_.envTile, {e.x + e.width - 14, e.y + 18}, 1, "Env");

  // The LFO: two rising ramps with the current output on the first.
  const float mid = t.x + 18 + (t.width - 36) / 2;
  // The second and third points share x, which gives the vertical drop between the two periods.
  const std::array<Point, 4> ramps{
      {{t.x + 18, t.y + 104}, {mid, t.y + 50}, {mid, t.y + 104}, {t.x + t.width - 18, t.y + 50}}};
  canvas.drawPolyline(ramps, 1.5f, Color::mix(kScreenBack, kGold, 0.85f), false);
  const float lfo = std::isfinite(smoothedLfo_) ? smoothedLfo_ : 0.0f;
  // The output runs from -1 to 1 and becomes a share of the ramp. Both coordinates of the dot use
  // this share, so it stays on the line: an output of 0 gives 0.5, halfway along and 27 up.
  const float p = std::clamp((lfo + 1) * 0.5f, 0.0f, 1.0f);
  canvas.fillCircle({t.x + 18 + (mid - t.x - 18) * p, t.y + 104 - 54 * p}, 3, kGoldLight);

  // The envelope: a rise and an exponential fall as long as the release.
  const double release = values_[std::size_t(kRowEnvRelease)];
  // The decay constant as a share of the curve's width, from 0.08 to 0.63. The added 0.08 keeps
  // the division below away from zero; at full release the curve still stands at about 0.2 of its
  // height at the right end.
  const float k =
      (std::isfinite(release) ? std::clamp(float(release), 0.0f, 1.0f) : 0.0f) * 0.55f + 0.08f;
  // One point on the baseline plus 65 samples. The first sample is at full height 8 further right,
  // so the first segment is the rise.
  std::array<Point, 66> fall;
  fall[0] = {e.x + 18, e.y + 104};
  for (int i = 0; i <= 64; ++i) {
    const float share = float(i) / 64;
    fall[std::size_t(i) + 1] = {e.x + 26 + (e.width - 50) * share,
                                e.y + 104 - 54 * std::exp(-share / k)};
  }
  canvas.drawPolyline(fall, 1.5f, Color::mix(kScreenBack, kPink, 0.85f), false);

  canvas.fillRoundedRect({e.x + e.width - 14, e.y + 50, 4, 54}, kEnvTrack, {2, 2, 2, 2});
  const float level = std::isfinite(smoothedEnvelope_) ? smoothedEnvelope_ : 0.0f;
  const float h = 54 * std::clamp(level, 0.0f, 1.0f);
  // The bar grows upwards from the baseline at 104. Half a unit or less is not drawn, and the
  // radius is held to half the height so that a short bar's corners still fit it.
  if (h > 0.5f) {
    const float r = std::min(h / 2, 2.0f);
    canvas.fillRoundedRect({e.x + e.width - 14, e.y + 104 - h, 4, h}, kPink, {r, r, r, r});
  }

  // The rate pill with its arrows.
  const Rect rate{t.x + 8, t.y + 132, t.width - 16, 22};
  const bool rateHot = isControlHot(cardControls_.lfoRate, kRowLfoRate);
  modPillFace(canvas, rate, rateHot);
  // Each arrow has a box 20 wide at its end of the pill, and cy is the pill's middle, 132 + 11.
  // The right arrow's offsets mirror the left's: 20 - 11.5 = 8.5 and 20 - 7.5 = 12.5.
  const float q0 = t.x + 8, q1 = t.x + t.width - 28, cy = t.y + 143;
  const Color slower = isControlHot(cardControls_.slowerLfo, -1) ? kText : kFaintText;
  const Color faster = isControlHot(cardControls_.fasterLfo, -1) ? kText : kFaintText;
  const std::array<Point, 3> left{{{q0 + 11.5f, cy - 4}, {q0 + 7.5f, cy}, {q0 + 11.5f, cy + 4}}};
  const std::array<Point, 3> right{{{q1 + 8.5f, cy - 4}, {q1 + 12.5f, cy}, {q1 + 8.5f, cy + 4}}};
  for (const auto* arrow : {&left, &right}) {
    const Color& colour = arrow == &left ? slower : faster;
    canvas.drawLine((*arrow)[0], (*arrow)[1], 1.5f, colour, true);
    canvas.drawLine((*arrow)[1], (*arrow)[2], 1.5f, colour, true);
  }
  drawLabel(canvas, rate,
            kModRateTexts[std::size_t(modIndexOf(values_[std::size_t(kRowLfoRate)], 5))],
            kSmallText.size, rateHot ? kGoldLight : kText, 1, false);

  // The release pill.
  const Rect releasePill{e.x + 8, e.y + 132, e.width - 16, 22};
  const bool releaseHot = isControlHot(cardControls_.envRelease, kRowEnvRelease);
  modPillFace(canvas, releasePill, releaseHot);
  std::array<char, 32> text{};
  // Formatted from the same reading that shaped the curve, so picture and text agree within one
  // paint.
  formant::paramValueText(formant::kIdEnvRelease, release, text.data(), text.size(), false);
  drawLabel(canvas, releasePill, text.data(), kSmallText.size, releaseHot ? kPinkLight : kText, 1,
            true);

  // The glows come last so that they lie over whatever they overlap in the tiles.
  paintScreenGlow(canvas, t, kSmallScreenRadius, kLfoGlow);
  paintScreenGlow(canvas, e, kSmallScreenRadius, kEnvGlow);
}

}  // namespace editor
