#include "editor/scene/SceneData.h"

#include <algorithm>
#include <cmath>

namespace editor {

std::array<float, 5> vowelWeights(float position) {
  const float a = 4 * std::clamp(std::isfinite(position) ? position : 0.0f, 0.0f, 1.0f);
  std::array<float, 5> weights{};
  for (int k = 0; k < 5; ++k) weights[k] = std::max(0.0f, 1 - std::abs(a - float(k)));
  return weights;
}

std::vector<std::uint8_t> makeNoiseTexels() {
  constexpr std::size_t kTexels = 2 * 256 * 256;
  std::vector<std::uint8_t> texels(kTexels * 4, 255);
  // The common 32-bit LCG constants; the stream advances before each use.
  std::uint32_t x = 39454;
  for (std::size_t i = 0; i < kTexels; ++i) {
    x = x * 1664525u + 1013904223u;
    texels[i * 4 + 3] = std::uint8_t(x >> 24);
  }
  return texels;
}

}  // namespace editor
