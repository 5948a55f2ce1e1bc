/*
 * Turns theme text into the process-wide colours, sizes and layout numbers that the editors draw
 * with. The key tables tie each name in the text to the address of a global. readTheme walks the
 * text line by line, looks up the name, strips quotes and comments from the value and passes it to
 * the parser for that kind of key, which writes the global only on success. Once the whole text is
 * read it derives the layout, the scaled text sizes and the section colours, then shares the
 * models' values. A static initialiser at the end runs this once with the base theme, so the
 * globals and tables must be defined above it.
 */
#include "editor/theme/Theme.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "editor/theme/BuiltinThemes.h"
#include "editor/display/SceneTheme.h"
#include "editor/theme/ThemeLayout.h"
#include "engine/NumberText.h"

namespace editor {

// The globals and their tables live here together with the static initialiser below, so the
// initialiser never runs before the tables it reads (and the linker keeps it with the globals).

// Opaque white until the first read.
constexpr dorv::ui::Color kThemeWhiteAtLoad{1, 1, 1, 1};
// Despite the k prefix these are variables: readTheme overwrites them through the pointers in
// kThemeColourKeys. Code that stores a copy of one keeps the old colour after the next read.
dorv::ui::Color kBackground{kThemeWhiteAtLoad}, kCard{kThemeWhiteAtLoad};
dorv::ui::Color kCardShadow{kThemeWhiteAtLoad}, kCardLight{kThemeWhiteAtLoad};
dorv::ui::Color kGrainLight{kThemeWhiteAtLoad}, kGrainDark{kThemeWhiteAtLoad};
dorv::ui::Color kWellBack{kThemeWhiteAtLoad}, kScreenBack{kThemeWhiteAtLoad};
dorv::ui::Color kScreenEdge{kThemeWhiteAtLoad}, kScreenLight{kThemeWhiteAtLoad};
dorv::ui::Color kScreenGlow{kThemeWhiteAtLoad}, kRepeatGlow{kThemeWhiteAtLoad};
dorv::ui::Color kLfoGlow{kThemeWhiteAtLoad}, kEnvGlow{kThemeWhiteAtLoad};
dorv::ui::Color kOutputGlow{kThemeWhiteAtLoad}, kFormantGlow{kThemeWhiteAtLoad};
dorv::ui::Color kEnvTrack{kThemeWhiteAtLoad}, kMeterLine{kThemeWhiteAtLoad};
dorv::ui::Color kTrack{kThemeWhiteAtLoad}, kDisc{kThemeWhiteAtLoad}, kDiscHot{kThemeWhiteAtLoad};
dorv::ui::Color kPill{kThemeWhiteAtLoad}, kPillEdge{kThemeWhiteAtLoad};
dorv::ui::Color kPillEdgeHot{kThemeWhiteAtLoad}, kRingTop{kThemeWhiteAtLoad};
dorv::ui::Color kRingBottom{kThemeWhiteAtLoad}, kRingDivider{kThemeWhiteAtLoad};
dorv::ui::Color kRingEdge{kThemeWhiteAtLoad}, kVowelBarBright{kThemeWhiteAtLoad};
dorv::ui::Color kVowelBarLit{kThemeWhiteAtLoad}, kVowelBarNear{kThemeWhiteAtLoad};
dorv::ui::Color kVowelBarOff{kThemeWhiteAtLoad}, kTitle{kThemeWhiteAtLoad};
dorv::ui::Color kText{kThemeWhiteAtLoad}, kNameColor{kThemeWhiteAtLoad};
dorv::ui::Color kDimText{kThemeWhiteAtLoad}, kValueText{kThemeWhiteAtLoad};
dorv::ui::Color kFaintText{kThemeWhiteAtLoad}, kHintText{kThemeWhiteAtLoad};
dorv::ui::Color kHintFaintText{kThemeWhiteAtLoad}, kTeal{kThemeWhiteAtLoad};
dorv::ui::Color kTealLight{kThemeWhiteAtLoad}, kViolet{kThemeWhiteAtLoad};
dorv::ui::Color kVioletLight{kThemeWhiteAtLoad}, kOrange{kThemeWhiteAtLoad};
dorv::ui::Color kOrangeLight{kThemeWhiteAtLoad}, kGreen{kThemeWhiteAtLoad};
dorv::ui::Color kGreenLight{kThemeWhiteAtLoad}, kGold{kThemeWhiteAtLoad};
dorv::ui::Color kGoldLight{kThemeWhiteAtLoad}, kPink{kThemeWhiteAtLoad};
dorv::ui::Color kPinkLight{kThemeWhiteAtLoad}, kCurve{kThemeWhiteAtLoad};
dorv::ui::Color kCurveFill{kThemeWhiteAtLoad}, kWave{kThemeWhiteAtLoad};
dorv::ui::Color kWaveRepeat{kThemeWhiteAtLoad}, kWaveClip{kThemeWhiteAtLoad};
dorv::ui::Color kNameViolet{kThemeWhiteAtLoad}, kNamePink{kThemeWhiteAtLoad};
dorv::ui::Color kSwatchFrom{kThemeWhiteAtLoad}, kSwatchTo{kThemeWhiteAtLoad};
dorv::ui::Color kScreenShade{kThemeWhiteAtLoad}, kDropShadow{kThemeWhiteAtLoad};
dorv::ui::Color kButtonHot{kThemeWhiteAtLoad}, kMenuBack{kThemeWhiteAtLoad};
dorv::ui::Color kMenuRowHot{kThemeWhiteAtLoad}, kBypassOff{kThemeWhiteAtLoad};
dorv::ui::Color kBypassOffHot{kThemeWhiteAtLoad}, kOversamplingOn{kThemeWhiteAtLoad};
dorv::ui::Color kOversamplingLight{kThemeWhiteAtLoad}, kRepeatGrid{kThemeWhiteAtLoad};
dorv::ui::Color kRepeatPlayed{kThemeWhiteAtLoad}, kRepeatPlayhead{kThemeWhiteAtLoad};
dorv::ui::Color kMouthOpening{kThemeWhiteAtLoad}, kKnobCap{kThemeWhiteAtLoad};
dorv::ui::Color kMouthLips{kThemeWhiteAtLoad}, kMouthInside{kThemeWhiteAtLoad};
dorv::ui::Color kMouthTongue{kThemeWhiteAtLoad}, kRimLight{kThemeWhiteAtLoad};
dorv::ui::Color kSkyLight{kThemeWhiteAtLoad}, kGroundLight{kThemeWhiteAtLoad};
// Theme text names the peaks from 1 and the arrays count from 0, so kPeak1Color writes
// kPeakColor[0] and kPeak3Light writes kPeakLight[2].
dorv::ui::Color kPeakColor[3]{kThemeWhiteAtLoad, kThemeWhiteAtLoad, kThemeWhiteAtLoad};
dorv::ui::Color kPeakLight[3]{kThemeWhiteAtLoad, kThemeWhiteAtLoad, kThemeWhiteAtLoad};

// Only the key is set here. Both sizes start at 0 and become usable once a read has filled
// designSize and the end of readTheme has worked out size.
ThemeTextSize kTitleText{"kTitleText"};
ThemeTextSize kHeaderText{"kHeaderText"};
ThemeTextSize kSmallText{"kSmallText"};
ThemeTextSize kNameText{"kNameText"};
ThemeTextSize kValueSize{"kValueSize"};
ThemeTextSize kSmallValueSize{"kSmallValueSize"};
ThemeTextSize kScaleText{"kScaleText"};

// With no initialiser these start at zero, as static storage does, and hold zero until a theme
// line sets them.
float kMargin, kCardGap, kHeaderBottom, kBezelHeight, kBezelPadding, kWellLip, kWellRadius;
float kScreenRadius, kSmallWellLip, kSmallWellRadius, kSmallScreenRadius, kTopRowHeight;
float kFilterCardWidth, kOutputCardWidth, kRepeatCardWidth, kCardRadius, kCardShadowDrop;
float kCardShadowScale, kCardHeader, kCardPadding, kLowerScreensTop, kTitleX, kHeaderMiddle;
float kNameHeight, kFilterModesTop, kLargeKnobDisc, kLargeKnobTrack, kSmallKnobDisc;
float kSmallKnobTrack, kTrackWidth, kThumbRadius, kRingThumbRadius, kBarThumbRadius, kRingCenterY;
float kVowelRadius, kRingInner, kRingOuter, kArcRadius, kVowelBarInner, kVowelBarOuter;
float kVowelBarWidth, kRepeatStripHeight, kRatePillTop, kPillHeight, kRatePillGap;
float kRepeatOptionWidth, kRepeatOptionsGap, kRepeatSliderWidth, kRepeatSliderGap, kRepeatSliderY;
float kRepeatSliderNameY, kMeterY, kMeterHeight, kLevelInset, kLevelMeterWidth, kTilePillFill;
float kPresetMenuFill, kPresetMenuEdge, kMouthGlow, kMouthGlowPink, kSlotDarken;

// A new colour needs a global, its extern in Theme.h, a row here and the count 87 raised in the
// array type, in kThemeKeyCount and in themeKeyName. Too few rows for the count would compile but
// leave null keys at the end, which findThemeKey would then compare as strings.
const std::array<ThemeColourKey, 87> kThemeColourKeys{{
    {"kBackground", &kBackground},
    {"kCard", &kCard},
    {"kCardShadow", &kCardShadow},
    {"kCardLight", &kCardLight},
    {"kGrainLight", &kGrainLight},
    {"kGrainDark", &kGrainDark},
    {"kWellBack", &kWellBack},
    {"kScreenBack", &kScreenBack},
    {"kScreenEdge", &kScreenEdge},
    {"kScreenLight", &kScreenLight},
    {"kScreenGlow", &kScreenGlow},
    {"kRepeatGlow", &kRepeatGlow},
    {"kLfoGlow", &kLfoGlow},
    {"kEnvGlow", &kEnvGlow},
    {"kOutputGlow", &kOutputGlow},
    {"kFormantGlow", &kFormantGlow},
    {"kEnvTrack", &kEnvTrack},
    {"kMeterLine", &kMeterLine},
    {"kTrack", &kTrack},
    {"kDisc", &kDisc},
    {"kDiscHot", &kDiscHot},
    {"kPill", &kPill},
    {"kPillEdge", &kPillEdge},
    {"kPillEdgeHot", &kPillEdgeHot},
    {"kRingTop", &kRingTop},
    {"kRingBottom", &kRingBottom},
    {"kRingDivider", &kRingDivider},
    {"kRingEdge", &kRingEdge},
    {"kVowelBarBright", &kVowelBarBright},
    {"kVowelBarLit", &kVowelBarLit},
    {"kVowelBarNear", &kVowelBarNear},
    {"kVowelBarOff", &kVowelBarOff},
    {"kTitle", &kTitle},
    {"kText", &kText},
    {"kNameColor", &kNameColor},
    {"kDimText", &kDimText},
    {"kValueText", &kValueText},
    {"kFaintText", &kFaintText},
    {"kHintText", &kHintText},
    {"kHintFaintText", &kHintFaintText},
    {"kTeal", &kTeal},
    {"kTealLight", &kTealLight},
    {"kViolet", &kViolet},
    {"kVioletLight", &kVioletLight},
    {"kOrange", &kOrange},
    {"kOrangeLight", &kOrangeLight},
    {"kGreen", &kGreen},
    {"kGreenLight", &kGreenLight},
    {"kGold", &kGold},
    {"kGoldLight", &kGoldLight},
    {"kPink", &kPink},
    {"kPinkLight", &kPinkLight},
    {"kPeak1Color", &kPeakColor[0]},
    {"kPeak1Light", &kPeakLight[0]},
    {"kPeak2Color", &kPeakColor[1]},
    {"kPeak2Light", &kPeakLight[1]},
    {"kPeak3Color", &kPeakColor[2]},
    {"kPeak3Light", &kPeakLight[2]},
    {"kCurve", &kCurve},
    {"kCurveFill", &kCurveFill},
    {"kWave", &kWave},
    {"kWaveRepeat", &kWaveRepeat},
    {"kWaveClip", &kWaveClip},
    {"kNameViolet", &kNameViolet},
    {"kNamePink", &kNamePink},
    {"kSwatchFrom", &kSwatchFrom},
    {"kSwatchTo", &kSwatchTo},
    {"kScreenShade", &kScreenShade},
    {"kDropShadow", &kDropShadow},
    {"kButtonHot", &kButtonHot},
    {"kMenuBack", &kMenuBack},
    {"kMenuRowHot", &kMenuRowHot},
    {"kBypassOff", &kBypassOff},
    {"kBypassOffHot", &kBypassOffHot},
    {"kOversamplingOn", &kOversamplingOn},
    {"kOversamplingLight", &kOversamplingLight},
    {"kRepeatGrid", &kRepeatGrid},
    {"kRepeatPlayed", &kRepeatPlayed},
    {"kRepeatPlayhead", &kRepeatPlayhead},
    {"kMouthOpening", &kMouthOpening},
    {"kKnobCap", &kKnobCap},
    {"kMouthLips", &kMouthLips},
    {"kMouthInside", &kMouthInside},
    {"kMouthTongue", &kMouthTongue},
    {"kRimLight", &kRimLight},
    {"kSkyLight", &kSkyLight},
    {"kGroundLight", &kGroundLight},
}};

// Plain pointers are enough because a ThemeTextSize carries its own key. The count 7 is repeated
// in kThemeKeyCount and themeKeyName.
const std::array<ThemeTextSize*, 7> kThemeTextSizes{
    &kTitleText, &kHeaderText, &kSmallText, &kNameText, &kValueSize, &kSmallValueSize, &kScaleText};

// The row order also fixes each key's flag index: kMargin gets 87 + 7 + 0 = 94. The count 61 is
// repeated in kThemeKeyCount and themeKeyName.
const std::array<ThemeNumberKey, 61> kThemeNumberKeys{{
    {"kMargin", &kMargin},
    {"kCardGap", &kCardGap},
    {"kHeaderBottom", &kHeaderBottom},
    {"kBezelHeight", &kBezelHeight},
    {"kBezelPadding", &kBezelPadding},
    {"kWellLip", &kWellLip},
    {"kWellRadius", &kWellRadius},
    {"kScreenRadius", &kScreenRadius},
    {"kSmallWellLip", &kSmallWellLip},
    {"kSmallWellRadius", &kSmallWellRadius},
    {"kSmallScreenRadius", &kSmallScreenRadius},
    {"kTopRowHeight", &kTopRowHeight},
    {"kFilterCardWidth", &kFilterCardWidth},
    {"kOutputCardWidth", &kOutputCardWidth},
    {"kRepeatCardWidth", &kRepeatCardWidth},
    {"kCardRadius", &kCardRadius},
    {"kCardShadowDrop", &kCardShadowDrop},
    {"kCardShadowScale", &kCardShadowScale},
    {"kCardHeader", &kCardHeader},
    {"kCardPadding", &kCardPadding},
    {"kLowerScreensTop", &kLowerScreensTop},
    {"kTitleX", &kTitleX},
    {"kHeaderMiddle", &kHeaderMiddle},
    {"kNameHeight", &kNameHeight},
    {"kFilterModesTop", &kFilterModesTop},
    {"kLargeKnobDisc", &kLargeKnobDisc},
    {"kLargeKnobTrack", &kLargeKnobTrack},
    {"kSmallKnobDisc", &kSmallKnobDisc},
    {"kSmallKnobTrack", &kSmallKnobTrack},
    {"kTrackWidth", &kTrackWidth},
    {"kThumbRadius", &kThumbRadius},
    {"kRingThumbRadius", &kRingThumbRadius},
    {"kBarThumbRadius", &kBarThumbRadius},
    {"kRingCenterY", &kRingCenterY},
    {"kVowelRadius", &kVowelRadius},
    {"kRingInner", &kRingInner},
    {"kRingOuter", &kRingOuter},
    {"kArcRadius", &kArcRadius},
    {"kVowelBarInner", &kVowelBarInner},
    {"kVowelBarOuter", &kVowelBarOuter},
    {"kVowelBarWidth", &kVowelBarWidth},
    {"kRepeatStripHeight", &kRepeatStripHeight},
    {"kRatePillTop", &kRatePillTop},
    {"kPillHeight", &kPillHeight},
    {"kRatePillGap", &kRatePillGap},
    {"kRepeatOptionWidth", &kRepeatOptionWidth},
    {"kRepeatOptionsGap", &kRepeatOptionsGap},
    {"kRepeatSliderWidth", &kRepeatSliderWidth},
    {"kRepeatSliderGap", &kRepeatSliderGap},
    {"kRepeatSliderY", &kRepeatSliderY},
    {"kRepeatSliderNameY", &kRepeatSliderNameY},
    {"kMeterY", &kMeterY},
    {"kMeterHeight", &kMeterHeight},
    {"kLevelInset", &kLevelInset},
    {"kLevelMeterWidth", &kLevelMeterWidth},
    {"kTilePillFill", &kTilePillFill},
    {"kPresetMenuFill", &kPresetMenuFill},
    {"kPresetMenuEdge", &kPresetMenuEdge},
    {"kMouthGlow", &kMouthGlow},
    {"kMouthGlowPink", &kMouthGlowPink},
    {"kSlotDarken", &kSlotDarken},
}};

ThemeList kSpectrumInput{}, kSpectrumOutput{};
const std::array<ThemeListKey, 2> kThemeListKeys{{
    {"kSpectrumInput", &kSpectrumInput},
    {"kSpectrumOutput", &kSpectrumOutput},
}};

// These three have no table. findThemeKey matches their names by hand, and kSingles in
// themeKeyName must list them in the same order.
float kTextScale, kTitleSpacing, kStarOpacity;
// Copies, not references: a change to kTeal or its siblings shows up here only when readTheme
// copies them again.
dorv::ui::Color sectionColour[4]{};
dorv::ui::Color sectionLight[4]{};

// Start works as a cursor that ends one past the text. For "a\nb" it goes 0, 2, 4, and 4 > 3 stops
// the loop.
bool nextThemeLine(std::string_view text, std::size_t& start, std::string_view& line) {
  // Start equal to the size still counts as a line, so an empty text or one ending in a newline
  // yields a last empty line. readTheme skips it as blank.
  if (start > text.size()) return false;
  std::size_t end = text.find('\n', start);
  if (end == std::string_view::npos) end = text.size();
  line = text.substr(start, end - start);
  // When no newline was found, end is the text's size, so this moves start beyond it and the next
  // call returns false.
  start = end + 1;
  return true;
}

std::string_view trimThemeText(std::string_view text) {
  // Counting the carriage return as blank lets files with CRLF line ends read the same as files
  // with LF.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  std::size_t begin = 0, end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// An empty result still returns true, so the caller has to test for it. On false, out keeps
// whatever it held before.
bool unquoteThemeValue(std::string_view value, std::string& out) {
  if (value.empty()) {
    out.clear();
    return true;
  }
  const char first = value[0];
  if (first == '"' || first == '\'') {
    // The value ends at the next quote of the same sort; there are no escapes. "#33aaff" # note
    // gives #33aaff, while "a" b fails because b is not a comment.
    const std::size_t close = value.find(first, 1);
    if (close == std::string_view::npos) return false;
    const std::string_view rest = trimThemeText(value.substr(close + 1));
    if (!rest.empty() && rest[0] != '#') return false;
    out.assign(value.substr(1, close - 1));
    return true;
  }
  // An unquoted # at the start makes the whole value a comment, so a bare hex colour comes out
  // empty. readTheme spots that case and asks for quotes.
  if (first == '#') {
    out.clear();
    return true;
  }
  std::size_t comment = std::string_view::npos;
  if (value.size() > 1) {
    // A comment needs a blank or tab before its #, so a#b stays whole. npos is the largest size_t,
    // so min picks whichever mark was found, or npos when neither was, and substr then takes
    // everything.
    comment = std::min(value.find(" #"), value.find("\t#"));
  }
  out.assign(trimThemeText(value.substr(0, comment)));
  return true;
}

namespace {

// A zero-terminated copy for parseNumber: on the stack for the short texts themes hold.
class ThemeNumberText {
 public:
  // A string_view has no terminator, so the text is copied and one is added. Up to 63 characters
  // fit in the 64-byte buffer with their zero; longer texts go to the string.
  explicit ThemeNumberText(std::string_view text) {
    if (text.size() < sizeof(local_)) {
      text.copy(local_, text.size());
      local_[text.size()] = 0;
      data_ = local_;
    } else {
      long_.assign(text);
      data_ = long_.c_str();
    }
  }
  const char* data() const { return data_; }

 private:
  char local_[64];
  std::string long_;
  // Points into this object's own local_ or long_, so it is valid only while the object lives, and
  // a copied object would still point into the original.
  const char* data_ = nullptr;
};

bool themeColourIsFinite(const dorv::ui::Color& c) {
  return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

int themeHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Expects the digits without their #. Eight digits fill the 32 bits exactly, so the shift loses
// nothing.
bool parseThemeHex(std::string_view digits, dorv::ui::Color& out) {
  if (digits.size() != 6 && digits.size() != 8) return false;
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int d = themeHexDigit(c);
    if (d < 0) return false;
    value = value << 4 | static_cast<std::uint32_t>(d);
  }
  if (digits.size() == 6) {
    out = dorv::ui::Color::fromHex(value, 1.0f);
  } else {
    // The last two digits are the alpha: 11223380 gives the colour 0x112233 and alpha 0x80 / 255,
    // about 0.5.
    out = dorv::ui::Color::fromHex(value >> 8, static_cast<float>(value & 0xFFu) / 255.0f);
  }
  return true;
}

}  // namespace

// Expects a trimmed, unquoted value. The hsl and hsla names are interchangeable: either takes
// three numbers or four, and the fourth is the alpha.
bool parseHexColour(std::string_view value, dorv::ui::Color& out) {
  if (value.empty()) return false;
  if (value[0] == '#') return parseThemeHex(value.substr(1), out);
  const std::size_t open = value.find('(');
  // The closing bracket must be the last character, so nothing may follow it. It also lies after
  // the opening one, which keeps the length size - open - 2 from going below zero: "hsl()" gives 5
  // - 3 - 2 = 0.
  if (open == std::string_view::npos || value.back() != ')') return false;
  const std::string_view name = trimThemeText(value.substr(0, open));
  if (name != "hsla" && name != "hsl") return false;
  // Between the parentheses commas count as blanks.
  std::string inside(value.substr(open + 1, value.size() - open - 2));
  for (char& c : inside) {
    if (c == ',') c = ' ';
  }
  // The alpha starts at 1, so a colour written with three numbers is opaque.
  float numbers[4] = {0, 0, 0, 1};
  int count = 0;
  const char* at = inside.c_str();
  const char* const end = inside.c_str() + inside.size();
  for (;;) {
    while (*at == ' ' || *at == '\t') ++at;
    if (at == end) break;
    // Reached only when text remains after four numbers, so a fifth is refused before it could be
    // written past the array.
    if (count == 4) return false;
    const char* used = at;
    const double number = formant::parseNumber(at, used, false);
    // An unmoved position means no number was read there. Without this test the loop would never
    // advance.
    if (used == at) return false;
    numbers[count++] = static_cast<float>(number);
    at = used;
  }
  if (count < 3) return false;
  // Tested after narrowing to float: 1e300 is finite as a double but does not fit a float.
  for (const float n : numbers) {
    if (!std::isfinite(n)) return false;
  }
  const dorv::ui::Color colour =
      dorv::ui::Color::fromHsl(numbers[0], numbers[1], numbers[2], numbers[3]);
  // Finite inputs alone do not prove finite channels, so the converted colour is checked before
  // out is touched.
  if (!themeColourIsFinite(colour)) return false;
  out = colour;
  return true;
}

bool parseThemeNumber(std::string_view text, float& out) {
  if (text.empty()) return false;
  const ThemeNumberText copy(text);
  const char* end = copy.data();
  const double number = formant::parseNumber(copy.data(), end, false);
  // The number must use up the whole text: "12px" stops after 2 of 4 characters and fails.
  // Trailing blanks fail too, so callers trim first.
  if (end == copy.data() || end != copy.data() + text.size()) return false;
  const float narrowed = static_cast<float>(number);
  if (!std::isfinite(narrowed)) return false;
  out = narrowed;
  return true;
}

// Stricter than parseHexColour: the three numbers need commas between them and no alpha is
// accepted. Items collect in a local list, so a fault in the ninth leaves out untouched.
bool parseThemeList(std::string_view text, ThemeList& out) {
  ThemeList list{};
  std::size_t at = 0;
  for (std::size_t item = 0; item < list.size(); ++item) {
    const std::size_t open = text.find('(', at);
    if (open == std::string_view::npos) return false;
    // Everything since the previous item counts as the name, so stray text between items, such as
    // a second comma, makes the name wrong and fails the list.
    const std::string_view name = trimThemeText(text.substr(at, open - at));
    if (name != "hsla" && name != "hsl") return false;
    const std::size_t close = text.find(')', open);
    if (close == std::string_view::npos) return false;
    std::string_view inside = text.substr(open + 1, close - open - 1);
    float numbers[3];
    for (int n = 0; n < 3; ++n) {
      const std::size_t comma = inside.find(',');
      // The first two passes need a comma and the third must not find one, so hsla(1, 2) fails at
      // the second number and hsla(1, 2, 3, 4) at the third.
      if ((n < 2) != (comma != std::string_view::npos)) return false;
      if (!parseThemeNumber(trimThemeText(inside.substr(0, comma)), numbers[n])) return false;
      inside = n < 2 ? inside.substr(comma + 1) : std::string_view{};
    }
    list[item] = {numbers[0], numbers[1], numbers[2]};
    at = close + 1;
    // A comma is skipped only between items. One after the ninth stays in the text and fails the
    // check for leftovers below.
    if (item + 1 < list.size()) {
      while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
      if (at < text.size() && text[at] == ',') ++at;
    }
  }
  if (!trimThemeText(text.substr(at)).empty()) return false;
  out = list;
  return true;
}

namespace {

// Where a key of the theme text lives, by kind.
struct ThemeKeyRef {
  // None is the default, so an empty ThemeKeyRef means the name was not found.
  enum Kind { None, Colour, TextSize, Number, List, TextScale, TitleSpacing, StarOpacity };
  Kind kind = None;
  std::size_t index = 0;  // into the kind's table; the flag index below
};

// Keys in message order: colours, text sizes, layout numbers, lists, then the three single keys.
constexpr std::size_t kThemeKeyCount = 87 + 7 + 61 + 2 + 3;

// flag runs on across the tables and so gives the key's place among all 160. For an unknown name
// it stops at 159, which is also kStarOpacity's place, so callers must check the kind before using
// it.
ThemeKeyRef findThemeKey(std::string_view name, std::size_t& flag) {
  flag = 0;
  for (std::size_t i = 0; i < kThemeColourKeys.size(); ++i, ++flag) {
    if (name == kThemeColourKeys[i].key) return {ThemeKeyRef::Colour, i};
  }
  for (std::size_t i = 0; i < kThemeTextSizes.size(); ++i, ++flag) {
    if (name == kThemeTextSizes[i]->key) return {ThemeKeyRef::TextSize, i};
  }
  for (std::size_t i = 0; i < kThemeNumberKeys.size(); ++i, ++flag) {
    if (name == kThemeNumberKeys[i].key) return {ThemeKeyRef::Number, i};
  }
  for (std::size_t i = 0; i < kThemeListKeys.size(); ++i, ++flag) {
    if (name == kThemeListKeys[i].key) return {ThemeKeyRef::List, i};
  }
  if (name == "kTextScale") return {ThemeKeyRef::TextScale, 0};
  ++flag;
  if (name == "kTitleSpacing") return {ThemeKeyRef::TitleSpacing, 0};
  ++flag;
  if (name == "kStarOpacity") return {ThemeKeyRef::StarOpacity, 0};
  return {};
}

// The reverse of findThemeKey: it takes off each table's length in turn. Flag 95 becomes 8, then
// 1, which is kCardGap. The flag must be below kThemeKeyCount, since the last lookup has no bounds
// check.
const char* themeKeyName(std::size_t flag) {
  if (flag < 87) return kThemeColourKeys[flag].key;
  flag -= 87;
  if (flag < 7) return kThemeTextSizes[flag]->key;
  flag -= 7;
  if (flag < 61) return kThemeNumberKeys[flag].key;
  flag -= 61;
  if (flag < 2) return kThemeListKeys[flag].key;
  flag -= 2;
  static constexpr const char* kSingles[3] = {"kTextScale", "kTitleSpacing", "kStarOpacity"};
  return kSingles[flag];
}

// Reads value (already unquoted) into the key; the failure text after the key's name, or null.
const char* readThemeValue(const ThemeKeyRef& key, const std::string& value) {
  float number = 0;
  switch (key.kind) {
    case ThemeKeyRef::List:
      // The parser may write directly into the live global because it leaves its target alone on
      // failure.
      return parseThemeList(value, *kThemeListKeys[key.index].list)
                 ? nullptr
                 : " isn't 9 colours, hsla(h, s, l), between commas: ";
    case ThemeKeyRef::Colour:
      return parseHexColour(value, *kThemeColourKeys[key.index].colour) ? nullptr
                                                                        : " isn't a colour: ";
    case ThemeKeyRef::Number:
      // Zero is allowed for layout numbers, unlike text sizes; negative ones are refused and leave
      // the global as it was.
      if (!parseThemeNumber(value, number) || !(number >= 0.0f)) {
        return " isn't a number of pixels: ";
      }
      *kThemeNumberKeys[key.index].value = number;
      return nullptr;
    case ThemeKeyRef::TitleSpacing:
      // Both ends are allowed. Negative spacing is valid here, which is why this key does not
      // share the check for layout numbers.
      if (!parseThemeNumber(value, number) || !(number >= -0.2f && number <= 1.0f)) {
        return " isn't a share of the size, -0.2 to 1: ";
      }
      kTitleSpacing = number;
      return nullptr;
    case ThemeKeyRef::StarOpacity:
      if (!parseThemeNumber(value, number) || !(number >= 0.0f && number <= 1.0f)) {
        return " isn't an opacity, 0 to 1: ";
      }
      kStarOpacity = number;
      return nullptr;
    case ThemeKeyRef::TextSize:
    case ThemeKeyRef::TextScale:
      // Strictly above zero, for the sizes and for the factor that multiplies them.
      if (!parseThemeNumber(value, number) || !(number > 0.0f)) return " isn't a size: ";
      if (key.kind == ThemeKeyRef::TextScale) {
        kTextScale = number;
      } else {
        // Only the design size is stored. The scaled size is worked out after the last line, so
        // kTextScale may come before or after the sizes in the text.
        kThemeTextSizes[key.index]->designSize = number;
      }
      return nullptr;
    case ThemeKeyRef::None:
      break;
  }
  return nullptr;
}

}  // namespace

// Lines take effect one by one, so good lines count even when others fail, and if a key appears
// twice the last readable value wins. The derived values are renewed in each call, even when no
// line was usable.
std::vector<std::string> readTheme(std::string_view text) {
  std::vector<std::string> messages;
  bool hadLine[kThemeKeyCount] = {};
  std::string value;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  std::string_view line;
  while (nextThemeLine(text, start, line)) {
    // Blank and comment lines are counted too, so the numbers in the messages match the lines of
    // the file.
    ++lineNumber;
    const std::string_view trimmed = trimThemeText(line);
    if (trimmed.empty() || trimmed[0] == '#' || trimmed == "---") continue;
    const std::string prefix = "line " + std::to_string(lineNumber) + ": ";
    // The first colon splits the line, so a value may hold further colons.
    const std::size_t colon = trimmed.find(':');
    if (colon == std::string_view::npos) {
      messages.push_back(prefix + "not \"name: value\": " + std::string(trimmed));
      continue;
    }
    // Looks at the raw line because trimming has already removed the indentation. The trimmed text
    // is not empty here, so line[0] exists.
    if (line[0] == ' ' || line[0] == '\t') {
      messages.push_back(prefix + "indented, but nothing nests: " + std::string(trimmed));
      continue;
    }
    const std::string_view name = trimThemeText(trimmed.substr(0, colon));
    const std::string_view valueText = trimThemeText(trimmed.substr(colon + 1));
    std::size_t flag = 0;
    const ThemeKeyRef key = findThemeKey(name, flag);
    if (key.kind == ThemeKeyRef::None) {
      messages.push_back(prefix + "nothing in the theme is called " + std::string(name));
      continue;
    }
    // Marked before the value is read, so a key with an unreadable value gets one message and not
    // a "has no line" as well.
    hadLine[flag] = true;
    // value is reused between lines and may still hold an earlier line's text after a failed
    // unquote, so the messages in this branch use valueText.
    if (!unquoteThemeValue(valueText, value) || value.empty()) {
      // For kCard: #112233 the value is all comment, and this message explains why. A lone # gets
      // the general message instead.
      if (valueText.size() > 1 && valueText[0] == '#') {
        messages.push_back(prefix + std::string(name) + ": a hex colour needs quotes, \"" +
                           std::string(valueText) + "\", or YAML reads a comment");
      } else {
        messages.push_back(prefix + "no value I can read for " + std::string(name));
      }
      continue;
    }
    if (const char* failure = readThemeValue(key, value)) {
      messages.push_back(prefix + std::string(name) + failure + value);
    }
  }
  for (std::size_t flag = 0; flag < kThemeKeyCount; ++flag) {
    if (!hadLine[flag]) {
      // printThemeMessages in EditorTheme.cpp drops these for overlay files by searching for "has
      // no line", so that wording must change in both places.
      messages.push_back(std::string(themeKeyName(flag)) + " has no line, so stays as it was");
    }
  }
  // Has to wait until all lines are in, so that the layout is derived from the complete theme and
  // not from a mix of old and new numbers.
  computeThemeLayout(messages);
  // Both factors are finite; their product is kept finite too.
  for (ThemeTextSize* size : kThemeTextSizes) {
    // Starts from designSize, not from the previous size, so repeated reads do not scale twice: 40
    // with a factor of 1.5 is 60 after each read.
    size->size = std::min(size->designSize * kTextScale, std::numeric_limits<float>::max());
  }
  // Both arrays must keep the section order Filter, Formant, Repeat, Output, since users of
  // sectionColour and sectionLight index by it.
  const dorv::ui::Color* sections[4] = {&kTeal, &kViolet, &kOrange, &kGreen};
  const dorv::ui::Color* lights[4] = {&kTealLight, &kVioletLight, &kOrangeLight, &kGreenLight};
  for (int i = 0; i < 4; ++i) {
    sectionColour[i] = *sections[i];
    sectionLight[i] = *lights[i];
  }
  // Comes last so that what is shared is taken from finished values, after the lines, layout,
  // sizes and section colours.
  shareModelTheme();
  return messages;
}

// The result carries no information; it lets the call serve as the initialiser of a constant.
bool checkBaseTheme() {
  readTheme(baseThemeText());
  return true;
}

namespace {
// Exists only to trigger the read at load. If it stood above a global that is initialised at run
// time, that initialiser would run later and overwrite the colour just read.
[[maybe_unused]] const bool kBaseThemeRead = checkBaseTheme();
}  // namespace

}  // namespace editor
