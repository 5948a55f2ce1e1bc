// Colour decoding, HSL, mixing in premultiplied sRGB, and the shared sRGB constants.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "CanvasExpect.h"
#include "dorv/ui/canvas/Color.h"
#include "dorv/ui/canvas/Srgb.h"

namespace {

using canvastest::near4;
using dorv::ui::Color;

// decodeSrgb(0.5): ((0.5 + 0.055) / 1.055)^2.4.
constexpr float kHalfEncoded = 0.2140411f;

// Each byte is divided by 255 and decoded from sRGB to linear light, while alpha is clamped to
// 0..1 and stays undecoded: 0.5 remains 0.5. Byte 10 gives 0.0392, under the 0.04045 knee, so it
// takes the linear branch; 128 takes the power branch.
TEST(Color, FromHexDecodesEachByteAndClampsAlpha) {
  struct Case {
    std::uint32_t rgb;
    float alpha;
    Color expected;
  };
  const Case cases[] = {
      {0x808080, 1.0f, {0.2158605f, 0.2158605f, 0.2158605f, 1.0f}},  // ((128/255 + 0.055) / 1.055)^2.4
      {0xFFFFFF, 2.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
      {0xFF0000, 0.5f, {1.0f, 0.0f, 0.0f, 0.5f}},
      {0x000000, -1.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
      {0x0A0A0A, 1.0f, {0.0030353f, 0.0030353f, 0.0030353f, 1.0f}},  // linear part: 10/255 / 12.92
      {0x00FF80, 1.0f, {0.0f, 1.0f, 0.2158605f, 1.0f}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(near4(Color::fromHex(c.rgb, c.alpha), c.expected, 2e-6f)) << std::hex << c.rgb;
  }
}

// Hue is in degrees, saturation and lightness in percent, alpha in 0..1. HSL yields encoded sRGB,
// which is then decoded: hue 120 at lightness 25 % has an encoded green of 0.5, stored as
// 0.2140411.
TEST(Color, FromHslFollowsCssWithHueWrappedAndPercentagesClamped) {
  struct Case {
    float h, s, l, a;
    Color expected;
  };
  const Case cases[] = {
      {240.0f, 100.0f, 50.0f, 1.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
      {-120.0f, 100.0f, 50.0f, 1.0f, {0.0f, 0.0f, 1.0f, 1.0f}},  // -120 is 240
      {480.0f, 100.0f, 50.0f, 1.0f, {0.0f, 1.0f, 0.0f, 1.0f}},   // 480 is 120
      {0.0f, 150.0f, 50.0f, 1.0f, {1.0f, 0.0f, 0.0f, 1.0f}},     // 150 % acts as 100 %
      {0.0f, 0.0f, 50.0f, 3.0f, {kHalfEncoded, kHalfEncoded, kHalfEncoded, 1.0f}},
      {120.0f, 100.0f, 25.0f, 0.5f, {0.0f, kHalfEncoded, 0.0f, 0.5f}},
      {60.0f, 100.0f, 120.0f, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}},  // lightness clamped to 100 %
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(near4(Color::fromHsl(c.h, c.s, c.l, c.a), c.expected, 1e-5f)) << c.h << " " << c.s << " " << c.l;
  }
  // Exact equality, unlike the tolerance above: a wrapped hue must give the very same floats as
  // its counterpart in 0..360.
  EXPECT_EQ(Color::fromHsl(-120.0f, 100.0f, 50.0f, 1.0f), Color::fromHsl(240.0f, 100.0f, 50.0f, 1.0f));
}

// Colours are encoded, multiplied by alpha, interpolated, divided by the new alpha and decoded.
// Red to clear at 0.5 gives a premultiplied red of 0.5 with alpha 0.5, so dividing restores red to
// 1.
TEST(Color, MixInterpolatesPremultipliedSrgb) {
  const Color red{1.0f, 0.0f, 0.0f, 1.0f};
  const Color clear{0.0f, 0.0f, 0.0f, 0.0f};
  const Color black{0.0f, 0.0f, 0.0f, 1.0f};
  const Color white{1.0f, 1.0f, 1.0f, 1.0f};
  // An alpha other than 0 or 1 makes the clamped cases go through the multiply and divide and
  // still return the end colour.
  const Color teal = Color::fromHex(0x208080, 0.7f);
  struct Case {
    Color from, to;
    float t;
    Color expected;
  };
  const Case cases[] = {
      {red, clear, 0.5f, {1.0f, 0.0f, 0.0f, 0.5f}},  // fades, does not darken
      {black, white, 0.5f, {kHalfEncoded, kHalfEncoded, kHalfEncoded, 1.0f}},  // halfway in sRGB
      {teal, red, 1.5f, red},                         // t clamped to 1
      {teal, red, -2.0f, teal},                       // t clamped to 0
      {clear, Color{0.3f, 0.6f, 0.9f, 0.0f}, 0.5f, clear},  // alpha 0 gives all zeros
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(near4(Color::mix(c.from, c.to, c.t), c.expected, 1e-5f)) << c.t;
  }
}

TEST(Srgb, EncodeClampsAndInvertsDecode) {
  using dorv::ui::decodeSrgb;
  using dorv::ui::encodeSrgb;
  EXPECT_FLOAT_EQ(encodeSrgb(2.0f), 1.0f);
  EXPECT_FLOAT_EQ(encodeSrgb(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(encodeSrgb(0.002f), 12.92f * 0.002f);  // linear part
  // 1/64 is exact in binary, so the sum reaches 1.0 without drift and the end point is tested.
  // Steps up to 2/64 use the linear part, later ones the power part.
  for (float e = 0.0f; e <= 1.0f; e += 1.0f / 64.0f) {
    EXPECT_NEAR(encodeSrgb(decodeSrgb(e)), e, 2e-6f) << e;
  }
}

// The shader's WGSL constants are the C++ ones, value for value.
TEST(Srgb, WgslConstantsMatchTheCppOnes) {
  using namespace dorv::ui;
  const struct {
    std::string_view name;
    float value;
  } constants[] = {{"kSrgbDecodeKnee", kSrgbDecodeKnee}, {"kSrgbEncodeKnee", kSrgbEncodeKnee},
                   {"kSrgbLinearSlope", kSrgbLinearSlope}, {"kSrgbOffset", kSrgbOffset},
                   {"kSrgbScale", kSrgbScale}, {"kSrgbGamma", kSrgbGamma}};
  const std::string wgsl = kSrgbWgslConstants;
  for (const auto& c : constants) {
    const std::string prefix = "const " + std::string(c.name) + ": f32 = ";
    const std::size_t at = wgsl.find(prefix);
    // Must stop the test here: the next statement adds to the position, which is meaningless for
    // npos.
    ASSERT_NE(at, std::string::npos) << c.name;
    // strtof stops at the first character after the number. Exact equality requires the WGSL text
    // to carry enough digits to round to the same float.
    EXPECT_EQ(std::strtof(wgsl.c_str() + at + prefix.size(), nullptr), c.value) << c.name;
  }
  // The loop compares two copies with each other; these fixed values also catch both copies
  // changing together.
  EXPECT_EQ(kSrgbDecodeKnee, 0.04045f);
  EXPECT_EQ(kSrgbGamma, 2.4f);
}

}  // namespace
