#include "dorv/model/Bc7Encoder.h"

#include "dorv/model/support/Bc7Decoder.h"
#include "dorv/model/support/Bc7TestImages.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace dorv;

namespace {

using Rgb = std::array<uint8_t, 3>;

Bc7Block opaqueBlock(const Rgb (&texels)[16]) {
  Bc7Block block;
  for (int k = 0; k < 16; ++k) {
    for (int c = 0; c < 3; ++c) block.texels[k][c] = texels[k][c];
    block.texels[k][3] = 255.0f;
  }
  return block;
}

uint32_t modeOf(const Bc7Block& block) {
  uint8_t out[16];
  encodeBc7Block(block, out);
  test::Bc7DecodedBlock decoded;
  EXPECT_TRUE(test::decodeBc7Block(out, decoded));
  return decoded.mode;
}

// The colour a fit gives texel k: its palette entry per channel.
std::array<int, 4> paletteColour(const Bc7Fit& fit, const Bc7ModeParams& mode, int k) {
  const int w = mode.weights[fit.indices[k]];
  std::array<int, 4> colour;
  for (int c = 0; c < 4; ++c) colour[c] = ((64 - w) * fit.c0[c] + w * fit.c1[c] + 32) / 64;
  return colour;
}

} // namespace

TEST(Bc7Fit, QuantizesEndpointsWithTheirPBits) {
  struct Case {
    const char* what;
    const Bc7ModeParams* mode;
    std::array<float, 4> e0, e1;
    std::array<uint8_t, 4> q0, q1;
    uint8_t p0, p1;
    std::array<uint8_t, 4> c0, c1;
  };
  const Case cases[] = {
      {"mode 6, black to white", &kBc7Mode6, {0, 0, 0, 0}, {255, 255, 255, 255},
       {0, 0, 0, 0}, {127, 127, 127, 127}, 0, 1, {0, 0, 0, 0}, {255, 255, 255, 255}},
      {"mode 6, 1 is exact only with p-bit 1", &kBc7Mode6, {1, 1, 1, 1}, {1, 1, 1, 1},
       {0, 0, 0, 0}, {0, 0, 0, 0}, 1, 1, {1, 1, 1, 1}, {1, 1, 1, 1}},
      {"mode 6, equal errors keep p-bit 0", &kBc7Mode6, {2, 1, 2, 1}, {2, 1, 2, 1},
       {1, 0, 1, 0}, {1, 0, 1, 0}, 0, 0, {2, 0, 2, 0}, {2, 0, 2, 0}},
      {"mode 6, clamped to 0 and 255", &kBc7Mode6, {-40, 300, 0, 255}, {-40, 300, 0, 255},
       {0, 127, 0, 127}, {0, 127, 0, 127}, 0, 0, {0, 254, 0, 254}, {0, 254, 0, 254}},
      {"mode 1, equal sums keep the shared p-bit 0, ties take the lower value", &kBc7Mode1,
       {2, 2, 2, 99}, {4, 4, 4, 99}, {0, 0, 0, 0}, {1, 1, 1, 0}, 0, 0, {0, 0, 0, 255},
       {4, 4, 4, 255}},
      {"mode 1, the shared p-bit follows the sum", &kBc7Mode1, {2, 2, 2, 0}, {3, 3, 3, 0},
       {0, 0, 0, 0}, {0, 0, 0, 0}, 1, 1, {2, 2, 2, 255}, {2, 2, 2, 255}},
      {"mode 1, top of the range", &kBc7Mode1, {255, 255, 255, 0}, {255, 255, 255, 0},
       {63, 63, 63, 0}, {63, 63, 63, 0}, 1, 1, {255, 255, 255, 255}, {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    const Bc7Fit fit = quantizeBc7Endpoints(c.e0.data(), c.e1.data(), *c.mode);
    EXPECT_EQ(std::to_array(fit.e0), c.q0) << c.what;
    EXPECT_EQ(std::to_array(fit.e1), c.q1) << c.what;
    EXPECT_EQ(fit.p0, c.p0) << c.what;
    EXPECT_EQ(fit.p1, c.p1) << c.what;
    EXPECT_EQ(std::to_array(fit.c0), c.c0) << c.what;
    EXPECT_EQ(std::to_array(fit.c1), c.c1) << c.what;
  }
}

TEST(Bc7Fit, FindsExactEndpointsOfAnInterpolatedBlock) {
  // Texel k is palette entry k between two mode-6 colours (all channels odd: p-bit 1).
  const int c0[4] = {11, 201, 31, 255}, c1[4] = {201, 21, 151, 133};
  Bc7Block block;
  for (int k = 0; k < 16; ++k) {
    const int w = kBc7Weights4[k];
    for (int c = 0; c < 4; ++c) block.texels[k][c] = float(((64 - w) * c0[c] + w * c1[c] + 32) / 64);
  }
  const Bc7Fit fit = fitBc7Endpoints(block, 0xffff, kBc7Mode6);
  EXPECT_EQ(fit.error, 0.0f);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(fit.indices[k], k);

  // The least-squares endpoints for these indices are the two colours themselves.
  float e0[4], e1[4];
  ASSERT_TRUE(refineBc7Endpoints(fit, kBc7Mode6, block, 0xffff, e0, e1));
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(e0[c], c0[c], 0.6f);
    EXPECT_NEAR(e1[c], c1[c], 0.6f);
  }
  // One weight for every texel leaves the endpoints undetermined.
  Bc7Fit flat = fit;
  std::fill_n(flat.indices, 16, uint8_t(5));
  EXPECT_FALSE(refineBc7Endpoints(flat, kBc7Mode6, block, 0xffff, e0, e1));
}

TEST(Bc7Fit, ChoosesThePartitionThatSplitsTwoLines) {
  for (uint32_t p = 0; p < 64; ++p) EXPECT_EQ(chooseBc7Partition(test::makeBc7TwoLineBlock(p)), p);
}

TEST(Bc7Fit, AnchorFixSwapsEndpointsAndKeepsEveryColour) {
  struct Case {
    const Bc7ModeParams* mode;
    uint32_t anchor;
    uint16_t mask;
    bool swapped;
  };
  const Case cases[] = {
      {&kBc7Mode6, 0, 0xffff, true},   // texel 0 holds index 15
      {&kBc7Mode6, 8, 0xffff, false},  // texel 8 holds index 7
      {&kBc7Mode6, 9, 0xffff, true},   // texel 9 holds index 8
      {&kBc7Mode1, 15, kBc7Partitions2[0], true},
      {&kBc7Mode1, 2, kBc7Partitions2[17], false},
  };
  for (const Case& c : cases) {
    Bc7Fit fit;
    const uint8_t c0[4] = {10, 200, 30, 255}, c1[4] = {250, 0, 100, 255};
    std::copy_n(c0, 4, fit.c0);
    std::copy_n(c1, 4, fit.c1);
    fit.e0[0] = 1;
    fit.e1[0] = 2;
    fit.p1 = 1;
    for (int k = 0; k < 16; ++k) {
      const bool in = (c.mask >> k) & 1;
      fit.indices[k] = in ? uint8_t(c.mode->levels == 16 ? 15 - k : k % 8) : 0;
    }
    if (c.mode == &kBc7Mode6) fit.indices[9] = 8, fit.indices[8] = 7;
    Bc7Fit fixed = fit;
    fixBc7Anchors(fixed, c.anchor, c.mode->levels, c.mask);
    EXPECT_LT(fixed.indices[c.anchor], c.mode->levels / 2) << c.anchor;
    EXPECT_EQ(fixed.e0[0], c.swapped ? 2 : 1) << c.anchor;
    EXPECT_EQ(fixed.p0, c.swapped ? 1 : 0) << c.anchor;
    for (int k = 0; k < 16; ++k) {
      if ((c.mask >> k) & 1) {
        EXPECT_EQ(paletteColour(fixed, *c.mode, k), paletteColour(fit, *c.mode, k)) << k;
      } else {
        EXPECT_EQ(fixed.indices[k], 0) << k;
      }
    }
  }
}

TEST(Bc7Fit, Mode1IsTriedOnlyAboveAMode6ErrorOf128) {
  // Both blocks fit better in mode 1; the first has a mode-6 error of exactly 128, the second
  // of 130.
  const Rgb at128[16] = {{241, 103, 171}, {238, 107, 171}, {237, 107, 176}, {234, 105, 177},
                         {237, 101, 175}, {239, 102, 174}, {235, 105, 178}, {240, 101, 170},
                         {237, 99, 171},  {236, 104, 176}, {236, 106, 178}, {239, 101, 177},
                         {240, 105, 173}, {236, 100, 174}, {242, 104, 176}, {238, 102, 178}};
  const Rgb at130[16] = {{204, 187, 58}, {203, 187, 60}, {204, 186, 60}, {205, 187, 57},
                         {203, 192, 55}, {208, 187, 54}, {205, 192, 58}, {207, 184, 58},
                         {210, 190, 55}, {205, 187, 57}, {203, 192, 58}, {203, 189, 57},
                         {202, 185, 59}, {204, 187, 59}, {207, 192, 61}, {204, 191, 55}};
  struct Case {
    const Rgb (&texels)[16];
    float mode6Error;
    uint32_t mode;
  };
  const Case cases[] = {{at128, 128.0f, 6}, {at130, 130.0f, 1}};
  for (const Case& c : cases) {
    const Bc7Block block = opaqueBlock(c.texels);
    ASSERT_EQ(fitBc7Endpoints(block, 0xffff, kBc7Mode6).error, c.mode6Error);
    const uint16_t mask1 = kBc7Partitions2[chooseBc7Partition(block)];
    const float mode1Error = fitBc7Endpoints(block, uint16_t(~mask1), kBc7Mode1).error +
                             fitBc7Endpoints(block, mask1, kBc7Mode1).error;
    EXPECT_LT(mode1Error, c.mode6Error);
    EXPECT_EQ(modeOf(block), c.mode);
  }
}

TEST(Bc7Fit, EncodedBlocksDecodeToTheChosenFitsError) {
  // The decoded error of every block equals the error of the fit the encoder chose: the anchors'
  // shorter indices and the bit layout lose nothing.
  const std::vector<uint8_t> photo = test::makeBc7PhotoImage();
  const uint32_t size = test::kBc7PhotoSize;
  for (uint32_t b = 0; b < (size / 4) * (size / 4); b += 7) {
    const Bc7Block block = gatherBc7Block(photo.data(), size, size, b % (size / 4), b / (size / 4));
    const Bc7Fit fit6 = fitBc7Endpoints(block, 0xffff, kBc7Mode6);
    float expected = fit6.error;
    if (fit6.error > 128.0f) {
      const uint16_t mask1 = kBc7Partitions2[chooseBc7Partition(block)];
      expected = std::min(expected, fitBc7Endpoints(block, uint16_t(~mask1), kBc7Mode1).error +
                                        fitBc7Endpoints(block, mask1, kBc7Mode1).error);
    }
    uint8_t out[16];
    encodeBc7Block(block, out);
    test::Bc7DecodedBlock decoded;
    ASSERT_TRUE(test::decodeBc7Block(out, decoded));
    float error = 0.0f;
    for (int k = 0; k < 16; ++k) {
      for (int c = 0; c < 4; ++c) {
        const float d = float(decoded.texels[k][c]) - block.texels[k][c];
        error += d * d;
      }
    }
    ASSERT_EQ(error, expected) << "block " << b << " in mode " << decoded.mode;
  }
}
