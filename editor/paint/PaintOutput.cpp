// The Output card: the Limiter and Sub switches, the dB scale, the input and output level
// meters, the gain-reduction meter hanging from the top, the Output Level line and pointer, and
// the numbers over and under the meters.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "dorv/ui/canvas/Canvas.h"
#include "editor/Editor.h"
#include "editor/input/ParamRows.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/CardDrawing.h"
#include "editor/paint/Recipes.h"

namespace editor {

using dorv::ui::Color;
using dorv::ui::Context;
using dorv::ui::Paint;
using dorv::ui::Point;
using dorv::ui::Rect;

namespace {

constexpr int kOutputRowLimiter = paramRow(formant::kIdLimiter);
constexpr int kOutputRowCeiling = paramRow(formant::kIdLimiterCeiling);

// A meter or hold in dB as drawn: NaN and -inf read -60 (silence), +inf reads 6.
float outputMeterDb(float db) { return std::isnan(db) ? -60.0f : std::clamp(db, -60.0f, 6.0f); }

// A hold as text: "-inf" at -60 dB or below, else to the nearest tenth with a sign above 0.
const char* outputHoldText(std::array<char, 16>& buffer, float db) {
  if (db <= -60.0f) return "-inf";
  const double tenth = std::round(double(db) * 10.0) / 10.0;
  if (tenth > 0) return cardNumberText(buffer, "%+.1f", tenth);
  return cardNumberText(buffer, "%.1f", tenth == 0 ? 0.0 : tenth);  // never "-0.0"
}

}  // namespace

void Editor::paintOutputCard(dorv::ui::Canvas& canvas) {
  const Rect k = kOutputCard;
  const MeterLayout& m = kMeters;
  const auto hovered = [this](const dorv::ui::Control& c) {
    return (context_.stateOf(c) & Context::kHovered) != 0;
  };
  const auto dbY = [&m](float db) { return m.levelTop - db / 60.0f * m.levelHeight; };
  const auto on = [this](int row) { return values_[std::size_t(row)] >= 0.5; };
  const bool limiterOn = on(kOutputRowLimiter), subOn = on(kRowSub);

  // One meter column; fills from the top or from the bottom.
  const auto paintMeterColumn = [&](float x, float w, float f, bool fromTop, const Color& colour) {
    const Rect column{x, m.top, w, kMeterHeight};
    paintSunkScreen(canvas, column, 3, 1.5f, 4.5f, 0);
    const Rect area = column.inset(kLevelInset);
    const float h = area.height * (f > 0 ? std::min(f, 1.0f) : 0.0f);
    if (h > 0.5f) {
      const float radius = std::min(h / 2, 3 - kLevelInset);
      canvas.fillRoundedRect({area.x, fromTop ? area.y : area.bottom() - h, area.width, h},
                             Paint(colour), {radius, radius, radius, radius});
    }
    paintScreenGlow(canvas, column, 3, kOutputGlow);
  };

  // 1 and 2: the Limiter's label and switch.
  const bool limiterHovered = hovered(cardControls_.limiter);
  drawLabel(canvas, {k.right() - 72, k.y + 7, 46, 24}, "Limiter", kSmallText.size,
            limiterHovered ? kText : kFaintText, 2, false);
  paintSwitchDot(canvas, {k.right() - 14, k.y + 19}, 5,
                 limiterOn ? kGreen : Color::mix(kCard, kGreen, limiterHovered ? 0.5f : 0.3f),
                 limiterOn);

  // 3 and 4: Sub, halfway between the Ceiling knob and the Mix knob, with a sine on it.
  const bool subHovered = hovered(cardControls_.sub);
  const Point sub{(k.x + 101 + m.point.x) / 2, k.y + 181};
  paintSwitchDot(canvas, sub, 7,
                 subOn ? kGreen : Color::mix(kCard, kGreen, subHovered ? 0.5f : 0.3f), subOn);
  std::array<Point, 17> sine;
  for (std::size_t i = 0; i < sine.size(); ++i) {
    const float t = float(i) / 16.0f;
    sine[i] = {sub.x + (2 * t - 1) * 3.9f,
               sub.y - std::sin(2 * std::numbers::pi_v<float> * t) * 2.3f};
  }
  canvas.drawPolyline(sine, 1.2f,
                      Paint(subOn        ? withAlpha(kWellBack, 0.85f)
                            : subHovered ? kText
                                         : kFaintText),
                      false);

  // 5: the scale.
  std::array<char, 16> text{};
  for (const int db : {0, -12, -24, -36, -48}) {
    const float y = dbY(float(db));
    if (db < 0) {
      canvas.fillRoundedRect({m.x1 - 4, y - 0.5f, (m.scaleX - 10) - (m.x1 - 4), 1},
                             Paint(withAlpha(kFaintText, 0.22f)));
    }
    drawLabel(canvas, {m.scaleX - 12, y - 6, 24, 12}, cardNumberText(text, "%d", db),
              kScaleText.size, kFaintText, 1, true);
  }

  // 6 and 7: the level meters rise from the bottom, gain reduction hangs from the top (12 dB
  // fill the column).
  const std::array<float, 4> columnX{m.x1, m.x2, m.x3, m.x4};
  for (std::size_t i = 0; i < 4; ++i) {
    const float level = outputMeterDb(meters_[i]);
    paintMeterColumn(columnX[i], m.width, (level + 60) / 60, false,
                     level >= -0.1f ? kPink : kGreen);
  }
  const float reduction = std::isnan(gainReductionDb_) ? 0.0f : gainReductionDb_;
  paintMeterColumn(m.x5, m.width, limiterOn ? reduction / 12 : 0.0f, true, kPink);

  // 8: Output Level as a line across the output meters while hot, and a pointer beside them.
  const double outputLevel = values_[std::size_t(kRowOutputLevel)];
  const float levelY = dbY(float(outputLevel));
  const bool levelHot = (context_.stateOf(cardControls_.outputLevel) &
                         (Context::kHovered | Context::kPressed)) != 0 ||
                        gestureRow_ == kRowOutputLevel;
  const float meterRight = m.x4 + m.width;
  if (levelHot) {
    canvas.fillRoundedRect({m.x3, levelY - 0.75f, meterRight - m.x3, 1.5f},
                           Paint(withAlpha(kMeterLine, 0.9f)));
  }
  canvas.fillTriangle({meterRight + 1.5f, levelY}, {meterRight + 5, levelY - 2.5f},
                      {meterRight + 5, levelY + 2.5f},
                      Paint(withAlpha(kText, levelHot ? 0.9f : 0.45f)));

  // 9 and 10: the numbers show with the card's hover fade, and fully while a knob of the card
  // or Output Level is dragged.
  float shown = cardHoverFades_[4];
  if (pressed_ && (gestureRow_ == kOutputRowCeiling || gestureRow_ == kRowMix ||
                   gestureRow_ == kRowOutputLevel)) {
    shown = 1;
  }
  const auto paintNumber = [&](float centreX, const char* number, const Color& colour) {
    if (!(shown > 0)) return;
    if (shown < 1) canvas.pushOpacity(shown);
    drawLabel(canvas, {centreX - 18, m.scaleTop - 6, 36, 12}, number, kSmallText.size, colour, 1,
              true);
    if (shown < 1) canvas.popOpacity();
  };
  for (int pair = 0; pair < 2; ++pair) {
    const float c = pair == 0 ? (m.x1 + m.x2 + m.width) / 2 : (m.x3 + m.x4 + m.width) / 2;
    if (pair == 1 && levelHot) {
      drawLabel(canvas, {c - 22, m.labelY - 7, 44, 14},
                cardNumberText(text, "%.1f dB", outputLevel), kSmallText.size, kText, 1, true);
    } else {
      drawLabel(canvas, {c - 16, m.labelY - 7, 32, 14}, pair == 0 ? "in" : "out",
                kSmallText.size, kFaintText, 1, false);
    }
    const float hold = outputMeterDb(peakHolds_[std::size_t(pair)]);
    paintNumber(c, outputHoldText(text, hold), hold >= -0.1f ? kPinkLight : kText);
  }
  const float grX = m.x5 + m.width / 2;
  const bool reducing = limiterOn && reduction >= 0.05f;
  const char* grText = !limiterOn          ? "off"
                       : reduction < 0.05f ? "0.0"
                                           : cardNumberText(text, "%.1f", -double(reduction));
  paintNumber(grX, grText, reducing ? kPinkLight : limiterOn ? kText : kFaintText);
  drawLabel(canvas, {grX - 18, m.labelY - 7, 36, 14}, "gr", kSmallText.size,
            hovered(cardControls_.gainReduction) ? kText : kFaintText, 1, false);
}

}  // namespace editor
