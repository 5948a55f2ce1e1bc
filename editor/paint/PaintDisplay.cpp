// The display's pictures that stand on the editor's own state: the robot face, the spectrum bars
// and the sonogram floor.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "dorv/ui/Canvas.h"
#include "dorv/ui/ImageRef.h"
#include "editor/Editor.h"
#include "editor/LedFace.h"
#include "editor/Theme.h"
#include "editor/ThemeLayout.h"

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

// x of a frequency on the display's log axis, 20 Hz at its left and 20 kHz at its right.
float displayFrequencyX(float hz) {
  return kDisplay.x + kDisplay.width * std::log(hz / 20.0f) / std::log(1000.0f);
}

}  // namespace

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
    const float x = displayFrequencyX(hz);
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

}  // namespace editor
