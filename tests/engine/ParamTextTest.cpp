#include "engine/ParamText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/CommaLocale.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"

namespace formant {
namespace {

std::string text(std::uint32_t id, double value, bool triplet = false) {
  char buffer[64];
  paramValueText(id, value, buffer, sizeof buffer, triplet);
  return buffer;
}

struct DisplayCase {
  std::uint32_t id;
  double value;
  bool triplet;
  const char* shown;
};

const DisplayCase kDisplayCases[] = {
    {kIdCutoff, 1, false, "20.00 kHz"},
    {kIdCutoff, 0, false, "20 Hz"},
    {kIdFormant1, 730, false, "730 Hz"},
    {kIdFormant2, 1090, false, "1.09 kHz"},
    {kIdEnvRelease, 0.58804562, false, "150 ms"},
    {kIdEnvRelease, 1, false, "1.00 s"},
    {kIdEnvRelease, 0, false, "10 ms"},
    {kIdRepeatPitch, 0, false, "0 st"},
    {kIdRepeatPitch, 12, false, "+12 st"},
    {kIdRepeatPitch, -2.5, false, "-3 st"},
    {kIdRepeatPitch, -0.2, false, "0 st"},
    {kIdRepeatCount, 8, false, "8x"},
    {kIdRepeatRate, 2, true, "1/4T"},
    {kIdRepeatRate, 0, false, "1/16"},
    {kIdLfoRate, 0, false, "1/2T"},
    {kIdLfoRate, 3, false, "1/4"},
    {kIdFormantGain, 0, false, "+0.0 dB"},
    {kIdFormantGain, -3.25, false, "-3.2 dB"},  // printf rounds the binary value 3.25 to even
    {kIdLimiterCeiling, -6, false, "-6.0 dB"},
    {kIdFormantShift, 1.5, false, "+1.5 st"},
    {kIdFormantQ, 4, false, "4.0"},
    {kIdRepeatSize, 0.05, false, "0.050 beat"},
    {kIdCutoffEnv, -0.5, false, "-50%"},
    {kIdDrive, 0.25, false, "25%"},
    {kIdVowel, 0.125, false, "A-E 50%"},
    {kIdVowel, 0.25, false, "E"},
    {kIdVowel, 0.2499, false, "E"},
    {kIdVowel, 0.9, false, "O-U 60%"},
    {kIdVowel, 1, false, "U"},
    {kIdVowel, 7, false, "U"},
    {kIdFilterMode, 1, false, "HP"},
    {kIdFilterMode, 5, false, "BP"},
    {kIdOversampling, 2, false, "4x"},
    {kIdRepeatPitchMode, 0, false, "Tape"},
    {kIdRepeatPitchMode, 1, false, "Stretch"},
    {kIdBypass, 0.5, false, "On"},
    {kIdSub, 0.49, false, "Off"},
    {kIdRepeatPattern, 281474976710655.0, false, "281474976710655"},
    {kIdVowelStepOctaves, 4294967295.0, false, "4294967295"},
    {18, 1, false, ""},
    {76, 1, false, ""},
};

TEST(ParamValueText, ShowsEachKindOfValue) {
  for (const DisplayCase& c : kDisplayCases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " value " << c.value);
    EXPECT_EQ(text(c.id, c.value, c.triplet), c.shown);
  }
}

TEST(ParamValueText, KeepsTheDotUnderACommaLocale) {
  test::CommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "de_DE.UTF-8 locale is not installed";
  EXPECT_EQ(text(kIdFormantQ, 4), "4.0");
  EXPECT_EQ(text(kIdCutoff, 1), "20.00 kHz");
  EXPECT_EQ(text(kIdRepeatSize, 0.05), "0.050 beat");
  double value = 0;
  ASSERT_TRUE(parseParamText(kIdFormantGain, "2,5 dB", value, false));
  EXPECT_EQ(value, 2.5);
  ASSERT_TRUE(parseParamText(kIdFormantGain, "-1.5 dB", value, false));
  EXPECT_EQ(value, -1.5);
}

TEST(ParamValueText, CutsToTheBufferSize) {
  char buffer[6] = "xxxxx";
  paramValueText(kIdCutoff, 1, buffer, 0, false);
  EXPECT_STREQ(buffer, "xxxxx");  // size 0 writes nothing
  paramValueText(kIdCutoff, 1, buffer, 6, false);
  EXPECT_STREQ(buffer, "20.00");
  paramValueText(kIdCutoff, 1, buffer, 1, false);
  EXPECT_STREQ(buffer, "");
  frequencyText(999.4, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "999 H");
}

TEST(ParamValueText, NeverFailsOnOddValues) {
  // Values outside the rows, NaN and infinities must format without undefined behaviour.
  const double odd[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e300, -1e300,
                        std::numeric_limits<double>::denorm_min()};
  for (const ParamInfo& p : kParams)
    for (double v : odd) {
      char buffer[32];
      paramValueText(p.id, v, buffer, sizeof buffer, true);
      EXPECT_LT(std::char_traits<char>::length(buffer), sizeof buffer);
    }
  EXPECT_EQ(text(kIdRepeatCount, std::numeric_limits<double>::quiet_NaN()), "8x");
  EXPECT_EQ(text(kIdRepeatPitch, std::numeric_limits<double>::infinity()), "+24 st");
}

TEST(ParseParamText, ReadsTypedText) {
  struct Case {
    std::uint32_t id;
    const char* typed;
    bool triplet;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {kIdCutoff, "1 k", false, true, std::log(50.0) / std::log(1000.0)},
      {kIdCutoff, "1k", false, true, std::log(50.0) / std::log(1000.0)},
      {kIdCutoff, "20000 Hz", false, true, 1},
      {kIdCutoff, "5", false, true, 0},  // below 20 Hz
      {kIdCutoff, "-5", false, true, 0},
      {kIdFormant2, "1.5 kHz", false, true, 1500},
      {kIdFormant1, "  700", false, true, 700},
      {kIdEnvRelease, "0.15 s", false, true, 0.58804562},
      {kIdEnvRelease, "150 ms", false, true, 0.58804562},
      {kIdEnvRelease, "5 s", false, true, 1},
      {kIdRepeatRate, "1/8T", false, false, 0},
      {kIdRepeatRate, "1/8T", true, true, 1},
      {kIdRepeatRate, "1/16", false, true, 0},
      {kIdRepeatRate, "3", false, true, 3},
      {kIdLfoRate, "1/2t", false, true, 0},
      {kIdLfoRate, "1/2", false, true, 1},
      {kIdLfoRate, "1/8", false, true, 5},
      {kIdOversampling, "4", false, true, 2},
      {kIdOversampling, "2x", false, true, 1},
      {kIdOversampling, "off", false, true, 0},
      {kIdOversampling, "0", false, true, 0},
      {kIdFilterMode, "bp", false, true, 2},
      {kIdRepeatPitchMode, "STRETCH", false, true, 1},
      {kIdBypass, "On", false, true, 1},
      {kIdBypass, "offline", false, true, 0},
      {kIdBypass, "\toff", false, true, 0},
      {kIdBypass, "1", false, true, 1},
      {kIdBypass, "o", false, false, 0},
      {kIdDrive, "50", false, true, 0.5},
      {kIdCutoffEnv, "-25%", false, true, -0.25},
      {kIdRepeatCount, "100", false, true, 32},
      {kIdRepeatCount, "7.5x", false, true, 8},
      {kIdRepeatPitch, "+12 st", false, true, 12},
      {kIdVowel, "A-E 50%", false, true, 0.125},
      {kIdVowel, "e", false, true, 0.25},
      {kIdVowel, "U-X 50", false, true, 1},  // clamped
      {kIdVowel, "0.5", false, true, 0.5},
      {kIdRepeatPattern, "281474976710655", false, true, 281474976710655.0},
      {kIdDrive, "lots", false, false, 0},
      {kIdDrive, "", false, false, 0},
      {18, "1", false, false, 0},
      {76, "1", false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " text '" << c.typed << "'");
    double value = -777;
    EXPECT_EQ(parseParamText(c.id, c.typed, value, c.triplet), c.ok);
    if (c.ok) EXPECT_NEAR(value, c.value, 1e-8);
    else EXPECT_EQ(value, -777);
  }
  double value = 0;
  EXPECT_FALSE(parseParamText(kIdDrive, nullptr, value, false));
}

TEST(ParseParamText, EveryDefaultSurvivesTextAndBack) {
  for (std::size_t r = 0; r < kParamCount; ++r) {
    const ParamInfo& p = kParams[r];
    SCOPED_TRACE(p.name);
    for (bool triplet : {false, true}) {
      const std::string shown = text(p.id, p.defaultValue, triplet);
      double value = -777;
      ASSERT_TRUE(parseParamText(p.id, shown.c_str(), value, triplet)) << shown;
      EXPECT_EQ(text(p.id, value, triplet), shown);
    }
  }
}

TEST(ParseParamText, EveryChoiceSurvivesTextAndBack) {
  for (const ParamInfo& p : kParams) {
    if (!p.choice) continue;
    for (double v = p.minimum; v <= p.maximum; v += 1) {
      SCOPED_TRACE(testing::Message() << p.name << " " << v);
      double value = -777;
      ASSERT_TRUE(parseParamText(p.id, text(p.id, v, true).c_str(), value, true));
      EXPECT_EQ(value, v);
    }
  }
}

}  // namespace
}  // namespace formant
