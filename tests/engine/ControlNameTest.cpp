/*
 * Checks how findControl maps a loosely written control name to a parameter id or to nothing, and
 * which characters normaliseControlName keeps. The ids are tested against a hand-written list and
 * against the names in kParams itself.
 */
#include "engine/ControlName.h"

#include <gtest/gtest.h>

#include "engine/ParamTable.h"

namespace formant {
namespace {

TEST(FindControl, MatchesLooseNamesAndAliases) {
  struct Case {
    const char* name;
    std::optional<std::uint32_t> id;
  };
  // Names listed with nullopt must not fall back to a near match: Formant 2 gives 6, yet Formant 2
  // LFO gives no id.
  const Case cases[] = {
      {"Cutoff LFO", 19u},    {"cutoff-lfo", 19u},     {"peak 2", 6u},         {"PEAK3", 7u},
      {"RELEASE", 31u},       {"Env Release", 31u},    {"repeats", 54u},       {"Repeat Count", 54u},
      {"shift", 46u},         {"ceiling", 16u},        {"Mix", 28u},           {"LFO Rate", 17u},
      {"Formant 2", 6u},      {"Formant Shift LFO", 47u},
      {"Formant 2 LFO", std::nullopt},  {"Formant 1 Env", std::nullopt}, {"Vowel Glide", std::nullopt},
      {"Bypass", std::nullopt},         {"Oversampling", std::nullopt}, {"Repeat Pattern", std::nullopt},
      {"Vowel Steps", std::nullopt},    {"Vowel Step Octaves", std::nullopt},
      {"", std::nullopt},               {"volume", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(findControl(c.name), c.id) << c.name;
}

TEST(FindControl, FindsEveryOtherRowByItsOwnName) {
  int found = 0;
  // A row counts only if its name leads to its own id, so a clash between two names also lowers
  // the total.
  for (const ParamInfo& p : kParams)
    if (findControl(p.name) == p.id) ++found;
  EXPECT_EQ(found, 74 - 13);  // all rows but the 13 the tools may not set
}

TEST(NormaliseControlName, KeepsLowerCaseLettersAndDigits) {
  EXPECT_EQ(normaliseControlName("Formant 1 LFO"), "formant1lfo");
  EXPECT_EQ(normaliseControlName(" A-b_C\t9 "), "abc9");
  EXPECT_EQ(normaliseControlName("\xC3\xA9t\xC3\xA9"), "t");  // non-ASCII bytes are dropped
}

}  // namespace
}  // namespace formant
