// The six built-in themes: Nebula sets every key, the overlays set exactly their colours, and the
// values are those the themes were designed with.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "editor/ThemeSnapshot.h"

namespace {

using dorv::ui::Color;

// Theme values are variables shared by the whole program, so each test first reads the base text
// over them. That read must give no message, meaning every key has a readable line there; if it
// fails, the test body is not run.
struct BuiltinThemesTest : ::testing::Test {
  plimbtest::ThemeRestore restore;
  void SetUp() override { ASSERT_TRUE(editor::readTheme(editor::baseThemeText()).empty()); }
};

// The index must lie within the table, as it is not checked. Nebula's overlay is a null pointer,
// so its view carries no text of its own.
std::string_view builtinOverlayOf(int index) {
  const auto& theme = editor::builtinThemes[static_cast<std::size_t>(index)];
  return {theme.overlay, theme.overlayLength};
}

// The keys an overlay sets: those without a "has no line" message.
std::set<std::string> themeKeysSetBy(const std::vector<std::string>& messages) {
  // Works backwards: it starts from every key the theme knows and strikes out those the reader
  // reported as untouched. What remains was set by the overlay.
  std::set<std::string> keys;
  for (const auto& k : editor::kThemeColourKeys) keys.insert(k.key);
  for (const auto* s : editor::kThemeTextSizes) keys.insert(s->key);
  for (const auto& k : editor::kThemeNumberKeys) keys.insert(k.key);
  for (const auto& k : editor::kThemeListKeys) keys.insert(k.key);
  // These three are added by hand beside the four tables.
  keys.insert({"kTextScale", "kTitleSpacing", "kStarOpacity"});
  const std::string tail = " has no line, so stays as it was";
  for (const auto& m : messages) {
    EXPECT_NE(m.find(tail), std::string::npos) << m;
    // The key is whatever stands before the tail, so "kMargin has no line, so stays as it was"
    // strikes out kMargin.
    keys.erase(m.substr(0, m.size() - tail.size()));
  }
  return keys;
}

// Checks both directions: a colour missing from an overlay and an extra key in it each make the
// two sets differ.
TEST_F(BuiltinThemesTest, EachOverlaySetsExactlyItsColoursAndLists) {
  const std::set<std::string> colours = {
      "kBackground", "kCard", "kCardShadow", "kCardLight", "kGrainLight", "kGrainDark",
      "kWellBack", "kScreenBack", "kScreenEdge", "kScreenLight", "kScreenGlow", "kFormantGlow",
      "kEnvTrack", "kMeterLine", "kTrack", "kDisc", "kDiscHot", "kPill", "kPillEdge",
      "kPillEdgeHot", "kRingTop", "kRingBottom", "kRingDivider", "kRingEdge", "kVowelBarBright",
      "kVowelBarLit", "kVowelBarNear", "kVowelBarOff", "kTitle", "kText", "kNameColor",
      "kDimText", "kValueText", "kFaintText", "kHintText", "kHintFaintText", "kViolet",
      "kVioletLight", "kCurve", "kCurveFill", "kWave", "kNameViolet", "kNamePink", "kSwatchFrom",
      "kSwatchTo", "kScreenShade", "kDropShadow", "kButtonHot", "kMenuBack", "kMenuRowHot",
      "kBypassOff", "kBypassOffHot", "kOversamplingOn", "kOversamplingLight", "kRepeatGrid",
      "kRepeatPlayed", "kMouthOpening", "kKnobCap", "kMouthLips", "kMouthInside", "kMouthTongue",
      "kRimLight", "kSkyLight", "kGroundLight", "kSpectrumInput", "kSpectrumOutput"};
  // A set swallows duplicates, so the count shows that no name in the list above was written
  // twice.
  ASSERT_EQ(colours.size(), 66u);
  EXPECT_EQ(editor::builtinThemes[0].overlay, nullptr);
  for (int i = 1; i < editor::kBuiltinThemeCount; ++i) {
    SCOPED_TRACE(editor::themeName(i));
    // Reading the base first clears what the previous overlay left, so each overlay is read over
    // Nebula's values.
    editor::readTheme(editor::baseThemeText());
    const auto messages = editor::readTheme(builtinOverlayOf(i));
    std::set<std::string> expected = colours;
    if (i == 5) expected.insert("kSlotDarken");
    // One message for each key left alone. The theme has 160 keys: 160 - 66 colours and lists =
    // 94, and Umbra's kSlotDarken makes it 93.
    EXPECT_EQ(messages.size(), i == 5 ? 93u : 94u);
    EXPECT_EQ(themeKeysSetBy(messages), expected);
  }
  EXPECT_EQ(editor::kSlotDarken, 0.25f);  // Umbra was read last
}

// Colours are compared exactly, so the expected ones are built with the same fromHsl call and not
// as rounded hex values.
TEST_F(BuiltinThemesTest, TheThemeTableHoldsTheDesignedColours) {
  const auto hsl = [](float h, float s, float l) { return Color::fromHsl(h, s, l, 1.0f); };
  struct Row {
    int index;
    Color background, card, accent, nameFrom, nameTo, swatchFrom, swatchTo;
  };
  // Shared by rows 0 and 5: Umbra keeps Nebula's accent and name colours and differs in its
  // background, card and swatch.
  const Color nebulaAccent = hsl(272.6f, 100, 74.7f);
  const Color nebulaFrom = hsl(271.9f, 100, 73.3f), nebulaTo = hsl(331.9f, 100, 72.7f);
  const Row rows[] = {
      {0, hsl(280.6f, 68, 8.7f), hsl(282, 65.5f, 10.4f), nebulaAccent, nebulaFrom, nebulaTo,
       nebulaFrom, nebulaTo},
      {1, hsl(176, 64.8f, 6.2f), hsl(178.2f, 58.7f, 10.3f), hsl(152, 95, 74.7f),
       hsl(152, 95, 73.3f), hsl(192, 95, 72.7f), hsl(152, 95, 73.3f), hsl(192, 95, 72.7f)},
      {2, hsl(219, 72, 6.2f), hsl(221.2f, 65.3f, 10.3f), hsl(198, 100, 74.7f),
       hsl(198, 100, 73.3f), hsl(232, 100, 72.7f), hsl(198, 100, 73.3f), hsl(232, 100, 72.7f)},
      {3, hsl(343, 49.5f, 6.1f), hsl(344.8f, 44.8f, 10.2f), hsl(30, 100, 74.7f),
       hsl(30, 100, 73.3f), hsl(350, 100, 72.7f), hsl(30, 100, 73.3f), hsl(350, 100, 72.7f)},
      {4, hsl(228, 9, 6.7f), hsl(228.9f, 8.2f, 11.2f), hsl(42, 95, 74.7f), hsl(42, 95, 73.3f),
       hsl(22, 95, 72.7f), hsl(42, 95, 73.3f), hsl(22, 95, 72.7f)},
      {5, hsl(281, 16, 7.7f), hsl(281.9f, 13.2f, 11.2f), nebulaAccent, nebulaFrom, nebulaTo,
       hsl(281, 6, 62), hsl(271.9f, 100, 73.3f)},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(editor::themeName(r.index));
    editor::applyTheme(r.index);
    EXPECT_EQ(editor::kBackground, r.background);
    EXPECT_EQ(editor::kCard, r.card);
    EXPECT_EQ(editor::kViolet, r.accent);
    EXPECT_EQ(editor::kNameViolet, r.nameFrom);
    EXPECT_EQ(editor::kNamePink, r.nameTo);
    EXPECT_EQ(editor::kSwatchFrom, r.swatchFrom);
    EXPECT_EQ(editor::kSwatchTo, r.swatchTo);
    // Section colours are checked after applyTheme because the Formant one has to follow the
    // accent of the theme just applied.
    EXPECT_EQ(editor::sectionColour[1], r.accent);  // Formant takes the accent
    EXPECT_EQ(editor::sectionColour[0], hsl(177.4f, 100, 42.7f));  // Filter stays teal
    // The chip of the header menu reads the same colours without touching the theme.
    Color chip{1, 1, 1, 1};
    // Base first, then overlay, so the overlay's line wins where there is one. For Nebula the base
    // value stays. The chip starts white, so a key that was not found would show.
    editor::themeValueOf(editor::baseThemeText(), "kSwatchTo", chip);
    editor::themeValueOf(builtinOverlayOf(r.index), "kSwatchTo", chip);
    EXPECT_EQ(chip, r.swatchTo);
  }
}

TEST_F(BuiltinThemesTest, SpectrumListsStepTheirHuesEvenly) {
  // Copied by value while the base theme from SetUp is in place, since applyTheme below overwrites
  // the originals.
  const editor::ThemeList nebulaInput = editor::kSpectrumInput;
  const editor::ThemeList nebulaOutput = editor::kSpectrumOutput;
  // Hue of the first entry and the change per entry in degrees, then the factor applied to
  // Nebula's saturation. Only Eclipse, at 0.6, mutes it.
  struct Row {
    int index;
    float firstHue, step, saturationShare;
  };
  // Nova runs from 42 down through 0 to 338.
  const Row rows[] = {{1, 205, -10, 1}, {2, 180, 10.25f, 1}, {3, 42, -8, 1},
                      {4, 48, -3.75f, 0.6f}, {5, 0, 0, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(editor::themeName(r.index));
    editor::applyTheme(r.index);
    // Umbra's overlay writes both lists too, but with Nebula's values, so they are compared whole
    // and its row's numbers go unused.
    if (r.index == 5) {
      EXPECT_EQ(editor::kSpectrumInput, nebulaInput);
      EXPECT_EQ(editor::kSpectrumOutput, nebulaOutput);
      continue;
    }
    for (int list = 0; list < 2; ++list) {
      const auto& got = list ? editor::kSpectrumOutput : editor::kSpectrumInput;
      const auto& nebula = list ? nebulaOutput : nebulaInput;
      for (int i = 0; i < 9; ++i) {
        // Adding 360 keeps the argument positive, as fmod keeps the sign of a negative one. For
        // Nova, entry 6 is 42 - 48 = -6, which becomes 354; entry 0 is 402, which wraps back to
        // 42.
        const float hue = std::fmod(r.firstHue + r.step * static_cast<float>(i) + 360.0f, 360.0f);
        // Rounding to one decimal can be off by 0.05, as when 190.25 has to be written with one
        // decimal; the extra 0.001 leaves room for float error.
        EXPECT_NEAR(got[i].hue, hue, 0.051) << i;  // written to one decimal
        EXPECT_NEAR(got[i].saturation, nebula[i].saturation * r.saturationShare, 0.05) << i;
        EXPECT_EQ(got[i].lightness, nebula[i].lightness) << i;
      }
    }
  }
}

// Names match whole and in any case, with -1 for no match, the empty name included. Indices on
// either side of 0..5 give an empty name instead of reading past the table.
TEST(BuiltinThemeNames, FindAndName) {
  EXPECT_EQ(editor::findTheme("UMBRA"), 5);
  EXPECT_EQ(editor::findTheme("nebula"), 0);
  EXPECT_EQ(editor::findTheme("Umbra1"), -1);
  EXPECT_EQ(editor::findTheme(""), -1);
  EXPECT_EQ(editor::themeName(6), "");
  EXPECT_EQ(editor::themeName(-1), "");
  EXPECT_EQ(editor::themeName(4), "Eclipse");
  EXPECT_EQ(editor::defaultThemeIndex(), 5);
}

TEST(BuiltinThemeValues, ThemeValueOfTakesTheFirstLineOfTheKey) {
  // White is in none of the texts, so it shows that nothing was read. Neither the longer key
  // kCardX nor the indented line may turn it black.
  Color c{1, 1, 1, 1};
  editor::themeValueOf("kCardX: \"#000000\"\n kCard: \"#000000\"\nkCard:\n", "kCard", c);
  EXPECT_EQ(c, (Color{1, 1, 1, 1}));  // the first kCard line is unreadable: that decides
  // Single quotes and a comment after the value are accepted, and the second kCard line is not
  // reached, or the result would be green.
  editor::themeValueOf("kCard: '#ff0000' # red\nkCard: \"#00ff00\"", "kCard", c);
  EXPECT_EQ(c, Color::fromHex(0xff0000, 1));
  editor::themeValueOf("kCard", "kCard", c);  // the key must be shorter than the line
  EXPECT_EQ(c, Color::fromHex(0xff0000, 1));
}

}  // namespace
