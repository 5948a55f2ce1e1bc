// The mouth's vowel weights and the noise texture's texels.
#include "editor/scene/SceneData.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

TEST(VowelWeights, NeighbouringVowelsShareTheWeightAndOutsideCountsAsTheNearerEnd) {
  using W = std::array<float, 5>;
  // Positions 0 to 1 cover the five vowels in steps of a quarter: 0.625 * 4 = 2.5, half way
  // between vowels 2 and 3. Values out of range go to the nearer end, but NaN and infinity both
  // give the first vowel, so they need handling apart from the clamp.
  const struct {
    float position;
    W weights;
  } cases[] = {
      {0.5f, {0, 0, 1, 0, 0}},  // I
      {0.625f, {0, 0, 0.5f, 0.5f, 0}},
      {-1.0f, {1, 0, 0, 0, 0}},  // A
      {2.0f, {0, 0, 0, 0, 1}},   // U
      {std::numeric_limits<float>::quiet_NaN(), {1, 0, 0, 0, 0}},
      {std::numeric_limits<float>::infinity(), {1, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const W w = editor::vowelWeights(c.position);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(w[k], c.weights[k], 1e-6f) << c.position << " " << k;
  }
  for (float p = 0; p <= 1; p += 0.01f) {
    const W w = editor::vowelWeights(p);
    // Holds between the vowels too, so blending neither swells nor flattens the mouth.
    EXPECT_NEAR(w[0] + w[1] + w[2] + w[3] + w[4], 1.0f, 1e-5f) << p;
  }
}

TEST(NoiseTexels, TwoWhiteLayersWithTheStreamsTopBytesAsAlpha) {
  const std::vector<std::uint8_t> texels = editor::makeNoiseTexels();
  // Two layers of 65536 texels at four bytes each.
  ASSERT_EQ(texels.size(), 524288u);
  for (std::size_t i = 0; i < texels.size(); i += 4) {
    ASSERT_EQ(texels[i], 255);
    ASSERT_EQ(texels[i + 1], 255);
    ASSERT_EQ(texels[i + 2], 255);
  }
  // x = 39454 advanced once per texel: 2261564133, 3886591744, 1287247455, 479178802.
  EXPECT_EQ(texels[3], 134);
  EXPECT_EQ(texels[7], 231);
  EXPECT_EQ(texels[11], 76);
  EXPECT_EQ(texels[15], 28);
}

}  // namespace
