// The encoder gathers texels and sums moments and errors four channels at a time; each result
// must equal a plain scalar version written here.
#include "dorv/model/Bc7Encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace dorv;

namespace {

struct Random {
  uint32_t state;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  uint8_t byte() { return uint8_t(next() >> 16); }
};

std::vector<uint8_t> randomImage(uint32_t width, uint32_t height, Random& random) {
  std::vector<uint8_t> rgba(std::size_t(width) * height * 4);
  for (uint8_t& b : rgba) b = random.byte();
  return rgba;
}

Bc7Block randomBlock(Random& random, bool opaque) {
  Bc7Block block;
  for (auto& texel : block.texels) {
    for (int c = 0; c < 4; ++c) texel[c] = random.byte();
    if (opaque) texel[3] = 255.0f;
  }
  return block;
}

// Index assignment step by step, one channel at a time.
void assignScalar(Bc7Fit& fit, const Bc7ModeParams& mode, const Bc7Block& block, uint16_t mask) {
  const int channels = int(mode.channels);
  int palette[16][4];
  for (uint32_t i = 0; i < mode.levels; ++i) {
    for (int c = 0; c < channels; ++c) {
      palette[i][c] = ((64 - mode.weights[i]) * fit.c0[c] + mode.weights[i] * fit.c1[c] + 32) / 64;
    }
  }
  float length2 = 0.0f;
  for (int c = 0; c < channels; ++c) length2 += float((fit.c1[c] - fit.c0[c]) * (fit.c1[c] - fit.c0[c]));
  const auto distance = [&](int k, int i) {
    float sum = 0.0f;
    for (int c = 0; c < channels; ++c) {
      const float d = block.texels[k][c] - float(palette[i][c]);
      sum += d * d;
    }
    return sum;
  };
  fit.error = 0.0f;
  for (int k = 0; k < 16; ++k) {
    if (!((mask >> k) & 1)) continue;
    float along = 0.0f;
    if (length2 > 0.0f) {
      float projection = 0.0f;
      for (int c = 0; c < channels; ++c) {
        projection += (block.texels[k][c] - float(fit.c0[c])) * float(fit.c1[c] - fit.c0[c]);
      }
      along = std::clamp(projection * 64.0f / length2, 0.0f, 64.0f);
    }
    const int a = mode.nearestIndex[int(std::floor(along + 0.5f))];
    const int b = std::clamp(along > float(mode.weights[a]) ? a + 1 : a - 1, 0, int(mode.levels) - 1);
    const int chosen = distance(k, b) < distance(k, a) ? b : a;
    fit.indices[k] = uint8_t(chosen);
    fit.error += distance(k, chosen);
  }
}

} // namespace

TEST(Bc7ScalarMatch, GatheringRepeatsEdgesLikeAPlainLoop) {
  Random random{1};
  const uint32_t sizes[][2] = {{4, 4}, {5, 3}, {13, 9}, {16, 16}, {1, 7}, {35, 2}};
  for (const auto& size : sizes) {
    const uint32_t width = size[0], height = size[1];
    const std::vector<uint8_t> rgba = randomImage(width, height, random);
    for (uint32_t by = 0; by < (height + 3) / 4; ++by) {
      for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
        const Bc7Block block = gatherBc7Block(rgba.data(), width, height, bx, by);
        for (uint32_t k = 0; k < 16; ++k) {
          const uint32_t x = std::min(4 * bx + k % 4, width - 1);
          const uint32_t y = std::min(4 * by + k / 4, height - 1);
          for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(block.texels[k][c], float(rgba[(y * width + x) * 4 + c]))
                << width << "x" << height << " block " << bx << "," << by << " texel " << k;
          }
        }
      }
    }
  }
}

TEST(Bc7ScalarMatch, MomentSumsEqualPlainSums) {
  Random random{2};
  for (int trial = 0; trial < 50; ++trial) {
    const Bc7Block block = randomBlock(random, true);
    for (uint32_t p = 0; p <= 64; ++p) {
      const uint16_t mask = p < 64 ? kBc7Partitions2[p] : uint16_t(random.next());
      const Bc7Moments moments = sumBc7Moments(block, mask);
      double expected[9] = {};
      for (int k = 0; k < 16; ++k) {
        if (!((mask >> k) & 1)) continue;
        const double r = block.texels[k][0], g = block.texels[k][1], b = block.texels[k][2];
        const double values[9] = {r, g, b, r * r, g * g, b * b, r * g, r * b, g * b};
        for (int i = 0; i < 9; ++i) expected[i] += values[i];
      }
      for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(moments.sum[i], expected[i]) << "mask " << mask;
        ASSERT_EQ(moments.squares[i], expected[3 + i]) << "mask " << mask;
        ASSERT_EQ(moments.products[i], expected[6 + i]) << "mask " << mask;
      }
    }
  }
}

TEST(Bc7ScalarMatch, IndexAssignmentAndErrorEqualAPlainVersion) {
  Random random{3};
  for (int trial = 0; trial < 400; ++trial) {
    const bool mode6 = trial % 2 == 0;
    const Bc7ModeParams& mode = mode6 ? kBc7Mode6 : kBc7Mode1;
    const Bc7Block block = randomBlock(random, !mode6);
    const uint16_t mask = mode6 ? uint16_t(0xffff) : kBc7Partitions2[random.next() % 64];
    Bc7Fit fit;
    for (uint32_t c = 0; c < 4; ++c) {
      const bool fitted = c < mode.channels;
      fit.c0[c] = fitted ? random.byte() : 255;
      // Now and then equal endpoints, where the line has no length.
      fit.c1[c] = !fitted ? 255 : trial % 10 == 1 ? fit.c0[c] : random.byte();
    }
    Bc7Fit expected = fit;
    assignScalar(expected, mode, block, mask);
    assignBc7Indices(fit, mode, block, mask);
    ASSERT_EQ(fit.error, expected.error) << "trial " << trial;
    for (int k = 0; k < 16; ++k) ASSERT_EQ(fit.indices[k], expected.indices[k]) << "texel " << k;
  }
}
