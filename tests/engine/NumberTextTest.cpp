#include "engine/NumberText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>

#include "EngineFixture.h"
#include "engine/CommaLocale.h"

namespace formant {
namespace {

TEST(ParseNumber, ReadsTheNumberGrammar) {
  struct Case {
    const char* text;
    bool allowComma;
    double value;
    std::ptrdiff_t used;  // characters read; 0 means no number
  };
  const Case cases[] = {
      {"  -1.5e3x", false, -1500, 8},
      {".5", false, 0.5, 2},
      {"-.5", false, -0.5, 3},
      {"+7", false, 7, 2},
      {"\t3 dB", false, 3, 2},
      {"5.", false, 5, 2},
      {"5.x", false, 5, 2},
      {"1.2.3", false, 1.2, 3},
      {"2,5", true, 2.5, 3},
      {"2,5", false, 2, 1},
      {",5", true, 0.5, 2},
      {"1e", false, 1, 1},
      {"1e+", false, 1, 1},
      {"1E2", false, 100, 3},
      {"3.25e-2", false, 0.0325, 7},
      {"0.1", false, 0.1, 3},
      {"1e23", false, 1e23, 4},
      {"12345678901234567890", false, 12345678901234500000.0, 20},   // only 15 digits count
      {"0.1234567890123456789", false, 0.123456789012345, 21},
      {"0.000000000000000000001234", false, 1.234e-21, 26},           // leading zeros don't count
      {"1e400", false, kInf, 5},
      {"-1e400", false, -kInf, 6},
      {"1e-400", false, 0, 6},
      {"1e99999999999999999999", false, kInf, 22},                    // exponent digits stop counting
      {".", false, 0, 0},
      {".", true, 0, 0},
      {"e5", false, 0, 0},
      {"-", false, 0, 0},
      {"  ", false, 0, 0},
      {"", false, 0, 0},
      {"abc", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const char* end = nullptr;
    const double value = parseNumber(c.text, end, c.allowComma);
    EXPECT_DOUBLE_EQ(value, c.value);
    EXPECT_EQ(end - c.text, c.used);
  }
}

TEST(ParseNumber, NullTextReadsNothing) {
  const char* end = "x";
  EXPECT_EQ(parseNumber(nullptr, end, true), 0.0);
  EXPECT_EQ(end, nullptr);
}

TEST(ParseNumber, IgnoresTheCommaLocale) {
  test::CommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "de_DE.UTF-8 locale is not installed";
  const char* end = nullptr;
  EXPECT_EQ(parseNumber("2.5", end, false), 2.5);
  EXPECT_EQ(parseNumber("2,5", end, false), 2.0);
}

TEST(TrimBlanks, RemovesSpacesAndTabsOnlyAtBothEnds) {
  EXPECT_EQ(trimBlanks(" \t a b \t"), "a b");
  EXPECT_EQ(trimBlanks("\n x"), "\n x");
  EXPECT_EQ(trimBlanks(" \t "), "");
  EXPECT_EQ(trimBlanks(""), "");
}

TEST(UseDotDecimal, ReplacesTheLocaleSeparatorOnce) {
  test::CommaLocale locale;
  if (!locale.active()) GTEST_SKIP() << "de_DE.UTF-8 locale is not installed";
  char text[32];
  std::snprintf(text, sizeof text, "%.1f dB", 4.0);
  ASSERT_STREQ(text, "4,0 dB");
  useDotDecimal(text);
  EXPECT_STREQ(text, "4.0 dB");
  char two[] = "1,5 - 2,5";
  useDotDecimal(two);
  EXPECT_STREQ(two, "1.5 - 2,5");
  useDotDecimal(nullptr);
}

TEST(UseDotDecimal, LeavesTextAloneUnderADotLocale) {
  char text[] = "1,5";
  useDotDecimal(text);
  EXPECT_STREQ(text, "1,5");
}

}  // namespace
}  // namespace formant
