// The display at the top of the editor: its bezel and screen showing either the robot face with
// the hint line, or the analyser: the sonogram floor, the spectrum bars, the response curve with
// the three formant handles, and the hint line.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/text/CanvasText.h"
#include "dorv/ui/canvas/ImageRef.h"
#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/display/LedFace.h"
#include "editor/display/Response.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"
#include "editor/paint/Recipes.h"

namespace editor {

using dorv::ui::Color;
using dorv::ui::Paint;
using dorv::ui::Point;
using dorv::ui::Rect;

namespace {

// A shown band level as a share of the bars' height: -78 dB (or not finite) to 0 dB.
float displayBandShare(float levelDb) {
  return std::isfinite(levelDb) ? std::clamp((levelDb + 78) / 78, 0.0f, 1.0f) : 0.0f;
}

// The curve's sample frequencies: 480 on a log scale from 20 Hz to 20 kHz.
constexpr int kCurvePoints = 480;

}  // namespace

void Editor::paintDisplay(dorv::ui::Canvas& canvas) {
  paintCardFace(canvas, kBezel);
  paintSunkScreen(canvas, kDisplay, kScreenRadius, kWellLip, kWellRadius, 0);
  canvas.pushClip(kDisplay, allCorners(kScreenRadius));
  if (robotDisplay()) {
    paintRobotFace(canvas);
    paintDisplayHint(canvas);
  } else {
    if (effectsReady_ && sonogram_.on) paintSonogramFloor(canvas);
    paintSpectrumBars(canvas);
    paintSpectrum(canvas);
  }
  canvas.popClip();
  paintScreenGlow(canvas, kDisplay, kScreenRadius, kScreenGlow);
}

void Editor::paintRobotFace(dorv::ui::Canvas& canvas) {
  const LedFaceGeometry& face = ledFaceGeometry(kDisplay);
  const float d = face.dotRadius;
  const Color dot = Color::mix(kScreenBack, Color::fromHex(0xFFFFFF, 1), 0.049f);
  for (const Point& p : face.dots) canvas.fillCircle(p, d, Paint(dot));

  if (eyeFade_ > 0) {
    std::size_t expression = kLedExpressions.size() - 1;  // closed when none matches
    for (std::size_t s = 0; s < kLedExpressions.size(); ++s) {
      if (kLedExpressions[s] == expression_) expression = s;
    }
    const Color eye = Color::fromHex(0xF4E0FC, eyeFade_);
    for (const Point& p : face.eyes[expression]) canvas.fillCircle(p, d, Paint(eye));
  }

  if (sparkleFade_ > 0) {
    for (const LedSparkle& sparkle : face.sparkles) {
      const double wave =
          0.5 + 0.5 * std::sin(2 * std::numbers::pi * (faceTime_ / sparkle.period + sparkle.phase));
      const float brightness = float(0.16 + 0.84 * wave * wave * wave);
      const std::uint32_t rgb = sparkle.pink ? 0xFF70B6 : 0xF4E0FC;
      canvas.fillCircle(sparkle.centre, d, Paint(Color::fromHex(rgb, brightness * sparkleFade_)));
      // A big sparkle near its peak lights its four neighbours.
      const float u = (brightness - 0.55f) / 0.45f;
      if (!sparkle.big || !(u > 0)) continue;
      const Paint glow(Color::fromHex(rgb, 0.7f * u * sparkleFade_));
      const Point c = sparkle.centre;
      for (const Point p : {Point{c.x - face.cell, c.y}, Point{c.x + face.cell, c.y},
                            Point{c.x, c.y - face.cell}, Point{c.x, c.y + face.cell}}) {
        canvas.fillCircle(p, d, glow);
      }
    }
  }

  // The output spectrum's columns grow up and down from the centre row.
  const std::array<int, kLedColumnGroups> lit = ledColumns(face, outputBands_);
  const int rows = int(face.rowY.size());
  for (std::size_t i = 0; i < face.columns.size() && i < lit.size(); ++i) {
    const int n = std::min(lit[i], face.halfRows + 1);
    if (n <= 0) continue;
    const float t = (float(i) + 0.5f) / float(kLedColumnGroups);
    const Paint body(spectrumRampColour(kSpectrumOutput, t, 12, 1));
    const Paint tip(spectrumRampColour(kSpectrumOutput, t, 30, 1));
    for (int k = 0; k < n; ++k) {
      const Paint& paint = k == n - 1 ? tip : body;
      for (const int row : {face.centreRow + k, face.centreRow - k}) {
        if (row < 0 || row >= rows) continue;
        for (const float x : face.columns[i])
          canvas.fillCircle({x, face.rowY[std::size_t(row)]}, d, paint);
        if (k == 0) break;  // the centre row once
      }
    }
  }
}

void Editor::paintSpectrumBars(dorv::ui::Canvas& canvas) {
  const float barWidth = kDisplay.width / 32;
  const float usable = kDisplay.height - 10;
  const float bottom = kDisplay.bottom();
  const bool overSonogram = effectsReady_ && sonogram_.on;
  const auto barTop = [&](float levelDb) { return usable * displayBandShare(levelDb); };
  const auto barLeft = [&](int i) {
    return kDisplay.x + kDisplay.width * (float(i) + 0.5f) / 32 - barWidth / 2;
  };
  if (overSonogram) canvas.pushOpacity(0.32f);
  for (const bool output : {false, true}) {
    const std::array<float, 32>& bands = output ? outputBands_ : inputBands_;
    const ThemeList& list = output ? kSpectrumOutput : kSpectrumInput;
    for (int i = 0; i < 32; ++i) {
      const float height = barTop(bands[std::size_t(i)]);
      if (height < 1) continue;
      const Color colour =
          spectrumRampColour(list, (float(i) + 0.5f) / 32, 0, output ? 0.7f : 1.0f);
      canvas.fillRoundedRect({barLeft(i), bottom - height, barWidth, height}, Paint(colour));
    }
  }
  if (!overSonogram) return;
  canvas.popOpacity();
  for (int i = 0; i < 32; ++i) {
    const float height = barTop(outputBands_[std::size_t(i)]);
    if (height < 1) continue;
    const Color cap = spectrumRampColour(kSpectrumOutput, (float(i) + 0.5f) / 32, 0, 0.9f);
    canvas.fillRoundedRect({barLeft(i), bottom - height, barWidth, 2}, Paint(cap));
  }
}

void Editor::paintSonogramFloor(dorv::ui::Canvas& canvas) {
  // The effects layer renders the sonogram into atlas slot 1, layer 0.
  dorv::ui::ImageRef picture;
  picture.firstLayer = 0;
  picture.source = {0, 0, 256, 256};
  picture.slot = 1;
  canvas.drawImage(kDisplay, picture, dorv::ui::ImageStyle{});

  const float cx = kDisplay.x + kDisplay.width / 2;
  const float bottom = kDisplay.bottom();
  Color line = kHintText;
  // Lines towards a vanishing point above the display, at 100 Hz, 1 kHz and 10 kHz.
  line.a = 0.07f;
  for (const float hz : {100.0f, 1000.0f, 10000.0f}) {
    const float x = displayXForHz(hz);
    canvas.drawLine({x, bottom}, {cx + 0.55f * (x - cx), kDisplay.y}, 1, Paint(line), true);
  }
  // A line a second (60 rows) receding with the rows.
  const double written = double(sonogram_.rowCounter) - 3 + double(sonogram_.rowFraction);
  for (double d = std::fmod(std::max(written, 0.0), 60.0); d < 252; d += 60) {
    const float m = float(d / 252);
    const float y = bottom - m / (0.6f * m + 0.4f) * kDisplay.height;
    const float narrow = 1 - 0.45f * m;
    line.a = 0.14f * std::pow(1 - m, 1.5f);
    canvas.drawLine({cx + narrow * (kDisplay.x - cx), y},
                    {cx + narrow * (kDisplay.right() - cx), y}, 1, Paint(line), false);
  }
}

void Editor::paintSpectrum(dorv::ui::Canvas& canvas) {
  const DisplayResponse response = displayResponse();
  // The curve stops before the first frequency above half the sample rate.
  std::array<Point, kCurvePoints> points;
  std::size_t count = 0;
  for (int i = 0; i < kCurvePoints; ++i) {
    const float exponent = float(i) / float(kCurvePoints - 1);
    const double hz = 20.0 * std::pow(1000.0, double(exponent));
    if (hz > response.sampleRate / 2) break;
    const double db = std::clamp(double(responseDb(response, hz)), -36.0, 24.0);
    points[count++] = {displayXForHz(hz), displayYForDb(db)};
  }

  // The area under the curve as upright strips, one per pair of neighbouring points.
  const Paint fill(kCurveFill);
  for (std::size_t i = 1; i < count; ++i) {
    const Point a = points[i - 1], b = points[i];
    const float x = (a.x + b.x) / 2;
    canvas.drawLine({x, (a.y + b.y) / 2}, {x, kDisplay.bottom()}, b.x - a.x, fill, false);
  }
  const Paint curve(kCurve);
  for (std::size_t i = 1; i < count; ++i) canvas.drawLine(points[i - 1], points[i], 2, curve, true);

  paintDisplayHint(canvas);

  // The formant handles: the dragged one, else the one under the pointer, is haloed; a formant
  // stage mixed out shows faint handles.
  const int hovered = peakDrag_ >= 0 ? peakDrag_
                      : context_.hovered() == &cardControls_.formantPeaks ? peakHandleAt(pointer_)
                                                                          : -1;
  const float alpha = response.formantMix <= 0.01f ? 0.35f : 1.0f;
  const Paint centre(kScreenBack);
  for (int k = 0; k < 3; ++k) {
    const Point p = peakHandlePoint(response, k);
    const Color& colour = kPeakColor[k];
    if (k == hovered) canvas.fillCircle(p, 10, Paint(withAlpha(colour, 0.25f)));
    canvas.fillCircle(p, 6, Paint(withAlpha(colour, alpha)));
    canvas.fillCircle(p, 3.8f, centre);
  }
}

void Editor::paintDisplayHint(dorv::ui::Canvas& canvas) {
  if (!editorFont_) return;
  const Hint hint = hintFor();
  if (hint.title.empty()) return;
  const float size = kSmallText.size;
  const float x = kDisplay.x + 12, y = kDisplay.bottom() - 22;
  const float titleWidth = dorv::ui::measureTextAtSize(hint.title, *editorFont_, size);
  const float detailX = x + titleWidth + 10;
  float detailWidth = 0;
  if (!hint.detail.empty()) {
    detailWidth = std::clamp(dorv::ui::measureTextAtSize(hint.detail, *editorFont_, size), 0.0f,
                             std::max(kDisplay.right() - 12 - detailX, 0.0f));
  }
  const float textsWidth = hint.detail.empty() ? titleWidth : detailX - x + detailWidth;
  canvas.fillRoundedRect({x - 6, y - 2, textsWidth + 12, 19},
                         Paint(withAlpha(kScreenBack, 0.85f)), allCorners(6));
  drawLabel(canvas, {x, y, titleWidth + 1, 15}, hint.title, size, kHintText, 0, false);
  if (!hint.detail.empty()) {
    drawLabel(canvas, {detailX, y, detailWidth, 15}, hint.detail, size, kHintFaintText, 0, false);
  }
}

}  // namespace editor
