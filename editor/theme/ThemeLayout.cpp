/*
 * Turns the theme's sizes and gaps into positions on the canvas, then tests whether they fit.
 * computeThemeLayout works from the outside in: the bezel and first row hang from the top, the
 * Sequencer card stands on the bottom margin, and the second row takes the height left between.
 * Tiles, lanes, ring and meters are then placed inside their cards. Results go to the globals
 * defined here, misfits to the caller's list as text.
 */
#include "editor/theme/ThemeLayout.h"

#include <cstdio>

#include "editor/theme/Theme.h"
#include "engine/NumberText.h"

namespace editor {

KnobRadii kKnobRadii;
dorv::ui::Rect kBezel, kBezelWell, kDisplay;
float kCurveTop, kCurveBottom;
dorv::ui::Rect kFilterCard, kFormantCard, kOutputCard, kStepsCard, kRepeatCard, kModCard;
dorv::ui::Rect kLfoTile, kEnvTile, kStepsLane, kOctaveLane;
dorv::ui::Point kRingCenter;
float kRingMidRadius, kArcLabelRadius, kVowelThumbPath;
dorv::ui::Rect kVowelBox, kRingBox;
MouthPicture kMouthPicture;
dorv::ui::Rect kRepeatStrip;
RepeatSliders kRepeatSliders;
MeterLayout kMeters;

namespace {

// A length for the layout messages: "%g px" with "." as the decimal point in every locale.
std::string themeLayoutPixels(float value) {
  char text[48];
  // %g drops trailing zeros: 40.0f gives "40 px", 7.5f gives "7.5 px".
  std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
  formant::useDotDecimal(text);
  return std::string(text) + " px";
}

// Centre (100, 100) with half 20 gives x 80, y 80 and sides of 40.
dorv::ui::Rect themeSquareAround(dorv::ui::Point centre, float half) {
  return {centre.x - half, centre.y - half, 2.0f * half, 2.0f * half};
}

}  // namespace

// The assignments stand in dependency order: moving one above a global it reads would use the
// value of the previous run.
void computeThemeLayout(std::vector<std::string>& messages) {
  constexpr float W = kCanvasWidth, H = kCanvasHeight;
  // The Sequencer card is always 116 px tall at the bottom.
  constexpr float kStepsCardHeight = 116.0f;
  // The 3D name's picture holds a name 8 to 40 px tall.
  constexpr float kNameHeightMin = 8.0f, kNameHeightMax = 40.0f;

  kKnobRadii = {kLargeKnobDisc, kLargeKnobTrack, kSmallKnobDisc, kSmallKnobTrack};
  kBezel = {kMargin, kHeaderBottom + kCardGap, W - 2 * kMargin, kBezelHeight};
  kBezelWell = kBezel.inset(kBezelPadding);
  kDisplay = kBezelWell.inset(kWellLip);
  kCurveTop = kDisplay.y + 12;
  kCurveBottom = kDisplay.y + kDisplay.height - 18;

  const float row1 = kBezel.y + kBezel.height + kCardGap;
  const float row2 = row1 + kTopRowHeight + kCardGap;
  kFilterCard = {kMargin, row1, kFilterCardWidth, kTopRowHeight};
  kOutputCard = {W - kMargin - kOutputCardWidth, row1, kOutputCardWidth, kTopRowHeight};
  const float formantX = kMargin + kFilterCardWidth + kCardGap;
  // Formant takes the width left between Filter and Output, less a gap on each side, so
  // kOutputCard must be set first.
  kFormantCard = {formantX, row1, kOutputCard.x - kCardGap - formantX, kTopRowHeight};
  kStepsCard = {kMargin, H - kMargin - kStepsCardHeight, W - 2 * kMargin, kStepsCardHeight};
  // The rest of the height, which can come out too small or even negative; the check below reports
  // that but does not correct it.
  const float h2 = kStepsCard.y - kCardGap - row2;
  kRepeatCard = {kMargin, row2, kRepeatCardWidth, h2};
  const float modX = kMargin + kRepeatCardWidth + kCardGap;
  kModCard = {modX, row2, W - kMargin - modX, h2};

  // Two equal tiles: a card 400 wide with padding 10 and gap 8 gives (400 - 20 - 8) / 2 = 186
  // each.
  const float tile = (kModCard.width - 2 * kCardPadding - kCardGap) * 0.5f;
  kLfoTile = {kModCard.x + kCardPadding, row2 + kLowerScreensTop, tile,
              h2 - kLowerScreensTop - 14};
  kEnvTile = {kLfoTile.x + tile + kCardGap, kLfoTile.y, tile, kLfoTile.height};
  kStepsLane = {kMargin + kCardPadding, kStepsCard.y + kLowerScreensTop,
                W - 2 * kMargin - 2 * kCardPadding, 36};
  // Starts 46 px below the top of the steps lane, so 10 px below its bottom edge.
  kOctaveLane = {kStepsLane.x, kStepsLane.y + 36 + 12 - 2, kStepsLane.width, 20};

  kRingCenter = {kFormantCard.x + kFormantCard.width * 0.5f, kFormantCard.y + kRingCenterY};
  kRingMidRadius = (kRingInner + kRingOuter) * 0.5f;
  // Makes the top of the label circle meet the lower edge of the card's header.
  kArcLabelRadius = kRingCenterY - kCardHeader;
  kVowelThumbPath = kRingInner + 1;
  kVowelBox = themeSquareAround(kRingCenter, kVowelRadius);
  kRingBox = themeSquareAround(kRingCenter, kRingOuter);
  kMouthPicture = {kRingCenter, {kRingCenter.x - 60, kRingCenter.y - 32, 120, 64}};

  kRepeatStrip = {kMargin + kCardPadding, row2 + kLowerScreensTop,
                  kRepeatCardWidth - 2 * kCardPadding, kRepeatStripHeight};
  kRepeatSliders = {kMargin + kCardPadding, kRepeatSliderWidth, kRepeatSliderGap,
                    row2 + kRepeatSliderY, row2 + kRepeatSliderNameY, true};

  MeterLayout& m = kMeters;
  m.top = row1 + kMeterY;
  m.labelY = m.top + kMeterHeight + 14;
  m.scaleTop = m.top - 9;
  m.levelTop = m.top + kLevelInset;
  m.levelHeight = kMeterHeight - 2 * kLevelInset;
  m.width = kLevelMeterWidth;
  m.x1 = kOutputCard.x + 26;
  m.x2 = m.x1 + m.width + 4;
  m.x3 = m.x2 + m.width + 14;
  m.x4 = m.x3 + m.width + 4;
  // Centres the fifth meter 114 px into the card: a width of 10 puts its left edge at 109.
  m.x5 = kOutputCard.x + 114 - m.width * 0.5f;
  // Midway between the right edge of the fourth meter and the left edge of the fifth.
  m.scaleX = (m.x4 + m.width + m.x5) * 0.5f;
  m.point = {kOutputCard.x + 49, row1 + 205};

  const auto px = themeLayoutPixels;
  if (kNameHeight > kNameHeightMax) {
    messages.push_back("the name is " + px(kNameHeight) + " tall: the 3D one's picture holds " +
                       px(kNameHeightMax) + " at most");
    kNameHeight = kNameHeightMax;
  }
  if (kNameHeight < kNameHeightMin) {
    messages.push_back("the name is " + px(kNameHeight) + " tall: the 3D one's picture needs " +
                       px(kNameHeightMin) + " at least");
    kNameHeight = kNameHeightMin;
  }
  if (h2 < kLowerScreensTop + 60) {
    messages.push_back("the second row is only " + px(h2) +
                       " tall: take some from kHeaderBottom, kBezelHeight or kTopRowHeight");
  }
  // The negated comparison also catches equal radii and NaN. Half the bar width counts as reach:
  // an outer radius of 40 with bars 6 wide needs 43.
  if (!(kVowelBarInner < kVowelBarOuter) || kVowelBarOuter + kVowelBarWidth * 0.5f > kVowelRadius) {
    messages.push_back("Vowel's bars run from " + px(kVowelBarInner) + " to " +
                       px(kVowelBarOuter) + ": keep them inside its screen, kVowelRadius");
  }
  if (2 * kArcLabelRadius > kFormantCard.width) {
    messages.push_back("Formant is only " + px(kFormantCard.width) +
                       " wide, narrower than its ring and arcs");
  }
  // Two paddings, a gap and 100 px for the two tiles at least.
  if (kModCard.width < 2 * kCardPadding + kCardGap + 100) {
    messages.push_back("Modulation is only " + px(kModCard.width) +
                       " wide: make kRepeatCardWidth smaller");
  }
  // Half a pixel of tolerance: the base theme's sliders fill the strip exactly.
  const float sliders = 6 * kRepeatSliderWidth + 5 * kRepeatSliderGap;
  if (sliders > kRepeatStrip.width + 0.5f) {
    messages.push_back("Repeat's sliders run " + px(sliders - kRepeatStrip.width) +
                       " past its strip");
  }
  // Measured from the card's top: down to the ring's centre, on by the label radius, plus 8 px for
  // the name.
  if (kArcLabelRadius + kRingCenterY + 8 > kFormantCard.height) {
    messages.push_back("Gain's name, " + px(kArcLabelRadius) +
                       " below the ring's middle, runs past Formant's card: make kRingCenterY "
                       "smaller");
  }
}

}  // namespace editor
