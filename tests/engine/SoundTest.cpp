/*
 * Checks how a sound, a table with one value per parameter row, is built from the defaults and
 * then changed by lists of ids and values. Both initSound and applySettings write a list in order,
 * so the last value for an id wins, and skip ids without a row. applySettings also decides the
 * triplet switch when a repeat rate is given.
 */
#include "engine/Sound.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ParamIds.h"

namespace formant {
namespace {

// The id must have a row, because the index goes straight into the table.
double at(const Sound& s, std::uint32_t id) { return s[static_cast<std::size_t>(paramRowIndex(id))]; }

TEST(Sound, InitSoundIsEveryDefault) {
  const Sound s = initSound();
  for (std::size_t r = 0; r < kParamCount; ++r) EXPECT_EQ(s[r], kParams[r].defaultValue) << kParams[r].name;
  EXPECT_EQ(at(s, kIdEnvRelease), 0.58804562);
  EXPECT_EQ(at(s, kIdMix), 1.0);
}

TEST(Sound, InitSoundAppliesOverridesInOrderWithoutClamping) {
  const std::vector<ParamChange> overrides{{kIdRepeatRate, 4}, {kIdRepeatRate, 1}, {18, 9},
                                           {99, 9},            {kIdDrive, 7}};
  Sound s;
  // Fills the table with a value that must not survive, which shows that initSound resets every
  // row before it applies the overrides.
  s.fill(-123);
  initSound(s, overrides);
  EXPECT_EQ(at(s, kIdRepeatRate), 1);
  EXPECT_EQ(at(s, kIdDrive), 7);  // kept as it is, though above the maximum
  Sound expected = initSound();
  expected[static_cast<std::size_t>(paramRowIndex(kIdRepeatRate))] = 1;
  expected[static_cast<std::size_t>(paramRowIndex(kIdDrive))] = 7;
  EXPECT_EQ(s, expected);  // ids without a row were skipped
}

TEST(Sound, ApplySettingsFollowsTheRateWordForTriplet) {
  struct Case {
    const char* what;
    std::vector<ParamChange> changes;
    bool rateGiven;
    std::optional<bool> rateTriplet;
    bool explicitTriplet;
    double baseTriplet;
    double triplet;
  };
  const Case cases[] = {
      {"1/8T sets triplet", {{kIdRepeatRate, 1}}, true, true, false, 0, 1},
      {"1/8 clears triplet", {{kIdRepeatRate, 1}}, true, false, false, 1, 0},
      {"1/8 without a word clears triplet", {{kIdRepeatRate, 1}}, true, std::nullopt, false, 1, 0},
      {"1/8 with triplet 1 in the list keeps 1",
       {{kIdRepeatRate, 1}, {kIdRepeatTriplet, 1}}, true, false, true, 0, 1},
      {"triplet before the rate keeps its value",
       {{kIdRepeatTriplet, 1}, {kIdRepeatRate, 1}}, true, std::nullopt, true, 0, 1},
      {"no rate leaves triplet", {{kIdDrive, 0.5}}, false, std::nullopt, false, 1, 1},
      {"triplet alone is written", {{kIdRepeatTriplet, 0}}, false, std::nullopt, true, 1, 0},
  };
  // A triplet value in the list wins; otherwise a given rate sets triplet from its word, or to 0
  // without one; with neither, the base value stays.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sound base = initSound();
    base[static_cast<std::size_t>(paramRowIndex(kIdRepeatTriplet))] = c.baseTriplet;
    const Sound out = applySettings(base, AppliedSettings{c.changes, c.rateGiven, c.rateTriplet, c.explicitTriplet});
    EXPECT_EQ(at(out, kIdRepeatTriplet), c.triplet);
    EXPECT_EQ(at(out, kIdRepeatRate), c.rateGiven ? 1 : base[static_cast<std::size_t>(paramRowIndex(kIdRepeatRate))]);
  }
}

TEST(Sound, ApplySettingsWritesChangesInOrderAndSkipsUnknownIds) {
  const Sound base = initSound();
  const std::vector<ParamChange> changes{{kIdCutoff, 0.2}, {18, 1}, {kIdCutoff, 0.4}, {76, 1}};
  const Sound out = applySettings(changes, false, false, std::nullopt, base);
  Sound expected = base;
  // Cutoff is row 0, where 0.4 replaces the earlier 0.2; ids 18 and 76 change nothing.
  expected[0] = 0.4;
  EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace formant
