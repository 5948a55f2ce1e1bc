// The theme: the process-wide colours, text sizes, layout numbers and spectrum lists that every
// editor and the model layer draw with, the tables that name them, and readTheme, which reads a
// theme text ("name: value" lines) into them.
//
// Contracts:
// - Main thread only; plain globals, no locks. Another thread takes the copy of the models'
//   values that every read renews (sharedModelTheme, SceneTheme.h).
// - Complete at load: a static initialiser reads the base theme (Nebula), which sets every key.
// - Written only by readTheme; a value is written only once it has been read whole, so an
//   unreadable line leaves its key as it was.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "dorv/ui/canvas/Color.h"

namespace editor {

// A text size: the size painters use (design size x kTextScale, refreshed after every read) and
// the size the theme text gave.
struct ThemeTextSize {
  const char* key = "";
  float size = 0.0f;
  float designSize = 0.0f;
};

// One colour of a spectrum list as written: hue in degrees, saturation and lightness in percent.
struct ThemeHsl {
  float hue = 0.0f;
  float saturation = 0.0f;
  float lightness = 0.0f;
  bool operator==(const ThemeHsl&) const = default;
};
using ThemeList = std::array<ThemeHsl, 9>;

// Colours (linear light, straight alpha); opaque white before the first read.
extern dorv::ui::Color kBackground, kCard, kCardShadow, kCardLight, kGrainLight, kGrainDark;
extern dorv::ui::Color kWellBack, kScreenBack, kScreenEdge, kScreenLight, kScreenGlow, kRepeatGlow;
extern dorv::ui::Color kLfoGlow, kEnvGlow, kOutputGlow, kFormantGlow, kEnvTrack, kMeterLine, kTrack;
extern dorv::ui::Color kDisc, kDiscHot, kPill, kPillEdge, kPillEdgeHot, kRingTop, kRingBottom;
extern dorv::ui::Color kRingDivider, kRingEdge, kVowelBarBright, kVowelBarLit, kVowelBarNear;
extern dorv::ui::Color kVowelBarOff, kTitle, kText, kNameColor, kDimText, kValueText, kFaintText;
extern dorv::ui::Color kHintText, kHintFaintText, kTeal, kTealLight, kViolet, kVioletLight, kOrange;
extern dorv::ui::Color kOrangeLight, kGreen, kGreenLight, kGold, kGoldLight, kPink, kPinkLight;
extern dorv::ui::Color kCurve, kCurveFill, kWave, kWaveRepeat, kWaveClip, kNameViolet, kNamePink;
extern dorv::ui::Color kSwatchFrom, kSwatchTo, kScreenShade, kDropShadow, kButtonHot, kMenuBack;
extern dorv::ui::Color kMenuRowHot, kBypassOff, kBypassOffHot, kOversamplingOn, kOversamplingLight;
extern dorv::ui::Color kRepeatGrid, kRepeatPlayed, kRepeatPlayhead, kMouthOpening, kKnobCap;
extern dorv::ui::Color kMouthLips, kMouthInside, kMouthTongue, kRimLight, kSkyLight, kGroundLight;
// The three formant peaks' colours and light colours (kPeak1Color .. kPeak3Light), by peak.
extern dorv::ui::Color kPeakColor[3];
extern dorv::ui::Color kPeakLight[3];

// Text sizes.
extern ThemeTextSize kTitleText, kHeaderText, kSmallText, kNameText, kValueSize, kSmallValueSize;
extern ThemeTextSize kScaleText;

// Layout numbers: editor pixels, except the shares 0..1 kCardShadowScale, kTilePillFill,
// kPresetMenuFill, kPresetMenuEdge, kMouthGlow, kMouthGlowPink and kSlotDarken.
extern float kMargin, kCardGap, kHeaderBottom, kBezelHeight, kBezelPadding, kWellLip, kWellRadius;
extern float kScreenRadius, kSmallWellLip, kSmallWellRadius, kSmallScreenRadius, kTopRowHeight;
extern float kFilterCardWidth, kOutputCardWidth, kRepeatCardWidth, kCardRadius, kCardShadowDrop;
extern float kCardShadowScale, kCardHeader, kCardPadding, kLowerScreensTop, kTitleX, kHeaderMiddle;
extern float kNameHeight, kFilterModesTop, kLargeKnobDisc, kLargeKnobTrack, kSmallKnobDisc;
extern float kSmallKnobTrack, kTrackWidth, kThumbRadius, kRingThumbRadius, kBarThumbRadius;
extern float kRingCenterY, kVowelRadius, kRingInner, kRingOuter, kArcRadius, kVowelBarInner;
extern float kVowelBarOuter, kVowelBarWidth, kRepeatStripHeight, kRatePillTop, kPillHeight;
extern float kRatePillGap, kRepeatOptionWidth, kRepeatOptionsGap, kRepeatSliderWidth;
extern float kRepeatSliderGap, kRepeatSliderY, kRepeatSliderNameY, kMeterY, kMeterHeight;
extern float kLevelInset, kLevelMeterWidth, kTilePillFill, kPresetMenuFill, kPresetMenuEdge;
extern float kMouthGlow, kMouthGlowPink, kSlotDarken;

// The spectra behind the response curve, low notes to high.
extern ThemeList kSpectrumInput, kSpectrumOutput;

// Factor on every text size; letter spacing of the flat title as a share of its size; opacity of
// the stars on the panel.
extern float kTextScale, kTitleSpacing, kStarOpacity;

// The section colours and their light colours, in the order Filter (kTeal), Formant (kViolet),
// Repeat (kOrange), Output (kGreen); copied after every read.
extern dorv::ui::Color sectionColour[4];
extern dorv::ui::Color sectionLight[4];

// The key tables. Their order is the order of the "has no line" messages.
struct ThemeColourKey {
  const char* key;
  dorv::ui::Color* colour;
};
struct ThemeNumberKey {
  const char* key;
  float* value;
};
struct ThemeListKey {
  const char* key;
  ThemeList* list;
};
extern const std::array<ThemeColourKey, 87> kThemeColourKeys;
extern const std::array<ThemeTextSize*, 7> kThemeTextSizes;
extern const std::array<ThemeNumberKey, 61> kThemeNumberKeys;
extern const std::array<ThemeListKey, 2> kThemeListKeys;

// Reads a theme text over the current theme, then derives the layout (computeThemeLayout), the
// effective text sizes and the section colours. Never fails: returns one message per line it
// could not use ("line 3: ..."), one per key the text does not mention, then the layout check's.
std::vector<std::string> readTheme(std::string_view text);

// The next line of a theme text ("\n" ends a line; a last line without one counts): true with
// the line, and start moved past it; false once the text is used up. Start at 0.
bool nextThemeLine(std::string_view text, std::size_t& start, std::string_view& line);

// The view without leading and trailing blanks, tabs and carriage returns.
std::string_view trimThemeText(std::string_view text);

// A value text without its quotes or its trailing "# comment". False when it cannot be read: an
// unclosed quote, or something other than a comment after the closing one.
bool unquoteThemeValue(std::string_view value, std::string& out);

// A colour written "#rrggbb", "#rrggbbaa", hsla(h, s, l[, a]) or hsl(h s l); out is written only
// on success, and only with finite channels.
bool parseHexColour(std::string_view value, dorv::ui::Color& out);

// One whole number ("." decimal point, optional exponent), finite as a float; out is written
// only on success.
bool parseThemeNumber(std::string_view text, float& out);

// Exactly nine items hsla(h, s, l) or hsl(h, s, l), commas between them optional; out is written
// only on success.
bool parseThemeList(std::string_view text, ThemeList& out);

// Reads the base theme into the globals and drops the messages; run once by a static initialiser
// in this module, so the theme is complete before any editor opens. Returns true.
bool checkBaseTheme();

}  // namespace editor
