#include "editor/scene/EffectsUniforms.h"

#include <algorithm>
#include <cmath>

namespace editor {

namespace {

float finiteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

}  // namespace

BreathSubsteps breathSubsteps(double step) {
  if (!std::isfinite(step) || step <= 0) return {};
  step = std::min(step, kBreathMaxStep);
  // The small allowance keeps a step of exactly n substeps (up to rounding) at n.
  const int count = std::max(1, int(std::ceil(step / kBreathSubstep - 1e-6)));
  return {count, step / count};
}

RingUpload ringUploadRanges(bool uploaded, std::uint64_t lastCounter, std::uint64_t counter) {
  constexpr std::uint64_t kRows = SonogramRing::kRows;
  RingUpload upload;
  if (uploaded && counter == lastCounter) return upload;
  if (!uploaded || counter < lastCounter || counter - lastCounter >= kRows) {
    upload.ranges[0] = {0, int(kRows)};
    upload.rangeCount = 1;
    return upload;
  }
  const int rows = int(counter - lastCounter);
  const int first = int(lastCounter % kRows);
  const int tail = std::min(rows, int(kRows) - first);
  upload.ranges[0] = {first, tail};
  upload.rangeCount = 1;
  if (rows > tail) upload.ranges[upload.rangeCount++] = {0, rows - tail};
  return upload;
}

float sonogramHead(std::uint64_t counter, float fraction) {
  constexpr std::uint64_t kRows = SonogramRing::kRows;
  return float((counter + kRows - 3) % kRows) + fraction;
}

SonogramUniform packSonogram(const SonogramPalette& palette, std::uint64_t counter,
                             float fraction) {
  SonogramUniform block{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    block.palette[i] = {palette[i].r, palette[i].g, palette[i].b, 1.0f};
  }
  block.head = sonogramHead(counter, fraction);
  block.rows = float(SonogramRing::kRows);
  block.depthRows = 252;  // the oldest rows stay off the horizon's edge
  block.horizon = 0.6f;
  block.narrowing = 0.45f;
  block.strength = 0.9f;
  block.size = 256;  // the effects texture's side
  block.bands = float(SonogramRing::kBands);
  return block;
}

BreathUniform packBreath(const BreathParams& params, double dt) {
  constexpr double kTwentyPi = 62.83185307179586;
  const float strength = finiteOrZero(params.strength);
  BreathUniform block{};
  block.drift = (strength * 0.65f + 0.35f) * 22.0f;
  block.dt = float(dt);
  block.strength = strength;
  block.band = 0.16f;
  block.centre[0] = block.centre[1] = (kBreathGrid - 1) / 2.0f;
  block.mouth[0] = std::max(4.0f, finiteOrZero(params.mouthX) * kBreathGrid);
  block.mouth[1] = std::max(4.0f, finiteOrZero(params.mouthY) * kBreathGrid);
  block.color[0] = params.colour.r;
  block.color[1] = params.colour.g;
  block.color[2] = params.colour.b;
  block.color[3] = 1.0f;
  block.buoyancy = 8;
  block.vorticity = 24;
  block.velocityKeep = float(std::pow(0.4, dt));
  block.dyeKeep = float(std::pow(0.3, dt));
  block.push = 220;
  block.emission = 7;
  block.spin = finiteOrZero(params.spin) * 260.0f;
  // The lobes' phases repeat within 20 pi seconds; a float keeps its precision in that range.
  block.time = float(std::fmod(params.time, kTwentyPi));
  return block;
}

}  // namespace editor
