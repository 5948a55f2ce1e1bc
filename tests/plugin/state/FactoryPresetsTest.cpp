#include "plugin/state/FactoryPresets.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "engine/ParamIds.h"
#include "plugin/state/SoundFormat.h"

using namespace formant;
using namespace formant::state;

namespace {

double valueOf(const Sound& sound, std::uint32_t id) {
  return sound[static_cast<std::size_t>(paramRowIndex(id))];
}
void set(Sound& sound, std::uint32_t id, double value) {
  sound[static_cast<std::size_t>(paramRowIndex(id))] = value;
}

const Sound& earlierValues(std::string_view key) {
  for (const auto& row : kEarlierFactoryValues) {
    if (key == row.loadKey) return row.values;
  }
  throw std::logic_error("no earlier row");
}

TEST(FactoryPresets, TableHoldsTheKeysNamesAndInitRow) {
  struct Case {
    int index;
    const char* key;
    const char* name;
  };
  const Case cases[] = {
      {0, "init", "Init"},           {1, "talk", "Talk"},
      {8, "glitch", "Glitch"},       {13, "wah", "Wah"},
      {14, "z014-a-little-chaos", "A little chaos"},
      {29, "z029-robot-clap", "Robot Clap"},
      {33, "z033-very-vocal", "Very vocal"},
  };
  for (const Case& c : cases) {
    const FactoryPreset& p = kFactoryPresets[static_cast<std::size_t>(c.index)];
    EXPECT_STREQ(p.loadKey, c.key);
    EXPECT_STREQ(p.name, c.name);
    EXPECT_EQ(findFactoryPreset(c.key), c.index);
  }
  EXPECT_EQ(kFactoryPresets[0].values, initSound());
  EXPECT_STREQ(kFactoryPresets[0].description, "The defaults.");
  EXPECT_EQ(findFactoryPreset("Talk"), -1);
  EXPECT_EQ(findFactoryPreset(""), -1);

  std::set<std::string> keys, names;
  for (const FactoryPreset& p : kFactoryPresets) {
    keys.insert(p.loadKey);
    names.insert(p.name);
    EXPECT_GT(std::string(p.description).size(), 0u) << p.loadKey;
  }
  EXPECT_EQ(keys.size(), kFactoryPresetCount);
  EXPECT_EQ(names.size(), kFactoryPresetCount);
}

TEST(FactoryPresets, RowsHoldTheirListedValues) {
  struct Case {
    const char* key;
    std::uint32_t id;
    double value;
  };
  const Case cases[] = {
      {"talk", kIdCutoff, 0.8385},       {"talk", kIdRepeatCount, 5},
      {"talk", kIdMix, 0.5975},          {"talk", kIdDrive, 0.8995},
      {"chant", kIdLfoRate, 0},          {"wah", kIdRepeat, 0},  // Init's value: not listed
      {"z016-at-the-gates", kIdRepeatMixEnv, 0.136035},
      {"z027-pad-whirl", kIdLimiterCeiling, -7.608},
      {"z019-drum-bus-funk", kIdSub, 1},
      {"z031-rolling-down", kIdRepeatCount, 16},
      {"z033-very-vocal", kIdRepeatSizeLfo, 0.754505},
  };
  for (const Case& c : cases) {
    const int index = findFactoryPreset(c.key);
    ASSERT_GE(index, 0) << c.key;
    EXPECT_EQ(valueOf(kFactoryPresets[static_cast<std::size_t>(index)].values, c.id), c.value)
        << c.key << " id " << c.id;
  }
}

// Every value is already what the FFMT reader stores (in range, whole on stepped rows), so a
// saved factory sound reads back as exactly the same preset.
TEST(FactoryPresets, EverySoundSurvivesASaveAndLoadAndIsRecognised) {
  for (std::size_t i = 0; i < kFactoryPresetCount; ++i) {
    const FactoryPreset& p = kFactoryPresets[i];
    const PresetFile preset{p.name, p.values};
    const std::vector<std::uint8_t> bytes = writeSound(p.values, &preset);
    Sound values = initSound();
    std::optional<PresetFile> read;
    ASSERT_TRUE(parseSound(bytes.data(), bytes.size(), values, &read)) << p.loadKey;
    ASSERT_TRUE(read) << p.loadKey;
    EXPECT_EQ(values, p.values) << p.loadKey;
    EXPECT_EQ(matchFactoryPreset(read->values, read->name), static_cast<int>(i)) << p.loadKey;
    EXPECT_EQ(matchFactoryPreset(values), static_cast<int>(i)) << p.loadKey;
  }
}

TEST(FactoryPresets, EarlierRowsDifferFromTheCurrentOnesOnlyWhereListed) {
  // "glitch" changed only Repeat Pitch LFO; "alien" four values.
  Sound glitch = kFactoryPresets[8].values;
  set(glitch, kIdRepeatPitchLfo, 0);
  EXPECT_EQ(earlierValues("glitch"), glitch);
  Sound alien = kFactoryPresets[3].values;
  set(alien, kIdRepeat, 0);
  set(alien, kIdRepeatSize, 0.05);
  set(alien, kIdRepeatMix, 0.5);
  set(alien, kIdRepeatSizeEnv, 0);
  EXPECT_EQ(earlierValues("alien"), alien);
  for (const auto& row : kEarlierFactoryValues) {
    EXPECT_GE(findFactoryPreset(row.loadKey), 0) << row.loadKey;
    for (std::size_t r = 0; r < kParamCount; ++r) {
      EXPECT_EQ(clampParam(static_cast<int>(r), row.values[r]), row.values[r]) << row.loadKey;
    }
  }
}

TEST(FactoryPresets, MatchingIgnoresBypassAndOversamplingOnly) {
  Sound talk = kFactoryPresets[1].values;
  set(talk, kIdBypass, 1);
  set(talk, kIdOversampling, 2);
  EXPECT_EQ(matchFactoryPreset(talk), 1);
  EXPECT_EQ(matchFactoryPreset(talk, "Talk"), 1);

  Sound edited = talk;
  set(edited, kIdCutoff, 0.8386);
  EXPECT_EQ(matchFactoryPreset(edited), -1);
  Sound nan = talk;
  set(nan, kIdRepeatMixEnv, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(matchFactoryPreset(nan), -1);
}

// One sound, an optional saved name, and the factory index it should match.
struct MatchCase {
  const char* what;
  Sound values;
  std::optional<std::string_view> name;
  int expected;
};

TEST(FactoryPresets, MatchingHonoursTheName) {
  const MatchCase cases[] = {
      {"Talk's name, Wah's values", kFactoryPresets[13].values, "Talk", -1},
      {"Wah's name and values", kFactoryPresets[13].values, "Wah", 13},
      {"a name differing in case", kFactoryPresets[13].values, "wah", -1},
      {"a user's name", kFactoryPresets[13].values, "My Wah", -1},
      {"Init without a name", initSound(), std::nullopt, 0},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(matchFactoryPreset(c.values, c.name), c.expected) << c.what;
  }
}

TEST(FactoryPresets, EarlierValueSetsAreRecognised) {
  Sound glitchCeiling = earlierValues("glitch");
  set(glitchCeiling, kIdLimiterCeiling, -0.5);
  Sound glitchOtherCeiling = earlierValues("glitch");
  set(glitchOtherCeiling, kIdLimiterCeiling, -1);
  Sound wahOversampled = earlierValues("wah");
  set(wahOversampled, kIdOversampling, 1);
  const MatchCase cases[] = {
      {"earlier glitch", earlierValues("glitch"), std::nullopt, 8},
      {"earlier glitch at -0.5 dB", glitchCeiling, std::nullopt, 8},
      {"earlier glitch named", glitchCeiling, "Glitch", 8},
      {"earlier glitch under another name", glitchCeiling, "Talk", -1},
      {"earlier glitch at -1 dB", glitchOtherCeiling, std::nullopt, -1},
      {"earlier talk", earlierValues("talk"), "Talk", 1},
      {"earlier wah with oversampling", wahOversampled, std::nullopt, 13},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(matchFactoryPreset(c.values, c.name), c.expected) << c.what;
  }
  for (const auto& row : kEarlierFactoryValues) {
    EXPECT_EQ(matchFactoryPreset(row.values), findFactoryPreset(row.loadKey)) << row.loadKey;
  }
}

}  // namespace
