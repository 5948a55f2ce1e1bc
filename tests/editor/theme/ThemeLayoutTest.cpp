// The layout derived from the theme's numbers, and its check of what does not fit the canvas.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "editor/ThemeSnapshot.h"

namespace {

using dorv::ui::Rect;

// A text with one line leaves the other keys without a line, and each gives a "has no line"
// message. Those are dropped here, so a test can compare the rest, in their order, with exactly
// the messages it expects. The read itself still changes the theme.
std::vector<std::string> themeLayoutMessages(const std::string& text) {
  std::vector<std::string> out;
  for (const auto& m : editor::readTheme(text)) {
    if (m.find("has no line") == std::string::npos) out.push_back(m);
  }
  return out;
}

struct ThemeLayoutTest : ::testing::Test {
  // Constructed before SetUp reads the base theme and destroyed after the test body.
  plimbtest::ThemeRestore restore;
  // The base text must name every key and pass the layout's checks, as either failing would leave
  // a message. Each test so starts from the same numbers.
  void SetUp() override { ASSERT_TRUE(editor::readTheme(editor::baseThemeText()).empty()); }
};

TEST_F(ThemeLayoutTest, TheBaseThemeDerivesTheDesignedLayout) {
  using namespace editor;
  // Rects are x, y, width, height. The bezel spans 16 to 690, and the top cards fill the same
  // width: 150 + 10 + 354 + 10 + 150 = 674.
  EXPECT_EQ(kBezel, (Rect{16, 52, 674, 128}));
  // The bezel less 9 px on each side: 16 + 9 = 25, 674 - 18 = 656, 128 - 18 = 110. The display is
  // 5 px further in.
  EXPECT_EQ(kBezelWell, (Rect{25, 61, 656, 110}));
  EXPECT_EQ(kDisplay, (Rect{30, 66, 646, 100}));
  EXPECT_EQ(kFilterCard, (Rect{16, 190, 150, 270}));
  EXPECT_EQ(kFormantCard, (Rect{176, 190, 354, 270}));
  EXPECT_EQ(kOutputCard, (Rect{540, 190, 150, 270}));
  EXPECT_EQ(kRepeatCard, (Rect{16, 470, 416, 218}));
  EXPECT_EQ(kModCard, (Rect{442, 470, 248, 218}));
  EXPECT_EQ(kStepsCard, (Rect{16, 698, 674, 116}));
  EXPECT_EQ(kRepeatStrip, (Rect{28, 510, 392, 72}));  // six sliders and five gaps exactly
  EXPECT_EQ(kLfoTile, (Rect{454, 510, 107, 164}));     // (248 - 24 - 10) / 2 wide
  EXPECT_EQ(kEnvTile, (Rect{571, 510, 107, 164}));
  EXPECT_EQ(kStepsLane, (Rect{28, 738, 650, 36}));
  EXPECT_EQ(kOctaveLane, (Rect{28, 784, 650, 20}));
  EXPECT_EQ(kRingCenter, (dorv::ui::Point{353, 325}));
  EXPECT_EQ(kArcLabelRadius, 116.0f);
  EXPECT_EQ(kRingMidRadius, 71.5f);
  // Centred on the ring: 293.5 + 119 / 2 = 353 and 265.5 + 119 / 2 = 325. The mouth's picture
  // shares that centre, 293 + 60 and 293 + 32.
  EXPECT_EQ(kVowelBox, (Rect{293.5f, 265.5f, 119, 119}));
  EXPECT_EQ(kMouthPicture.rect, (Rect{293, 293, 120, 64}));
  EXPECT_EQ(kCurveTop, 78.0f);
  EXPECT_EQ(kCurveBottom, 148.0f);
  EXPECT_EQ(kRepeatSliders.y, 645.0f);
  EXPECT_EQ(kMeters.x1, 566.0f);
  EXPECT_EQ(kMeters.x5, 649.5f);
  EXPECT_EQ(kMeters.point, (dorv::ui::Point{589, 395}));
}

TEST_F(ThemeLayoutTest, TheNameHeightIsClampedWithAMessage) {
  struct Case {
    const char* text;
    const char* message;
    float height;
  };
  const Case cases[] = {
      {"kNameHeight: 45", "the name is 45 px tall: the 3D one's picture holds 40 px at most", 40},
      {"kNameHeight: 7.5", "the name is 7.5 px tall: the 3D one's picture needs 8 px at least", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The message gives the height as written in the text, while the value kept is the nearest
    // limit.
    EXPECT_EQ(themeLayoutMessages(c.text), std::vector<std::string>{c.message});
    EXPECT_EQ(editor::kNameHeight, c.height);
  }
}

TEST_F(ThemeLayoutTest, OtherChecksOnlyReport) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Worked from the base layout: 674 - 560 - 10 leaves Modulation 104 px; a top row 130 px taller
  // leaves the second 218 - 130 = 88; 674 - 260 - 200 - 20 leaves Formant 194.
  const Case cases[] = {
      {"kRepeatCardWidth: 560", "Modulation is only 104 px wide: make kRepeatCardWidth smaller"},
      {"kTopRowHeight: 400",
       "the second row is only 88 px tall: take some from kHeaderBottom, kBezelHeight or "
       "kTopRowHeight"},
      {"kVowelBarOuter: 59",
       "Vowel's bars run from 50.5 px to 59 px: keep them inside its screen, kVowelRadius"},
      {"kRepeatSliderGap: 19", "Repeat's sliders run 3 px past its strip"},
      {"kRingCenterY: 160",
       "Gain's name, 141 px below the ring's middle, runs past Formant's card: make kRingCenterY "
       "smaller"},
      {"kFilterCardWidth: 260\nkOutputCardWidth: 200",
       "Formant is only 194 px wide, narrower than its ring and arcs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(themeLayoutMessages(c.text), std::vector<std::string>{c.message});
    // A key without a line keeps its value, so without this the next case would start with the
    // last one's bad number and report that too.
    editor::readTheme(editor::baseThemeText());
  }
  editor::readTheme("kRepeatCardWidth: 560");
  // Unlike the name's height, a width that is too small is reported but not clamped.
  EXPECT_EQ(editor::kModCard.width, 104.0f);  // kept as derived
}

TEST_F(ThemeLayoutTest, PixelsUseADotUnderAnyLocale) {
  // German writes decimals with a comma, so number code that follows the locale would misread 7.5
  // or print it as 7,5. A null result means the locale isn't installed, and the test is skipped.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "no de_DE.UTF-8 locale here";
  }
  const auto messages = themeLayoutMessages("kNameHeight: 7.5");
  // The locale belongs to the whole process, so it is set back before the check and later tests
  // don't run under it.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(messages, std::vector<std::string>{
                          "the name is 7.5 px tall: the 3D one's picture needs 8 px at least"});
}

}  // namespace
