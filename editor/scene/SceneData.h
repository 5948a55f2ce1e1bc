// What the editor hands its render scene each frame besides the knob records (ModelViews.h): the
// mouth's vowel weights, the noise texture's texels, the sonogram ring, the breath parameters and
// the background star record. Plain data and pure functions; no theme.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "dorv/ui/canvas/Color.h"

namespace editor {

// The morph weights of A, E, I, O and U for a vowel position (0 A, 0.25 E, ... 1 U); two
// neighbouring vowels share the weight between them. Outside 0..1 counts as the nearer end, a
// position that is not finite as A.
std::array<float, 5> vowelWeights(float position);

// Layers 0 and 1 of the scene's image texture: 2 x 256 x 256 RGBA8 texels, white, each alpha the
// top byte of a linear congruential stream (524,288 bytes).
std::vector<std::uint8_t> makeNoiseTexels();

// The sonogram's rows as the effects layer reads them, and the editor's own state for writing
// them.
struct SonogramRing {
  static constexpr int kRows = 256;
  static constexpr int kBands = 128;
  // Row r is bytes [r x 128, (r + 1) x 128): one byte per band, 0 at -78 dB, 255 at 0 dB.
  std::array<std::uint8_t, kRows * kBands> rows{};
  std::uint64_t rowCounter = 0;  // rows written so far; the next goes to row counter mod 256
  float rowFraction = 0;         // the part of a row not yet written
  bool on = false;               // rows are being written
  // The editor's only.
  std::array<float, kBands> smoothed{};  // band levels 0..1
  int silentRows = kRows;                // silent rows written in a row
  bool moving = false;
};

// The breath smoke's parameters as the effects layer reads them, and the editor's own state.
struct BreathParams {
  double time = 0;      // seconds; grows while the breath is on
  float strength = 0;   // the squared output level; 0 when off
  float spin = 0;       // -1..1, follows the smoothed LFO
  float mouthX = 0.3f;  // half-width of the lips' opening, share of the mouth screen's diameter
  float mouthY = 0.2f;  // half-height, likewise
  dorv::ui::Color colour{1, 1, 1, 1};
  bool on = false;
  // The editor's only.
  double quietTime = 0;  // seconds the output has been quiet
  bool moving = false;
};

// One star of the background; outside 0..706 x 0..830 for the stars of neighbouring tiles.
struct BackgroundStar {
  float x = 0, y = 0;       // canvas pixels
  int size = 1;             // 1..3 pixels
  float brightness = 0.3f;  // 0.3..0.9
  int tint = 0;             // 0 white, 1 violet, 2 pink
  bool twinkles = false;
  double period = 4.5;  // seconds, 4.5..8.5
  double phase = 0;     // seconds, 0..12
  bool operator==(const BackgroundStar&) const = default;
};

}  // namespace editor
