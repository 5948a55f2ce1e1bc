#include "editor/scene/MouthShape.h"

#include <algorithm>
#include <cmath>

namespace editor {

namespace {

// The first two formants of A, E, I, O and U in Hz.
constexpr float kF1[5] = {730, 530, 270, 570, 300};
constexpr float kF2[5] = {1090, 1840, 2290, 840, 870};

float between(const float* table, int k, float f) {
  return std::exp((1 - f) * std::log(table[k]) + f * std::log(table[k + 1]));
}

} // namespace

MouthShape mouthShape(float position) {
  const float b = 4 * std::clamp(std::isfinite(position) ? position : 0.0f, 0.0f, 1.0f);
  const int k = std::min(static_cast<int>(std::floor(b)), 3);
  const float f = b - static_cast<float>(k);
  const float f1 = between(kF1, k, f);
  const float f2 = between(kF2, k, f);
  const float open = std::clamp((f1 - 250) / 510, 0.0f, 1.0f);
  const float front = std::clamp(std::log(f2 / 800) / std::log(3.0f), 0.0f, 1.0f);
  return {26 * front + 14, 17 * open + 2, 3.5f * (1 - front) + 5};
}

} // namespace editor
