// Editor-like labels for the text and canvas-frame benchmarks: 150 labels of 10 to 40
// characters in Lexend on a glyph atlas of their own, and the editor-like frame's panels with three
// labels each in place of their graphs (about 2,000 glyph quads in all).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/fonts/Font.h"
#include "dorv/ui/fonts/FontFiles.h"
#include "tests/dorv/ui/canvas/EditorLikeFrame.h"

namespace bench::labels {

using namespace dorv::ui;

constexpr int kLabels = 150;

inline const Font& lexend() {
  static const Font font = [] {
    FontOptions options;
    options.atlas = std::make_shared<GlyphAtlas>(16);
    return *loadFont(embeddedFontFile(EmbeddedFont::Lexend), options);
  }();
  return font;
}

// 150 labels of 10 to 40 characters: parameter names, values and units, the same every run.
inline const std::vector<std::string>& labels() {
  static const std::vector<std::string> all = [] {
    const char* words[] = {"Cutoff", "Resonance", "Drive", "Formant", "Shift", "Vowel", "Glide", "Repeat",
                           "Pattern", "Mix", "Output", "Gain", "Rate", "Depth", "Sync", "Oversampling",
                           "Low", "High", "Width", "Attack", "Release", "Preset", "Random"};
    const char* units[] = {" dB", " Hz", " kHz", " %", " ms", " st", ""};
    std::vector<std::string> out;
    std::uint32_t seed = 2024u;
    const auto next = [&seed](std::uint32_t n) {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) % n;
    };
    while (out.size() < kLabels) {
      const std::size_t length = 10 + next(31);
      std::string label;
      while (label.size() < length) {
        if (!label.empty()) label += ' ';
        label += next(4) == 0 ? std::to_string(next(2000)) + "." + std::to_string(next(10)) + units[next(7)]
                              : words[next(23)];
      }
      label.resize(length);
      if (label.back() == ' ') label.back() = 'x';
      out.push_back(label);
    }
    return out;
  }();
  return all;
}

inline TextStyle labelStyle() {
  TextStyle style;
  style.size = 12.0f;
  style.color = Color::fromHex(0xE0E0E0, 1.0f);
  style.centerVertically = true;
  style.tabularDigits = true;
  return style;
}

// Each panel's graph becomes three labels under its dials, about 2,000 glyph quads in all.
class PanelLabels final : public canvasframe::EditorLikeFrame::PanelText {
public:
  void draw(Canvas& canvas, int panel) const override {
    const TextStyle style = labelStyle();
    const auto& all = labels();
    for (int k = 0; k < 3; ++k) {
      const std::string& label = all[static_cast<std::size_t>((panel * 3 + k) % kLabels)];
      canvas.drawText({4.0f, 32.0f + static_cast<float>(k) * 12.0f, 104.0f, 12.0f}, label, lexend(), style);
    }
  }
};

}  // namespace bench::labels
