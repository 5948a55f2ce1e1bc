// One editor-like canvas frame of about 7,000 shapes, the same on every call: 48 panels, each
// clipped with rounded corners and drawn in its own translation (a third of them at reduced
// opacity), holding box shadows, gradient panels with borders, dials (shadow, radial knob, arc
// track, conic value arc, pointer, marker triangle), a 54-point graph, buttons with icons and a
// focus ring, an image strip across tiles, scaled meters in a nested clip and tick lines. A few
// percent of the calls fall outside their clip and are culled. Shared by the steady-frame test
// and the canvas benchmarks; a benchmark may draw text in each panel in place of its graph.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "dorv/ui/canvas/Canvas.h"

namespace canvasframe {

using namespace dorv::ui;

class EditorLikeFrame {
public:
  static constexpr float kWidth = 706.0f;
  static constexpr float kHeight = 830.0f;
  static constexpr int kColumns = 6;
  static constexpr int kRows = 8;
  static constexpr int kPanels = kColumns * kRows;
  static constexpr int kGraphPoints = 54;
  static constexpr float kPanelWidth = 112.0f;
  static constexpr float kPanelHeight = 100.0f;

  EditorLikeFrame() {
    std::uint32_t seed = 12345u;
    const auto random = [&seed] {  // a small LCG: the same frame everywhere
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    for (int p = 0; p < kPanels; ++p) {
      Panel& panel = panels_[static_cast<std::size_t>(p)];
      panel.origin = {4.0f + static_cast<float>(p % kColumns) * 117.0f,
                      4.0f + static_cast<float>(p / kColumns) * 103.0f};
      for (float& v : panel.dials) v = random();
      for (int i = 0; i < kGraphPoints; ++i) {
        panel.graph[static_cast<std::size_t>(i)] = {
            6.0f + static_cast<float>(i) * 1.9f, 62.0f + 8.0f * std::sin(static_cast<float>(i) * 0.4f + random())};
      }
    }
    const Color accent = Color::fromHex(0x4FC3F7, 1.0f);
    const Color deep = Color::fromHex(0x1A237E, 1.0f);
    panelPaint_ = Paint::linear(180.0f, {{Color::fromHex(0x2B2F3A, 1.0f), -1.0f},
                                         {Color::fromHex(0x1C1F26, 1.0f), -1.0f}});
    knobPaint_ = Paint::radial({{Color::fromHex(0x5A6070, 1.0f), 0.0f}, {Color::fromHex(0x20232B, 1.0f), 1.0f}},
                               0.35f, 0.3f, true);
    valuePaint_ = Paint::conic({{accent, -1.0f}, {deep, -1.0f}, {accent, -1.0f}}, 220.0f, 0.5f, 0.5f);
    graphPaint_ = Paint::linear(90.0f, {{accent, 0.0f}, {Color::fromHsl(300.0f, 80.0f, 60.0f, 1.0f), 1.0f}});
    buttonPaint_ = Paint(Color::fromHex(0x3A3F4B, 1.0f));
    text_ = Color::fromHex(0xE0E0E0, 1.0f);
    border_ = Color::fromHex(0x5C6370, 0.8f);
    for (int m = 0; m < 10; ++m) {
      meters_[static_cast<std::size_t>(m)] = Color::fromHsl(120.0f - 12.0f * static_cast<float>(m), 70.0f, 50.0f, 1.0f);
    }
    shadows_[0] = {{0.0f, 2.0f}, 6.0f, 0.0f, Color::fromHex(0x000000, 0.5f), false};
    shadows_[1] = {{0.0f, 1.0f}, 3.0f, 1.0f, Color::fromHex(0xFFFFFF, 0.08f), true};
  }

  // Draws in a panel's local coordinates (kPanelWidth x kPanelHeight) in place of its graph.
  class PanelText {
  public:
    virtual ~PanelText() = default;
    virtual void draw(Canvas& canvas, int panel) const = 0;
  };

  void draw(Canvas& canvas, const PanelText* text = nullptr) const {
    canvas.begin(kWidth, kHeight);
    canvas.fillRect({0.0f, 0.0f, kWidth, kHeight}, Color::fromHex(0x121418, 1.0f));
    for (int p = 0; p < kPanels; ++p) drawPanel(canvas, p, text);
  }

private:
  struct Panel {
    Point origin;
    std::array<float, 4> dials{};
    std::array<Point, kGraphPoints> graph{};
  };

  void drawPanel(Canvas& canvas, int index, const PanelText* text) const {
    const Panel& panel = panels_[static_cast<std::size_t>(index)];
    const Rect frame{panel.origin.x, panel.origin.y, kPanelWidth, kPanelHeight};
    const CornerRadii round{8.0f, 8.0f, 8.0f, 8.0f};
    canvas.drawBoxShadows(frame, round, shadows_);
    canvas.pushClip(frame, round, {});
    const bool faded = index % 3 == 2;
    if (faded) canvas.pushOpacity(0.6f);
    canvas.pushTransform(Affine::translation(panel.origin.x, panel.origin.y));
    const Rect local{0.0f, 0.0f, kPanelWidth, kPanelHeight};
    canvas.fillRoundedRect(local, panelPaint_, round, {1.0f, 1.0f, 1.0f, 1.0f}, border_);

    for (int d = 0; d < 4; ++d) {  // dials
      const Point c{16.0f + static_cast<float>(d) * 26.0f, 20.0f};
      const float value = panel.dials[static_cast<std::size_t>(d)];
      canvas.drawBoxShadow({c.x - 9.0f, c.y - 9.0f, 18.0f, 18.0f}, {9.0f, 9.0f, 9.0f, 9.0f}, shadows_[0]);
      canvas.fillCircle(c, 9.0f, knobPaint_);
      canvas.drawArc(c, 11.0f, 2.0f, -135.0f, 270.0f, Paint(Color::fromHex(0x2A2D35, 1.0f)), false);
      canvas.drawArc(c, 11.0f, 2.0f, -135.0f, 270.0f * value, valuePaint_, true);
      const float angle = (-135.0f + 270.0f * value) * 0.017453292f;
      canvas.drawLine(c, {c.x + 7.0f * std::sin(angle), c.y - 7.0f * std::cos(angle)}, 1.5f, Paint(text_), true);
      canvas.fillTriangle({c.x - 2.0f, c.y + 13.0f}, {c.x + 2.0f, c.y + 13.0f}, {c.x, c.y + 10.0f}, Paint(text_));
    }

    if (text != nullptr) {
      text->draw(canvas, index);
    } else {
      canvas.drawPolyline(panel.graph, 1.5f, index % 2 ? graphPaint_ : Paint(text_), false);
    }

    for (int b = 0; b < 12; ++b) {  // buttons: 6 x 2, with icons; the first has a focus ring
      const Rect button{4.0f + static_cast<float>(b % 6) * 18.0f, 74.0f + static_cast<float>(b / 6) * 12.0f, 16.0f, 10.0f};
      canvas.fillRoundedRect(button, buttonPaint_, {3.0f, 3.0f, 3.0f, 3.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, border_);
      canvas.drawTintedImage(button.inset(2.0f), {b, {0.0f, 0.0f, 24.0f, 24.0f}, 1, 0}, text_, true);
      if (b == 0) canvas.strokeRoundedRect(button.inset(-2.0f), Paint(text_), {4.0f, 4.0f, 4.0f, 4.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    }

    canvas.drawImage({60.0f, 4.0f, 48.0f, 8.0f}, {40, {200.0f, 230.0f, 100.0f, 40.0f}, 4, 1}, {});

    // Meters, scaled about the panel's centre in a nested plain clip; the last two fall outside.
    canvas.pushTransform(Affine::scaleAbout(1.25f, 1.25f, {56.0f, 50.0f}));
    canvas.pushClip({30.0f, 36.0f, 46.0f, 14.0f});
    for (int m = 0; m < 10; ++m) {
      canvas.fillRect({32.0f + static_cast<float>(m) * 6.0f, 38.0f, 4.0f, 10.0f}, meters_[static_cast<std::size_t>(m)]);
    }
    canvas.popClip();
    canvas.popTransform();

    for (int t = 0; t < 32; ++t) {  // ticks; the last four lie beyond the panel's right edge
      const float x = 6.0f + static_cast<float>(t) * 4.0f;
      canvas.drawLine({x, 53.0f}, {x, t % 4 ? 55.0f : 57.0f}, 1.0f, Paint(border_), false);
    }

    canvas.popTransform();
    if (faded) canvas.popOpacity();
    canvas.popClip();
  }

  std::array<Panel, kPanels> panels_{};
  std::array<Shadow, 2> shadows_{};
  std::array<Color, 10> meters_{};
  Paint panelPaint_, knobPaint_, valuePaint_, graphPaint_, buttonPaint_;
  Color text_, border_;
};

}  // namespace canvasframe
