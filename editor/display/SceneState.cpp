// The editor's per-frame data for the render scene: the sonogram rows and the breath.
#include <algorithm>
#include <cmath>

#include "editor/Editor.h"
#include "editor/theme/Theme.h"
#include "editor/scene/MouthShape.h"

namespace editor {

namespace {

// Shown bands are tilted by 4.5 dB per octave about 1 kHz and span -78..0 dB.
constexpr float kSonogramFloorDb = 78;
constexpr float kSonogramRowsPerSecond = 60;
// The breath's strength below which the output counts as quiet (about -56.6 dB), and how long
// the breath lasts after that.
constexpr float kBreathQuietStrength = 0.004f;
constexpr double kBreathQuietSeconds = 3.5;

}  // namespace

void Editor::updateSonogram(double dt) {
  SonogramRing& ring = sonogram_;
  ring.moving = false;
  if (!effectsReady_) {
    ring.on = false;
    return;
  }
  if (!(dt >= 0.0) || !std::isfinite(dt)) return;

  const float fall = float(1.0 - std::exp(-4.0 * dt));
  std::array<std::uint8_t, SonogramRing::kBands> row{};
  bool silent = true;
  for (int b = 0; b < SonogramRing::kBands; ++b) {
    const double centre = 20.0 * std::pow(1000.0, (b + 0.5) / SonogramRing::kBands);
    const double tilted = double(sonogramBands_[std::size_t(b)]) + 4.5 * std::log2(centre / 1000.0);
    float level = float((tilted + kSonogramFloorDb) / kSonogramFloorDb);
    level = std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 0.0f;
    float& smoothed = ring.smoothed[std::size_t(b)];
    smoothed = level >= smoothed ? level : smoothed + (level - smoothed) * fall;
    row[std::size_t(b)] = std::uint8_t(std::lround(std::clamp(smoothed, 0.0f, 1.0f) * 255.0f));
    if (row[std::size_t(b)] != 0) silent = false;
  }
  if (silent && ring.silentRows >= SonogramRing::kRows) {
    ring.rowFraction = 0;
    ring.on = false;
    return;
  }
  const double t = double(ring.rowFraction) + kSonogramRowsPerSecond * dt;
  const double whole = std::floor(t);
  const int rows = int(std::min(whole, double(SonogramRing::kRows)));
  ring.rowFraction = float(t - whole);
  for (int i = 0; i < rows; ++i) {
    const std::size_t at =
        std::size_t(ring.rowCounter % SonogramRing::kRows) * SonogramRing::kBands;
    std::copy(row.begin(), row.end(), ring.rows.begin() + std::ptrdiff_t(at));
    ++ring.rowCounter;
    ring.silentRows = silent ? std::min(ring.silentRows + 1, SonogramRing::kRows) : 0;
  }
  ring.moving = true;
  needsRedraw_ = true;
  ring.on = ring.silentRows < SonogramRing::kRows;
}

void Editor::updateBreath(double dt) {
  BreathParams& breath = breath_;
  breath.moving = false;
  if (!effectsReady_) {
    breath.on = false;
    return;
  }
  if (!(dt >= 0.0) || !std::isfinite(dt)) return;

  // The louder output meter, -60 dB to -6 dB, squared.
  const float louder = std::max(meters_[2], meters_[3]);
  float x = (louder + 60.0f) / 54.0f;
  x = std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f;
  const float strength = x * x;
  breath.quietTime = strength > kBreathQuietStrength ? 0.0 : breath.quietTime + dt;
  if ((!breath.on && strength <= kBreathQuietStrength) || breath.quietTime >= kBreathQuietSeconds) {
    if (breath.on) needsRedraw_ = true;
    breath.on = false;
    breath.strength = 0;
    return;
  }
  breath.strength = strength;
  breath.on = true;
  const float lfo = std::isfinite(smoothedLfo_) ? std::clamp(smoothedLfo_, -1.0f, 1.0f) : 0.0f;
  breath.spin += (lfo - breath.spin) * float(1.0 - std::exp(-dt / 0.4));
  breath.colour = kMouthLips;
  breath.colour.a = 1;
  // The lips' opening as shares of the mouth screen's diameter.
  if (kVowelRadius > 0) {
    const MouthShape shape = mouthShape(mouthVowel_);
    breath.mouthX = (shape.spread + shape.depth + 4) / (2 * kVowelRadius);
    breath.mouthY = (shape.opening + shape.depth + 9) / (2 * kVowelRadius);
  }
  breath.time += dt;
  breath.moving = true;
  needsRedraw_ = true;
}

}  // namespace editor
