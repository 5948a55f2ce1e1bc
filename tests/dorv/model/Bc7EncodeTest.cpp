#include "dorv/model/Bc7Encoder.h"

#include "dorv/model/support/Bc7Decoder.h"
#include "dorv/model/support/Bc7TestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using dorv::encodeBc7;
using dorv::test::Bc7DecodedBlock;
using dorv::test::decodeBc7;
using dorv::test::decodeBc7Block;

namespace {

std::vector<uint8_t> noiseImage(uint32_t width, uint32_t height, uint32_t seed) {
  std::vector<uint8_t> rgba(std::size_t(width) * height * 4);
  uint32_t state = seed;
  for (uint8_t& byte : rgba) {
    state = state * 1664525u + 1013904223u;
    byte = uint8_t(state >> 24);
  }
  return rgba;
}

Bc7DecodedBlock decodeAt(const std::vector<uint8_t>& blocks, std::size_t index) {
  Bc7DecodedBlock decoded;
  EXPECT_TRUE(decodeBc7Block(blocks.data() + index * 16, decoded)) << "block " << index;
  return decoded;
}

} // namespace

TEST(Bc7Encode, OutputSizeAndRefusedInput) {
  struct Case {
    uint32_t width, height;
    std::size_t bytes;   // input bytes given
    std::size_t blocks;  // blocks expected
    bool zero;           // output all zero
  };
  const Case cases[] = {
      {0, 0, 0, 0, true},
      {0, 7, 64, 0, true},
      {7, 0, 64, 0, true},
      {5, 3, 5 * 3 * 4, 2, false},
      {5, 3, 5 * 3 * 4 - 1, 2, true},  // one byte short
      {8, 8, 8 * 8 * 4, 4, false},
      {9, 1, 0, 3, true},
      {1, 1, 4, 1, false},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> rgba = noiseImage(1, uint32_t(c.bytes / 4 + 1), 7);
    const std::vector<uint8_t> out = encodeBc7(std::span(rgba).first(c.bytes), c.width, c.height);
    EXPECT_EQ(out.size(), c.blocks * 16) << c.width << "x" << c.height;
    EXPECT_EQ(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0; }), c.zero)
        << c.width << "x" << c.height << " from " << c.bytes << " bytes";
  }
}

TEST(Bc7Encode, EdgeTexelsRepeatPastTheImage) {
  // A 5 x 3 image encodes as the 8 x 4 image whose columns 5 to 7 repeat column 4 and whose
  // row 3 repeats row 2.
  const std::vector<uint8_t> small = noiseImage(5, 3, 11);
  std::vector<uint8_t> padded(8 * 4 * 4);
  for (uint32_t y = 0; y < 4; ++y) {
    for (uint32_t x = 0; x < 8; ++x) {
      const uint32_t sx = std::min(x, 4u), sy = std::min(y, 2u);
      std::copy_n(&small[(sy * 5 + sx) * 4], 4, &padded[(y * 8 + x) * 4]);
    }
  }
  EXPECT_EQ(encodeBc7(small, 5, 3), encodeBc7(padded, 8, 4));
}

TEST(Bc7Encode, OneColourBlockIsMode6WithEqualEndpointsAndZeroIndices) {
  const uint8_t colours[][4] = {{0, 0, 0, 255}, {255, 255, 255, 255}, {17, 130, 201, 255},
                                {90, 12, 250, 3}, {128, 128, 128, 128}};
  for (const auto& colour : colours) {
    std::vector<uint8_t> rgba(4 * 4 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = colour[i % 4];
    const Bc7DecodedBlock decoded = decodeAt(encodeBc7(rgba, 4, 4), 0);
    EXPECT_EQ(decoded.mode, 6u);
    EXPECT_TRUE(std::equal(decoded.endpoints[0], decoded.endpoints[0] + 4, decoded.endpoints[1]));
    EXPECT_TRUE(std::all_of(decoded.indices, decoded.indices + 16, [](uint8_t i) { return i == 0; }));
  }
}

TEST(Bc7Encode, BlocksWithAnyAlphaBelow255AreMode6) {
  // Hard two-colour edges that mode 1 would take when opaque; one texel's alpha drops to 254.
  std::vector<uint8_t> rgba = noiseImage(64, 4, 3);
  for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i + 3] = 255;
  const std::vector<uint8_t> opaque = encodeBc7(rgba, 64, 4);
  std::size_t mode1 = 0;
  for (std::size_t b = 0; b < 16; ++b) mode1 += decodeAt(opaque, b).mode == 1;
  ASSERT_GT(mode1, 8u) << "noise blocks should mostly take mode 1 when opaque";
  for (uint32_t b = 0; b < 16; ++b) {
    const uint32_t texel = (b * 5) % 16;  // a different texel in each block
    rgba[((texel / 4) * 64 + b * 4 + texel % 4) * 4 + 3] = 254;
  }
  const std::vector<uint8_t> translucent = encodeBc7(rgba, 64, 4);
  for (std::size_t b = 0; b < 16; ++b) EXPECT_EQ(decodeAt(translucent, b).mode, 6u) << b;
}

TEST(Bc7Encode, PhotoRoundTripKeepsItsQuality) {
  const std::vector<uint8_t> photo = dorv::test::makeBc7PhotoImage();
  const uint32_t size = dorv::test::kBc7PhotoSize;
  const std::vector<uint8_t> blocks = encodeBc7(photo, size, size);
  std::vector<uint8_t> decoded;
  ASSERT_TRUE(decodeBc7(blocks, size, size, decoded));
  // First measured: 42.10 dB.
  EXPECT_GT(dorv::test::psnr(photo, decoded), 41.6);
  std::size_t mode1 = 0;
  for (std::size_t b = 0; b < blocks.size() / 16; ++b) mode1 += (blocks[b * 16] & 3) == 2;
  EXPECT_GT(mode1, 0u);
  EXPECT_LT(mode1, blocks.size() / 16);
}

TEST(Bc7Encode, AlphaRoundTripKeepsItsQuality) {
  const std::vector<uint8_t> image = dorv::test::makeBc7AlphaImage();
  const uint32_t size = dorv::test::kBc7AlphaSize;
  std::vector<uint8_t> decoded;
  ASSERT_TRUE(decodeBc7(encodeBc7(image, size, size), size, size, decoded));
  // First measured: 47.81 dB in RGB, 48.57 dB in alpha.
  EXPECT_GT(dorv::test::psnr(image, decoded), 47.3);
  EXPECT_GT(dorv::test::psnr(image, decoded, 3, 1), 48.0);
}
