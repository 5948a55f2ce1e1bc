/*
 * Feeds typed text for several kinds of control to the parsers and compares the results with
 * tables of expected values. parseToolValue takes a control id and the text as a user may write
 * it; the smaller readers for switches, rates, vowels and units are then tested on their own.
 * Refused text comes back as an empty optional, not as a default number. Each test walks its own
 * table, and no state passes between tests.
 */
#include "engine/ToolValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/ParamIds.h"

namespace formant {
namespace {

constexpr std::optional<double> kNone = std::nullopt;

TEST(ParseToolValue, ReadsValuesWithUnitsAndNames) {
  struct Case {
    std::uint32_t id;
    const char* text;
    std::optional<double> value;
  };
  // Cutoff and release answer with a position on a logarithmic scale, the formant frequency with
  // plain hertz. 1.2 kHz is 60 times 20 Hz on a scale with a ratio of 1000, so log 60 / log 1000
  // gives about 0.593. 250 ms is 25 times 10 ms out of a ratio of 100, about 0.699. Ids 0 and 18
  // refuse even a plain number.
  const Case cases[] = {
      {kIdCutoff, "1.2 kHz", std::log(60.0) / std::log(1000.0)},
      {kIdCutoff, "1.2 dB", kNone},
      {kIdCutoff, "20 hz", 0},
      {kIdCutoff, "loud", kNone},
      {kIdFormant1, " 1.2 k ", 1200},
      {kIdFormantQ, "4 q", 4},
      {kIdFormantQ, "4 Hz", kNone},
      {kIdFormantGain, "-6 dB", -6},
      {kIdFormantGain, "-6 db", -6},
      {kIdFormantShift, "3 semitones", 3},
      {kIdRepeatPitch, "3 st", 3},
      {kIdRepeatSize, "0.1 beats", 0.1},
      {kIdEnvRelease, "250 ms", std::log(25.0) / std::log(100.0)},
      {kIdEnvRelease, "0.5 s", std::log(50.0) / std::log(100.0)},
      {kIdEnvRelease, "0.5 secs", std::log(50.0) / std::log(100.0)},
      {kIdEnvRelease, "0.5 min", kNone},
      {kIdRepeatCount, "8x", 8},
      {kIdRepeatCount, "8 %", kNone},
      {kIdDrive, "40%", 0.4},
      {kIdDrive, "40", 0.4},  // a bare number for a share is in percent too
      {kIdDrive, "2,5 %", 0.025},
      {kIdDrive, "1e999", kNone},
      {kIdDrive, "", kNone},
      {kIdFilterMode, "hp", 1},
      {kIdFilterMode, "Lowpass", kNone},
      {kIdOversampling, "4x", 2},
      {kIdOversampling, "8x", kNone},
      {kIdOversampling, "off", 0},
      {kIdRepeatRate, "1/16", 0},
      {kIdRepeatRate, "1/1", 4},
      {kIdRepeatPitchMode, " stretch", 1},
      {kIdBypass, "true", 1},
      {kIdBypass, "maybe", kNone},
      {kIdLfoRate, "1/4 triplet", 2},
      {kIdVowel, "A-E 50%", 0.125},
      {18, "1", kNone},
      {0, "1", kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " text '" << c.text << "'");
    const std::optional<double> got = parseToolValue(c.id, c.text);
    // A mismatch here ends the whole test, so the values are compared only when both sides hold
    // one.
    ASSERT_EQ(got.has_value(), c.value.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.value, 1e-12);
    }
  }
}

TEST(ToolReaders, SwitchWords) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // Case and outer blanks don't matter, but the whole word must match: "onn" is refused.
  const Case cases[] = {{"on", 1},   {" TRUE\t", 1}, {"1", 1},    {"Off", 0},
                        {"false", 0}, {"0", 0},      {"onn", kNone}, {"", kNone}, {"yes", kNone}};
  for (const Case& c : cases) EXPECT_EQ(parseSwitchText(c.text), c.value) << c.text;
}

TEST(ToolReaders, LfoRates) {
  struct Case {
    const char* text;
    std::optional<int> index;
  };
  // The joined "1/4triplet" is read while "1/8straight" is not; that word needs a space before it.
  const Case cases[] = {
      {"1/2T", 0},         {"1/2t", 0},        {" 1/8 ", 5},         {"1/4 t", 2},
      {"1/4 triplet", 2},  {"1/4triplet", 2},  {"1/8 straight", 5},  {"1/8straight", std::nullopt},
      {"1/16", std::nullopt}, {"1/16 t", std::nullopt}, {"triplet", std::nullopt},
      {"1/4 dotted", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseLfoRateText(c.text), c.index) << c.text;
  // lfoRateFromText is the stricter reader: it refuses "1/4 t", which parseLfoRateText reads as 2.
  EXPECT_EQ(lfoRateFromText("1/4T"), 2);
  EXPECT_EQ(lfoRateFromText("1/4 t"), std::nullopt);
}

TEST(ToolReaders, RepeatRates) {
  struct Case {
    const char* text;
    bool ok;
    double index;
    bool triplet;
    // Tells a stated feel from an unstated one: " 1/4 straight " sets it and a bare "1/16" does
    // not, although triplet is false for both.
    bool word;
  };
  const Case cases[] = {
      {"1/16", true, 0, false, false},       {"1/1", true, 4, false, false},
      {"1/8T", true, 1, true, true},         {"1/8 triplet", true, 1, true, true},
      {" 1/4 straight ", true, 2, false, true}, {"1/4straight", false, 0, false, false},
      {"1/12", false, 0, false, false},      {"1/8 dotted", false, 0, false, false},
      {"1/3", false, 0, false, false},       {"", false, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<RepeatRateText> got = parseRepeatRateText(c.text);
    ASSERT_EQ(got.has_value(), c.ok);
    if (!got) continue;
    EXPECT_EQ(got->index, c.index);
    EXPECT_EQ(got->triplet, c.triplet);
    EXPECT_EQ(got->tripletWordGiven, c.word);
  }
}

TEST(ToolReaders, Vowels) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // Neighbouring vowels lie 0.25 apart and the share moves from the first letter towards the
  // second: E-A 25% is 0.25 - 0.25 x 0.25 = 0.1875. Shares are held to 0..100, a pair without one
  // gives its first vowel, and A-I, which skips E, is refused.
  const Case cases[] = {
      {"A", 0},           {"e", 0.25},         {" U ", 1},         {"A-E 50%", 0.125},
      {"E-A 25%", 0.1875}, {"a-e", 0},         {"A-E 250", 0.25},  {"A-E -30", 0},
      {"A-I 50%", kNone}, {"A-x 50", 0},       {"Y", kNone},       {"", kNone},
      {"O-U 100", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(parseVowelText(c.text), c.value) << c.text;
}

TEST(ToolReaders, UnitsThatFitEachControl) {
  struct Case {
    std::uint32_t id;
    const char* unit;
    bool fits;
  };
  const Case cases[] = {
      {kIdCutoff, "", true},         {kIdCutoff, "KHZ", true},     {kIdFormant3, "k", true},
      {kIdCutoff, "db", false},      {kIdFormantQ, "Q", true},     {kIdOutputLevel, "dB", true},
      {kIdRepeatSize, "beat", true}, {kIdRepeatSize, "bars", false}, {kIdFormantShift, "semitone", true},
      {kIdEnvRelease, "sec", true},  {kIdEnvRelease, "hz", false}, {kIdRepeatCount, "X", true},
      {kIdMix, "%", true},           {kIdMix, "x", false},         {kIdRepeatPattern, "%", true},
  };
  for (const Case& c : cases) EXPECT_EQ(unitFitsControl(c.id, c.unit), c.fits) << c.id << " " << c.unit;
}

}  // namespace
}  // namespace formant
