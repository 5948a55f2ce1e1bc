#include "dorv/model/UploadRoutines.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using dorv::Model;

TEST(ToHalf, RoundsClampsAndKeepsTheSign) {
  const struct {
    float in;
    std::uint16_t out;
  } cases[] = {
      {0.0f, 0x0000},
      {-0.0f, 0x8000},
      {1.0f, 0x3C00},
      {-2.0f, 0xC000},
      {65504.0f, 0x7BFF},
      {1e6f, 0x7BFF},
      {-1e6f, 0xFBFF},
      {65519.0f, 0x7BFF},                          // would round up to infinity
      {1e-6f, 17},                                 // round(1e-6 x 2^24) = round(16.78)
      {-1e-6f, 0x8000 | 17},
      {0x1p-25f, 1},                               // subnormal tie: half a step rounds up
      {0x1.8p-24f, 2},                             // 1.5 steps rounds up
      {0x1p-14f, 0x0400},                          // smallest normal
      {1.0f + 0x1p-11f, 0x3C01},                   // mantissa tie rounds away from zero
      {1.0f + 0x1p-11f - 0x1p-23f, 0x3C00},        // just below the tie
      {-(1.0f + 0x1p-11f), 0xBC01},
      {2047.0f + 0.5f, 0x6800},                    // carry into the exponent: 2048
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dorv::toHalf(c.in), c.out) << c.in;
  }
}

TEST(FromHalf, DecodesEveryKindOfHalf) {
  EXPECT_EQ(dorv::fromHalf(0x0000), 0.0f);
  EXPECT_TRUE(std::signbit(dorv::fromHalf(0x8000)));
  EXPECT_EQ(dorv::fromHalf(0x3C00), 1.0f);
  EXPECT_EQ(dorv::fromHalf(0xC000), -2.0f);
  EXPECT_EQ(dorv::fromHalf(0x7BFF), 65504.0f);
  EXPECT_EQ(dorv::fromHalf(0x0001), 0x1p-24f);  // smallest subnormal
  EXPECT_EQ(dorv::fromHalf(0x0400), 0x1p-14f);  // smallest normal
  EXPECT_EQ(dorv::fromHalf(0x7C00), INFINITY);
  EXPECT_EQ(dorv::fromHalf(0xFC00), -INFINITY);
  EXPECT_TRUE(std::isnan(dorv::fromHalf(0x7E00)));
  // Every finite half survives the round trip.
  for (uint32_t bits = 0; bits < 0x10000; ++bits) {
    if ((bits & 0x7C00u) == 0x7C00u) continue;
    ASSERT_EQ(dorv::toHalf(dorv::fromHalf(uint16_t(bits))), bits) << bits;
  }
}

TEST(PackUnorm16x2, RoundsHalvesAwayFromZeroAndClamps) {
  EXPECT_EQ(dorv::packUnorm16x2(0.5f, 1.0f), 32768u | (65535u << 16)); // 32767.5 rounds up
  EXPECT_EQ(dorv::packUnorm16x2(-3.0f, 7.0f), 0u | (65535u << 16));
  // 1 / 65535 x 0.5 plus a little: 0.5000x rounds to 1; just below a half rounds to 0.
  EXPECT_EQ(dorv::packUnorm16x2(0.5f / 65535 * 1.01f, 0.5f / 65535 * 0.99f), 1u);
}

TEST(PackAttributes, WordsOfOneVertex) {
  Model::Vertex v;
  v.normal[0] = 0;
  v.normal[1] = 0;
  v.normal[2] = -1;
  v.color[0] = 0.5f;
  v.color[1] = 0;
  v.color[2] = 1;
  v.color[3] = 0.25f;
  v.uv[0] = 0.125f;
  v.uv[1] = -2;
  v.emissive[0] = 1;
  v.emissive[1] = 2;
  v.emissive[2] = 0.5f;
  v.layer = 3;
  v.roughness = 0.5f;  // 127.5 rounds to 128
  v.metalness = 2;     // clamped to 255
  const std::array<std::uint32_t, 8> w = dorv::packAttributes(v, true);
  EXPECT_EQ(w[0], 0x7FFF7FFFu);
  EXPECT_EQ(w[1], 32768u);
  EXPECT_EQ(w[2], 65535u | (16384u << 16)); // 0.25 x 65535 = 16383.75
  EXPECT_EQ(w[3], std::bit_cast<std::uint32_t>(0.125f));
  EXPECT_EQ(w[4], std::bit_cast<std::uint32_t>(-2.0f));
  EXPECT_EQ(w[5], 0x3C00u | (0x4000u << 16));
  EXPECT_EQ(w[6], 0x3800u | (0x4200u << 16));
  EXPECT_EQ(w[7], 128u | (255u << 8));
  EXPECT_EQ(dorv::packAttributes(v, false)[6], 0x3800u | (0xBC00u << 16)); // layer -1

  // Octahedral folding and snorm16 rounding: (x, y, z) normalised by |x| + |y| + |z|.
  const struct {
    float n[3];
    std::uint32_t word;
  } normals[] = {
      {{0, 0, 1}, 0u},
      {{1, 0, 0}, 32767u},
      {{0, -1, 0}, 0x8001u << 16},                 // -32767 in the high half
      {{0.5f, 0, -0.5f}, 32767u | (16384u << 16)}, // folded: (1, 0.5), 16383.5 rounds up
      {{-0.25f, 0.25f, 0.5f}, 0xE000u | (8192u << 16)}, // -8191.75 rounds to -8192
      {{0, 0, 0}, 0u},
  };
  for (const auto& c : normals) {
    Model::Vertex n;
    std::copy(c.n, c.n + 3, n.normal);
    EXPECT_EQ(dorv::packAttributes(n, true)[0], c.word) << c.n[0] << " " << c.n[1] << " " << c.n[2];
  }
}

TEST(LightExtra, ReadsPositiveNumbersAndGivesZeroOtherwise) {
  Model m;
  const std::string extras[] = {
      R"({"dorv_length": 2.5, "dorv_radius": 0.25})",
      "",                        // no extras
      R"({"dorv_length": -1})",  // not above 0
      R"([{"dorv_length": 3}])", // not an object
      R"({"dorv_length": "4"})", // not a number
      R"({"dorv_length": 0})",
  };
  for (const std::string& text : extras) {
    Model::Node node;
    node.extras = text;
    m.lights.push_back({.node = static_cast<std::uint32_t>(m.nodes.size())});
    m.nodes.push_back(std::move(node));
  }
  EXPECT_EQ(dorv::lightExtra(m, "dorv_length"), (std::vector<float>{2.5f, 0, 0, 0, 0, 0}));
  EXPECT_EQ(dorv::lightExtra(m, "dorv_radius"), (std::vector<float>{0.25f, 0, 0, 0, 0, 0}));
  EXPECT_EQ(dorv::lightExtra(m, "dorv_rim"), (std::vector<float>(6, 0.0f)));
}

std::vector<std::uint8_t> image(std::uint32_t edge, auto texel) {
  std::vector<std::uint8_t> out(std::size_t{edge} * edge * 4);
  for (std::uint32_t y = 0; y < edge; ++y) {
    for (std::uint32_t x = 0; x < edge; ++x) {
      for (std::uint32_t c = 0; c < 4; ++c) {
        out[(std::size_t{y} * edge + x) * 4 + c] = static_cast<std::uint8_t>(texel(x, y, c));
      }
    }
  }
  return out;
}

TEST(Halve, OneTexelStaysTheSame) {
  const std::vector<std::uint8_t> one{10, 200, 33, 77};
  EXPECT_EQ(dorv::halve(one, 1, false), one);
  EXPECT_EQ(dorv::halve(one, 1, true), one);
}

TEST(Halve, SrgbAveragesColourInLinearLightAndAlphaPlainly) {
  // Two black and two white texels; alphas 0, 255, 0, 0 (mean 63.75 rounds to 64).
  const std::vector<std::uint8_t> level{0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0};
  EXPECT_EQ(dorv::halve(level, 2, true), (std::vector<std::uint8_t>{188, 188, 188, 64}));
  EXPECT_EQ(dorv::halve(level, 2, false), (std::vector<std::uint8_t>{128, 128, 128, 64}));
}

TEST(Halve, OddEdgesWeighTexelsByArea) {
  // Edge 3: the mean of all nine texels.
  const std::vector<std::uint8_t> three = image(3, [](auto x, auto y, auto c) { return (y * 3 + x) * 10 + c; });
  EXPECT_EQ(dorv::halve(three, 3, false), (std::vector<std::uint8_t>{40, 41, 42, 43}));

  // Edge 5 to 2: along each axis the weights are 2/5, 2/5, 1/5 (and mirrored). A value only in
  // column 2 shows its share: 1/5 in each destination column.
  const std::vector<std::uint8_t> five = image(5, [](auto x, auto, auto) { return x == 2 ? 250 : 0; });
  const std::vector<std::uint8_t> half = dorv::halve(five, 5, false);
  ASSERT_EQ(half.size(), 2u * 2 * 4);
  for (std::uint8_t b : half) {
    EXPECT_EQ(b, 50);
  }
  // Column 0 alone: 2/5 of the first destination column, none of the second.
  const std::vector<std::uint8_t> left = dorv::halve(image(5, [](auto x, auto, auto) { return x == 0 ? 250 : 0; }), 5, false);
  EXPECT_EQ(left[0], 100);
  EXPECT_EQ(left[4], 0);
}

TEST(MipChain, EdgesAndCounts) {
  EXPECT_EQ(dorv::mipCountOf(256), 9u);
  EXPECT_EQ(dorv::mipCountOf(6), 3u);
  EXPECT_EQ(dorv::mipCountOf(1), 1u);
  const std::vector<std::vector<std::uint8_t>> chain =
      dorv::mipChain(image(6, [](auto x, auto y, auto c) { return x * 40 + y + c; }), 6, 3, true);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[0].size(), 6u * 6 * 4);
  EXPECT_EQ(chain[1].size(), 3u * 3 * 4);
  EXPECT_EQ(chain[2].size(), 1u * 1 * 4);
  EXPECT_EQ(chain[2], dorv::halve(chain[1], 3, true));
}

} // namespace
