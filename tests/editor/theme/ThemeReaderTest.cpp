// The theme text reader: lines, keys, values by kind, and the messages for what it cannot use.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "editor/theme/Theme.h"
#include "editor/ThemeSnapshot.h"

namespace {

using editor::readTheme;

// Takes messages already read rather than a text, so a test can also look for missing keys in the
// result of the same read.
std::vector<std::string> themeLineMessages(const std::vector<std::string>& messages) {
  std::vector<std::string> out;
  for (const auto& m : messages) {
    if (m.find("has no line") == std::string::npos) out.push_back(m);
  }
  return out;
}

bool themeHasNoLine(const std::vector<std::string>& messages, const std::string& key) {
  // Compares whole messages, so kCard is not found in the message of a longer key such as
  // kCardShadowScale.
  return std::find(messages.begin(), messages.end(), key + " has no line, so stays as it was") !=
         messages.end();
}

struct ThemeReaderTest : ::testing::Test {
  // No base text is read here as the layout tests do: a test sets what it needs or relies on the
  // values the theme starts with, such as a kMargin of 16.
  plimbtest::ThemeRestore restore;
};

TEST_F(ThemeReaderTest, EmptyTextReportsEveryKeyInTableOrderAndChangesNothing) {
  const auto before = plimbtest::ThemeSnapshot::take();
  const auto messages = readTheme("");
  ASSERT_EQ(messages.size(), 160u);  // 87 colours + 7 sizes + 61 numbers + 2 lists + 3 singles
  EXPECT_EQ(messages.front(), "kBackground has no line, so stays as it was");
  // Each group starts where the one before ends: sizes at 87, numbers at 87 + 7 = 94, lists at 94
  // + 61 = 155. The three singles fill 157 to 159, with kStarOpacity last.
  EXPECT_EQ(messages[87], "kTitleText has no line, so stays as it was");
  EXPECT_EQ(messages[94], "kMargin has no line, so stays as it was");
  EXPECT_EQ(messages[155], "kSpectrumInput has no line, so stays as it was");
  EXPECT_EQ(messages.back(), "kStarOpacity has no line, so stays as it was");
  EXPECT_EQ(plimbtest::ThemeSnapshot::take(), before);
}

// One line over the base theme: the messages about lines (has-no-line ones left out).
struct LineCase {
  const char* text;
  // The exact messages in line order; empty when the line is accepted.
  std::vector<std::string> messages;
};

TEST_F(ThemeReaderTest, LinesItCannotUseGiveOneMessageEach) {
  const LineCase cases[] = {
      {"kCard: #112233",
       {"line 1: kCard: a hex colour needs quotes, \"#112233\", or YAML reads a comment"}},
      {"kCard", {"line 1: not \"name: value\": kCard"}},
      {"  kCard: \"#112233\"", {"line 1: indented, but nothing nests: kCard: \"#112233\""}},
      {"\tkMargin: 3", {"line 1: indented, but nothing nests: kMargin: 3"}},
      {"kcard: \"#112233\"", {"line 1: nothing in the theme is called kcard"}},
      {"kNothing: 1", {"line 1: nothing in the theme is called kNothing"}},
      {"kCard: \"#112233\" plain", {"line 1: no value I can read for kCard"}},
      {"kCard: \"#112233", {"line 1: no value I can read for kCard"}},
      {"kCard: '", {"line 1: no value I can read for kCard"}},
      {"kCard:", {"line 1: no value I can read for kCard"}},
      {"kCard: #", {"line 1: no value I can read for kCard"}},
      {"kCard: \"#1122\"", {"line 1: kCard isn't a colour: #1122"}},
      {"kCard: \"#11223g\"", {"line 1: kCard isn't a colour: #11223g"}},
      {"kCard: HSLA(1, 2, 3)", {"line 1: kCard isn't a colour: HSLA(1, 2, 3)"}},
      {"kCard: hsla(1, 2)", {"line 1: kCard isn't a colour: hsla(1, 2)"}},
      {"kCard: hsla(1, 2, 3, 4, 5)", {"line 1: kCard isn't a colour: hsla(1, 2, 3, 4, 5)"}},
      {"kCard: hsla(1, 2, x)", {"line 1: kCard isn't a colour: hsla(1, 2, x)"}},
      {"kCard: hsla(1e39, 2, 3)", {"line 1: kCard isn't a colour: hsla(1e39, 2, 3)"}},
      {"kMargin: 16#x", {"line 1: kMargin isn't a number of pixels: 16#x"}},
      {"kMargin: -1", {"line 1: kMargin isn't a number of pixels: -1"}},
      {"kMargin: 5px", {"line 1: kMargin isn't a number of pixels: 5px"}},
      {"kMargin: 1e39", {"line 1: kMargin isn't a number of pixels: 1e39"}},
      {"kTitleSpacing: -0.21",
       {"line 1: kTitleSpacing isn't a share of the size, -0.2 to 1: -0.21"}},
      {"kTitleSpacing: 1.01",
       {"line 1: kTitleSpacing isn't a share of the size, -0.2 to 1: 1.01"}},
      {"kStarOpacity: 1.5", {"line 1: kStarOpacity isn't an opacity, 0 to 1: 1.5"}},
      {"kTextScale: 0", {"line 1: kTextScale isn't a size: 0"}},
      {"kTitleText: -3", {"line 1: kTitleText isn't a size: -3"}},
      {"kSpectrumInput: hsla(1, 2, 3)",
       {"line 1: kSpectrumInput isn't 9 colours, hsla(h, s, l), between commas: hsla(1, 2, 3)"}},
      {"# a comment\n---\n\nkNothing: 1\nkMargin: x",
       {"line 4: nothing in the theme is called kNothing",
        "line 5: kMargin isn't a number of pixels: x"}},
      {"kMargin: 16 # the space round the editor", {}},
      {"kCard: \"#112233\" # a comment", {}},
      {"kCard: hsl(1 2 3)", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Only "has no line" messages are filtered out, so a layout message would fail a case as well.
    // The cases share one theme without a reset; the accepted lines come last and leave kMargin at
    // 16.
    EXPECT_EQ(themeLineMessages(readTheme(c.text)), c.messages);
  }
}

TEST_F(ThemeReaderTest, AnUnusableLineKeepsTheValueButCountsAsALine) {
  readTheme("kCard: \"#102030\"");
  // Taken after a good line, so the later checks show that this colour survives both the bad value
  // and the indented line.
  const dorv::ui::Color card = editor::kCard;
  const auto messages = readTheme("kCard: \"#1122\"\nkMargin: 5px");
  EXPECT_EQ(editor::kCard, card);
  EXPECT_EQ(editor::kMargin, 16.0f);
  // A line with a bad value already has its own message, so the key must not be reported a second
  // time as missing.
  EXPECT_FALSE(themeHasNoLine(messages, "kCard"));
  EXPECT_FALSE(themeHasNoLine(messages, "kMargin"));
  // An indented line is not a line of its key.
  EXPECT_TRUE(themeHasNoLine(readTheme("  kCard: \"#112233\""), "kCard"));
  EXPECT_EQ(editor::kCard, card);
}

TEST_F(ThemeReaderTest, ColourFormsReadTheSame) {
  const dorv::ui::Color hex = dorv::ui::Color::fromHex(0x112233, 1.0f);
  for (const char* text : {"kCard: \"#112233\"", "kCard: '#112233'", "kCard: \"#112233FF\"",
                           "kCard: \"#112233ff\" # opaque"}) {
    SCOPED_TRACE(text);
    // Cleared before each form, or the colour left by the form before would hide one that was
    // accepted but not written.
    editor::kCard = {};
    EXPECT_TRUE(themeLineMessages(readTheme(text)).empty());
    EXPECT_EQ(editor::kCard, hex);
  }
  readTheme("kCard: \"#11223380\"");
  // The last two of eight digits are the opacity: 0x80 is 128, so 128 / 255, about 0.502.
  EXPECT_EQ(editor::kCard, dorv::ui::Color::fromHex(0x112233, 128.0f / 255.0f));

  const dorv::ui::Color hsl = dorv::ui::Color::fromHsl(200, 50, 40, 0.5f);
  // Commas and blanks both separate the parts, hsl may carry an opacity like hsla, a blank may
  // stand before the bracket, and .5 needs no leading zero.
  for (const char* text : {"kCard: hsla(200, 50, 40, 0.5)", "kCard: \"hsla(200, 50, 40, 0.5)\"",
                           "kCard: hsl(200 50 40 0.5)", "kCard: hsla (200,50,40,.5) # x"}) {
    SCOPED_TRACE(text);
    editor::kCard = {};
    EXPECT_TRUE(themeLineMessages(readTheme(text)).empty());
    EXPECT_EQ(editor::kCard, hsl);
  }
  readTheme("kCard: hsl(1 2 3)");
  // Without a fourth part the opacity is 1.
  EXPECT_EQ(editor::kCard, dorv::ui::Color::fromHsl(1, 2, 3, 1));
}

TEST_F(ThemeReaderTest, NumbersSizesAndBounds) {
  // -0.2, 1 and 0 are accepted, so these bounds belong to their ranges. The scale's line stands
  // before the title's size here and after it in the 3e38 text below: the product must not depend
  // on their order.
  const auto messages =
      readTheme("kMargin: 20\nkTitleSpacing: -0.2\nkStarOpacity: 1\nkTextScale: 2\n"
                "kTitleText: 10\nkCardShadowScale: 0");
  EXPECT_TRUE(themeLineMessages(messages).empty());
  EXPECT_EQ(editor::kMargin, 20.0f);
  EXPECT_EQ(editor::kTitleSpacing, -0.2f);
  EXPECT_EQ(editor::kStarOpacity, 1.0f);
  EXPECT_EQ(editor::kTitleText.designSize, 10.0f);
  EXPECT_EQ(editor::kTitleText.size, 20.0f);      // design size x kTextScale
  // No line names kHeaderText, yet its painted size changes: the scale is applied to sizes the
  // text leaves alone.
  EXPECT_EQ(editor::kHeaderText.size, 24.0f);     // 12 x 2: every size follows the scale
  EXPECT_EQ(editor::kBezel.x, 20.0f);             // the layout follows the numbers
  readTheme("kTitleSpacing: 1");
  EXPECT_EQ(editor::kTitleSpacing, 1.0f);
  // Two large but finite factors: the size painters use stays finite.
  EXPECT_TRUE(themeLineMessages(readTheme("kTitleText: 3e38\nkTextScale: 3e38")).empty());
  // 3e38 x 3e38 overflows a float to infinity, so the product is held at the largest finite value.
  EXPECT_EQ(editor::kTitleText.size, std::numeric_limits<float>::max());
}

TEST_F(ThemeReaderTest, ListsTakeExactlyNineItems) {
  std::string nine;
  for (int i = 0; i < 9; ++i) {
    // Gives "hsla(0, 50, 20), hsla(10, 50, 20)" and so on up to hue 80. The comma goes before
    // every item but the first, so none trails.
    nine += (i ? ", hsla(" : "hsla(") + std::to_string(10 * i) + ", 50, 20)";
  }
  auto messages = readTheme("kSpectrumOutput: " + nine);
  EXPECT_TRUE(themeLineMessages(messages).empty());
  EXPECT_EQ(editor::kSpectrumOutput[8], (editor::ThemeHsl{80, 50, 20}));

  std::string loose;  // no commas between items, hsl, blanks inside
  for (int i = 0; i < 9; ++i) loose += " hsl( " + std::to_string(i) + " ,1, 2 ) ";
  EXPECT_TRUE(themeLineMessages(readTheme("kSpectrumOutput: " + loose)).empty());
  EXPECT_EQ(editor::kSpectrumOutput[3], (editor::ThemeHsl{3, 1, 2}));

  // Holds the loose list just read, hues 0 to 8, which differs from the items in the bad lists, so
  // a partial write would show.
  const editor::ThemeList kept = editor::kSpectrumOutput;
  // Cuts at the last ", hsla", which drops the ninth item together with its comma.
  const std::string eight = nine.substr(0, nine.rfind(", hsla"));
  // The count is wrong in the first two: eight items and ten. Next come nine good items with
  // something left over, a word or a comma. The last four have nine entries with one bad: an
  // opacity, a missing bracket, an unknown name, or a number too large.
  for (const std::string& bad : {eight, nine + ", hsla(1, 2, 3)", nine + " x", nine + ",",
                                 "hsla(1, 2, 3, 4), " + eight, eight + ", hsla(1, 2, 3",
                                 eight + ", hsva(1, 2, 3)", eight + ", hsla(1, 2, 1e39)"}) {
    SCOPED_TRACE(bad);
    messages = themeLineMessages(readTheme("kSpectrumOutput: " + bad));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "line 1: kSpectrumOutput isn't 9 colours, hsla(h, s, l), between commas: " + bad);
    // A list is taken whole or not at all: good items read before the bad one must not reach the
    // theme.
    EXPECT_EQ(editor::kSpectrumOutput, kept);
  }
}

TEST_F(ThemeReaderTest, CrlfTextsReadLikeLfTexts) {
  const std::string lf = "kCard: \"#112233\"\nkMargin: 12\nkNothing: 1\n";
  const std::string crlf = "kCard: \"#112233\"\r\nkMargin: 12\r\nkNothing: 1\r\n";
  const auto lfMessages = readTheme(lf);
  const auto lfTheme = plimbtest::ThemeSnapshot::take();
  // Back to the base theme, so the CRLF text has to write its values itself and can't pass on
  // those the LF text left.
  editor::readTheme(editor::baseThemeText());
  // The message for kNothing and the values would differ if a carriage return stayed at the end of
  // a line.
  EXPECT_EQ(readTheme(crlf), lfMessages);
  EXPECT_EQ(plimbtest::ThemeSnapshot::take(), lfTheme);
}

TEST_F(ThemeReaderTest, TheLastReadableLineOfAKeyWins) {
  const auto messages = readTheme("kMargin: 12\nkMargin: 14\nkMargin: x");
  EXPECT_EQ(themeLineMessages(messages),
            std::vector<std::string>{"line 3: kMargin isn't a number of pixels: x"});
  // 12 is replaced by 14, and the unreadable third line neither resets the value nor brings back
  // the first.
  EXPECT_EQ(editor::kMargin, 14.0f);
}

TEST(ThemeValueHelpers, TrimAndUnquote) {
  // Blanks, tabs and carriage returns go from both ends, while the blank inside stays.
  EXPECT_EQ(editor::trimThemeText(" \t a b \r"), "a b");
  EXPECT_EQ(editor::trimThemeText(" \t\r "), "");
  struct Case {
    const char* value;
    bool ok;
    const char* out;
  };
  // Quotes protect a # and outer blanks. After the closing quote only a comment may follow, so
  // "a"b fails, as does a quote that is never closed. An empty value or a lone comment succeeds
  // with an empty result.
  const Case cases[] = {
      {"", true, ""},           {"'a # b' # c", true, "a # b"}, {"\" x \"", true, " x "},
      {"\"a\"b", false, ""},     {"'", false, ""},              {"# all comment", true, ""},
      {"16 # px", true, "16"},  {"16\t# px", true, "16"},       {"16#px", true, "16#px"},
      {"#", true, ""},          {"a", true, "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string out = "unchanged";
    EXPECT_EQ(editor::unquoteThemeValue(c.value, out), c.ok);
    // After a failure the test makes no demand on out, so callers should look at the result first.
    if (c.ok) {
      EXPECT_EQ(out, c.out);
    }
  }
}

TEST(ThemeValueHelpers, ParsersWriteOnlyOnSuccess) {
  float number = 7;
  // The C library's strtof would take nan, inf and 0x10, and the start of 5px; the theme's parser
  // accepts none of them.
  for (const char* bad : {"", "5px", "1e39", "-", ".", "1,5", "nan", "inf", "0x10"}) {
    EXPECT_FALSE(editor::parseThemeNumber(bad, number)) << bad;
  }
  // One check after the loop is enough: a write by any of the bad texts would have replaced the 7.
  EXPECT_EQ(number, 7.0f);
  EXPECT_TRUE(editor::parseThemeNumber("-1.5e1", number));
  EXPECT_EQ(number, -15.0f);
  dorv::ui::Color colour{0.5f, 0.5f, 0.5f, 0.5f};
  // Hex colours have six or eight digits, so five and seven fail. Text after the closing bracket
  // fails too, as does a part that isn't finite.
  for (const char* bad : {"", "#", "#12345", "#1234567", "hsla(1,2,3", "rgb(1, 2, 3)",
                          "hsla(nan, 1, 2)", "hsla(1 2 3) x"}) {
    EXPECT_FALSE(editor::parseHexColour(bad, colour)) << bad;
  }
  // The explicit length of 14 keeps the zero byte and what follows it in the view. Without it the
  // view would end after "hsla(1 2 3" and test only a missing bracket.
  EXPECT_FALSE(editor::parseHexColour(std::string_view("hsla(1 2 3\0 4)", 14), colour));
  EXPECT_EQ(colour, (dorv::ui::Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

}  // namespace
