#include "engine/ParamTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "EngineFixture.h"
#include "engine/ModTargets.h"
#include "engine/ParamIds.h"
#include "engine/ValueTables.h"

namespace formant {
namespace {

constexpr double kMaxPattern = 281474976710655.0;  // 2^48 - 1

TEST(ParamTable, RowsAreConsistent) {
  std::set<std::uint32_t> ids;
  for (std::size_t r = 0; r < kParamCount; ++r) {
    const ParamInfo& p = kParams[r];
    SCOPED_TRACE(p.name);
    EXPECT_TRUE(ids.insert(p.id).second) << "duplicate id";
    EXPECT_GE(p.id, 1u);
    EXPECT_LE(p.id, kMaxParamId);
    EXPECT_NE(p.id, 18u);
    EXPECT_LT(p.minimum, p.maximum);
    EXPECT_EQ(clampParam(static_cast<int>(r), p.defaultValue), p.defaultValue) << "default out of range";
    if (p.choice) {
      EXPECT_TRUE(p.stepped) << "a choice must be stepped";
    }
    EXPECT_EQ(kParamRowById[p.id], static_cast<int>(r));
    EXPECT_EQ(paramRow(p.id), &p);
  }
}

TEST(ParamTable, ParamRowMapsIdsToRows) {
  struct Case {
    std::uint32_t id;
    int row;  // -1: none
  };
  const Case cases[] = {{0, -1}, {18, -1}, {76, -1}, {1000, -1}, {0xFFFFFFFFu, -1},
                        {1, 0},  {16, 15}, {17, 17}, {28, 16},   {19, 18},
                        {27, 26}, {29, 27}, {75, 73}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(paramRowIndex(c.id), c.row);
    EXPECT_EQ(paramRow(c.id), c.row < 0 ? nullptr : &kParams[static_cast<std::size_t>(c.row)]);
  }
  EXPECT_STREQ(paramRow(kIdMix)->name, "Mix");
  EXPECT_STREQ(paramRow(kIdLfoRate)->name, "LFO Rate");
}

TEST(ParamTable, ClampLimitsAndRoundsSteppedRows) {
  struct Case {
    std::uint32_t id;
    double in;
    double out;
  };
  const Case cases[] = {
      {kIdRepeatCount, 7.5, 8},      {kIdRepeatCount, -3, 2},     {kIdRepeatCount, 40, 32},
      {kIdRepeatPitch, 2.5, 3},      {kIdRepeatPitch, -2.5, -3},  {kIdRepeatPitch, 2.49, 2},
      {kIdCutoff, 1.2, 1},           {kIdCutoff, 0.3, 0.3},       {kIdCutoff, -kInf, 0},
      {kIdFormant1, kInf, 1200},     {kIdRepeatCount, kInf, 32},  {kIdRepeatCount, -kInf, 2},
      {kIdRepeatPattern, kMaxPattern, kMaxPattern},
      {kIdRepeatPattern, kMaxPattern - 1, kMaxPattern - 1},
      {kIdRepeatPattern, 1e300, kMaxPattern},
      {kIdVowelStepOctaves, 4294967295.0, 4294967295.0},
      {kIdVowelStepOctaves, 1e20, 4294967295.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " value " << c.in);
    EXPECT_EQ(clampParam(paramRowIndex(c.id), c.in), c.out);
  }
}

TEST(ParamTable, ClampGivesTheDefaultForNaNOnEveryRow) {
  for (std::size_t r = 0; r < kParamCount; ++r) {
    SCOPED_TRACE(kParams[r].name);
    EXPECT_EQ(clampParam(static_cast<int>(r), kNaN), kParams[r].defaultValue);
  }
}

TEST(ParamTable, ClampLeavesValuesOfUnknownRowsAlone) {
  EXPECT_EQ(clampParam(-1, 5.5), 5.5);
  EXPECT_EQ(clampParam(static_cast<int>(kParamCount), -7.0), -7.0);
}

TEST(ParamTable, PatternWordsConvertOnlyClampedValues) {
  const int pattern = paramRowIndex(kIdRepeatPattern);
  const int octaves = paramRowIndex(kIdVowelStepOctaves);
  EXPECT_EQ(patternWord(pattern, kMaxPattern), (std::uint64_t{1} << 48) - 1);
  EXPECT_EQ(patternWord(pattern, 1e300), (std::uint64_t{1} << 48) - 1);
  EXPECT_EQ(patternWord(pattern, -5), 0u);
  EXPECT_EQ(patternWord(pattern, kNaN), 0u);
  EXPECT_EQ(patternWord(pattern, 6.6), 7u);
  EXPECT_EQ(patternWord(octaves, kInf), 0xFFFFFFFFu);
  EXPECT_EQ(patternWord(-1, 3), 0u);
}

TEST(ValueTables, ChoiceIndicesRoundAndStayInRange) {
  struct Case {
    int (*index)(double);
    double in;
    int out;
  };
  // NaN gives the parameter's default index; infinities and huge values the nearer end.
  const Case cases[] = {
      {lfoRateIndex, 2.5, 3},      {lfoRateIndex, -1, 0},       {lfoRateIndex, 9, 5},
      {lfoRateIndex, kNaN, 3},     {lfoRateIndex, kInf, 5},     {lfoRateIndex, -kInf, 0},
      {lfoRateIndex, 1e300, 5},    {lfoRateIndex, 4.4, 4},      {repeatRateIndex, 1.5, 2},
      {repeatRateIndex, 7, 4},     {repeatRateIndex, kNaN, 2},  {repeatRateIndex, -1e20, 0},
      {oversamplingIndex, 1.49, 1}, {oversamplingIndex, 1.5, 2}, {oversamplingIndex, kNaN, 0},
      {oversamplingIndex, 3e9, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.index(c.in), c.out);
  }
}

TEST(ModTargets, DepthIdsNameTheirTargetsLfoAndEnvRows) {
  for (std::size_t t = 0; t < kModTargetCount; ++t) {
    const ParamInfo* target = paramRow(kModTargetIds[t]);
    const ParamInfo* lfo = paramRow(kLfoDepthIds[t]);
    const ParamInfo* env = paramRow(kEnvDepthIds[t]);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(lfo, nullptr);
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(std::string(lfo->name), std::string(target->name) + " LFO");
    EXPECT_EQ(std::string(env->name), std::string(target->name) + " Env");
    EXPECT_EQ(lfo->minimum, 0.0);
    EXPECT_EQ(env->minimum, -1.0);
  }
}

}  // namespace
}  // namespace formant
