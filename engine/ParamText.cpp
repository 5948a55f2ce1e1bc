/*
 * Turns parameter values into display text and reads typed text back into values, switching on the
 * parameter id in both directions. Writing builds the text in a stack buffer, which is then cut to
 * the caller's size. Reading tries switch words first, then choice names, then a number with an
 * optional unit letter, and clamps the result to the parameter's row. The log scales and percent
 * factors applied in putValue are undone in parseParamText, so a change to one needs the matching
 * change in the other.
 */
#include "engine/ParamText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "engine/AsciiText.h"
#include "engine/ModTargets.h"
#include "engine/NumberText.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"
#include "engine/ValueTables.h"

namespace formant {

namespace {

// Log scales: Cutoff x is 20 * 1000^x Hz, Env Release x is 10 * 100^x ms.
constexpr double kCutoffSpan = 1000.0;
constexpr double kReleaseShortestMs = 10.0;
constexpr double kReleaseSpan = 100.0;

// A fixed buffer that value texts are built in before being cut to the caller's size.
// Numbers go through std::to_chars, which never looks at the locale and rounds exactly as
// printf's "%.Nf" does.
class TextOut {
 public:
  void put(std::string_view s) {
    // Text past the end of the buffer is dropped; length_ never exceeds the buffer size, so the
    // subtraction cannot wrap.
    const std::size_t n = std::min(s.size(), sizeof buffer_ - length_);
    std::copy_n(s.data(), n, buffer_ + length_);
    length_ += n;
  }
  // printf "%.<precision>f", or "%+.<precision>f" with plus.
  void fixed(double v, int precision, bool plus = false) {
    char digits[400];  // the widest double in fixed notation with 3 decimals is 314 characters
    const auto r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, precision);
    if (r.ec != std::errc{}) return;
    // The sign is read from the digits, not from v, so a small negative that rounds to zero keeps
    // its minus: -0.04 at one decimal gives "-0.0", while 0.0 with plus gives "+0.0".
    if (plus && digits[0] != '-') put("+");
    put(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
  }
  // printf "%ld", or "%+ld" with plus.
  void whole(long long n, bool plus = false) {
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, n);
    if (plus && n >= 0) put("+");
    put(std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
  }
  void copyTo(char* buffer, std::size_t size) const {
    if (buffer == nullptr || size == 0) return;
    // One byte is kept back for the terminator, so a size of 1 gives the empty text.
    const std::size_t n = std::min(length_, size - 1);
    std::copy_n(buffer_, n, buffer);
    buffer[n] = '\0';
  }

 private:
  char buffer_[448];
  std::size_t length_ = 0;
};

bool isOneOf(std::uint32_t id, std::initializer_list<std::uint32_t> ids) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A stepped value rounded to a whole number, halves away from zero. Values a long long
// cannot hold (and NaN) are clamped to the row first, so no conversion is ever undefined.
long long roundedWhole(std::uint32_t id, double v) {
  constexpr double kLimit = 9.0e15;  // well inside the exactly representable whole doubles
  // Written as a negated less-than because a comparison with NaN is false, which sends NaN to the
  // clamp too.
  if (!(std::fabs(v) < kLimit)) v = clampParam(paramRowIndex(id), v);
  return std::llround(v);
}

void putFrequency(TextOut& out, double hertz) {
  if (hertz < 1000.0) {
    out.fixed(hertz, 0);
    out.put(" Hz");
  } else {
    out.fixed(hertz / 1000.0, 2);
    out.put(" kHz");
  }
}

// Positions 0..1 through A, E, I, O, U: a single name on a vowel, else "A-E 50%".
void putVowel(TextOut& out, double v) {
  const double x = clampParam(paramRowIndex(kIdVowel), v);
  const double quarter = 4.0 * x;
  // The cap at 3 keeps the top position in the last segment: x = 1 gives quarter 4, segment 3 and
  // 100 percent, which the test below names as vowel 4. x = 0.125 gives quarter 0.5, segment 0 and
  // "A-E 50%".
  const int segment = std::min(static_cast<int>(std::floor(quarter)), 3);
  const long long percent = std::llround((quarter - segment) * 100.0);
  if (percent == 0 || percent == 100) {
    out.put(kVowelNames[static_cast<std::size_t>(segment + percent / 100)]);
    return;
  }
  out.put(kVowelNames[static_cast<std::size_t>(segment)]);
  out.put("-");
  out.put(kVowelNames[static_cast<std::size_t>(segment + 1)]);
  out.put(" ");
  out.whole(percent);
  out.put("%");
}

void putValue(TextOut& out, std::uint32_t id, double v, bool triplet) {
  if (paramRow(id) == nullptr) return;
  if (isSwitchParam(id)) {
    out.put(kSwitchNames[v >= 0.5 ? 1 : 0]);
    return;
  }
  switch (id) {
    case kIdCutoff: putFrequency(out, kLowestCutoffHz * std::pow(kCutoffSpan, v)); return;
    case kIdFormant1:
    case kIdFormant2:
    case kIdFormant3: putFrequency(out, v); return;
    case kIdFormantQ: out.fixed(v, 1); return;
    case kIdFormantGain: out.fixed(v, 1, true); out.put(" dB"); return;
    case kIdLimiterCeiling:
    case kIdOutputLevel: out.fixed(v, 1); out.put(" dB"); return;
    case kIdFormantShift: out.fixed(v, 1, true); out.put(" st"); return;
    case kIdRepeatSize: out.fixed(v, 3); out.put(" beat"); return;
    case kIdRepeatPitch: {
      const long long n = roundedWhole(id, v);
      // Zero gets no plus sign: 0 reads "0 st", 12 reads "+12 st".
      out.whole(n, n != 0);
      out.put(" st");
      return;
    }
    case kIdRepeatCount: out.whole(roundedWhole(id, v)); out.put("x"); return;
    case kIdRepeatRate:
      out.put(kRepeatRateNames[static_cast<std::size_t>(repeatRateIndex(v))]);
      if (triplet) out.put("T");
      return;
    case kIdLfoRate: out.put(kLfoRateNames[static_cast<std::size_t>(lfoRateIndex(v))]); return;
    case kIdFilterMode:
      // Clamped before the cast, since a negative or oversized value would index outside the
      // names.
      out.put(kFilterModeNames[static_cast<std::size_t>(clampParam(paramRowIndex(id), v))]);
      return;
    case kIdOversampling:
      out.put(kOversamplingNames[static_cast<std::size_t>(oversamplingIndex(v))]);
      return;
    case kIdRepeatPitchMode: out.put(kRepeatPitchModeNames[v >= 0.5 ? 1 : 0]); return;
    case kIdVowel: putVowel(out, v); return;
    case kIdEnvRelease: {
      const double ms = kReleaseShortestMs * std::pow(kReleaseSpan, v);
      // From 999.5 the millisecond form would round to "1000 ms", so seconds take over there: v =
      // 1 gives 1000 ms and reads "1.00 s".
      if (ms >= 999.5) {
        out.fixed(ms / 1000.0, 2);
        out.put(" s");
      } else {
        out.fixed(ms, 0);
        out.put(" ms");
      }
      return;
    }
    case kIdRepeatPattern:
    case kIdVowelSteps:
    case kIdVowelStepOctaves: out.fixed(v, 0); return;
    default: out.fixed(v * 100.0, 0); out.put("%"); return;
  }
}

// The outcome of matching typed text against a choice row's names.
enum class NameMatch { none, value, refused };

// Sets value only when it returns NameMatch::value. With none the caller goes on to read a number,
// while refused ends the reading altogether.
NameMatch matchChoiceName(std::uint32_t id, std::string_view text, bool triplet, double& value) {
  auto found = [&](int index) {
    if (index < 0) return NameMatch::none;
    value = index;
    return NameMatch::value;
  };
  switch (id) {
    case kIdRepeatRate: {
      const int index = longestPrefixMatch(text, kRepeatRateNames);
      if (index < 0) return NameMatch::none;
      const std::size_t length = std::string_view(kRepeatRateNames[static_cast<std::size_t>(index)]).size();
      // Looks at the one character right after the matched name. "1/8T" is refused while triplet
      // is off; with triplet on, the name alone sets the index and the letter is ignored.
      if (!triplet && text.size() > length && lowerAscii(text[length]) == 't') return NameMatch::refused;
      return found(index);
    }
    case kIdLfoRate: return found(longestPrefixMatch(text, kLfoRateNames));
    case kIdVowel: {
      const int vowel = longestPrefixMatch(text.substr(0, 1), kVowelNames);
      if (vowel < 0) return NameMatch::none;
      double hundredths = 0.0;
      // Three characters are needed before reading from the fourth: "A-E" has its terminator
      // there. "A-E 50%" gives 0.5, and (0 + 0.5) * 0.25 below makes 0.125.
      if (text.size() >= 3 && text[1] == '-') {
        // The letter after "-" is not checked: the display always names the next vowel.
        const char* end = nullptr;
        hundredths = parseNumber(text.data() + 3, end, true) / 100.0;
      }
      value = clampParam(paramRowIndex(id), (vowel + hundredths) * 0.25);
      return NameMatch::value;
    }
    case kIdFilterMode: return found(longestPrefixMatch(text, kFilterModeNames));
    case kIdRepeatPitchMode: return found(longestPrefixMatch(text, kRepeatPitchModeNames));
    case kIdOversampling: {
      constexpr std::string_view kFirstDigits = "124";  // typed factors 1, 2, 4
      const std::size_t digit = text.empty() ? std::string_view::npos : kFirstDigits.find(text[0]);
      // Digits are tried before names because a typed 4 is the factor, found at index 2, not the
      // choice index 4.
      if (digit != std::string_view::npos) return found(static_cast<int>(digit));
      return found(longestPrefixMatch(text, kOversamplingNames));
    }
    default: return NameMatch::none;
  }
}

}  // namespace

bool isSwitchParam(std::uint32_t id) {
  return isOneOf(id, {kIdRepeat, kIdLimiter, kIdBypass, kIdFilterBypass, kIdFormantBypass,
                      kIdRepeatReverse, kIdRepeatTriplet, kIdFilterBite, kIdSub, kIdVowelStepsBypass});
}

bool isPercentParam(std::uint32_t id) {
  if (isOneOf(id, {kIdResonance, kIdDrive, kIdFormantMix, kIdRepeatMix, kIdMix, kIdRepeatDecay,
                   kIdRepeatChance, kIdVowelGlide}))
    return true;
  return std::find(kLfoDepthIds.begin(), kLfoDepthIds.end(), id) != kLfoDepthIds.end() ||
         std::find(kEnvDepthIds.begin(), kEnvDepthIds.end(), id) != kEnvDepthIds.end();
}

void paramValueText(std::uint32_t id, double value, char* buffer, std::size_t size, bool triplet) {
  if (buffer == nullptr || size == 0) return;
  TextOut out;
  putValue(out, id, value, triplet);
  out.copyTo(buffer, size);
}

void frequencyText(double hertz, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return;
  TextOut out;
  putFrequency(out, hertz);
  out.copyTo(buffer, size);
}

bool parseParamText(std::uint32_t id, const char* text, double& value, bool triplet) {
  const int row = paramRowIndex(id);
  if (row < 0 || text == nullptr) return false;
  while (isBlank(*text)) ++text;
  const std::string_view typed(text);

  // Two letters settle it: "on" gives 1, "of" or "off" gives 0. Other text on a switch, such as
  // "1", goes on to the number reading below.
  if (isSwitchParam(id) && typed.size() >= 2 && lowerAscii(typed[0]) == 'o') {
    const char second = lowerAscii(typed[1]);
    if (second == 'n' || second == 'f') {
      value = clampParam(row, second == 'n' ? 1.0 : 0.0);
      return true;
    }
  }

  // The name is read into a local so that a refused text leaves the caller's value as it was.
  double named = 0.0;
  switch (matchChoiceName(id, typed, triplet, named)) {
    case NameMatch::value: value = clampParam(row, named); return true;
    case NameMatch::refused: return false;
    case NameMatch::none: break;
  }

  const char* end = nullptr;
  double n = parseNumber(text, end, true);
  if (end == text) return false;
  while (isBlank(*end)) ++end;
  const char unit = lowerAscii(*end);
  switch (id) {
    case kIdCutoff:
      if (unit == 'k') n *= 1000.0;
      // Inverts the display's log scale. The floor of 0.001 keeps the logarithm finite for zero or
      // negative input, and the final clamp then brings the result into the row. "1 k" becomes
      // 1000 Hz and log(50) / log(1000), about 0.566.
      n = std::log(std::max(n, 0.001) / kLowestCutoffHz) / std::log(kCutoffSpan);
      break;
    case kIdFormant1:
    case kIdFormant2:
    case kIdFormant3:
      if (unit == 'k') n *= 1000.0;
      break;
    case kIdEnvRelease:
      // "0.15 s" becomes 150 ms, while "150 ms" is left alone because its unit letter is m; both
      // give log(15) / log(100), about 0.588.
      if (unit == 's') n *= 1000.0;  // seconds to milliseconds
      n = std::log(std::max(n, 0.001) / kReleaseShortestMs) / std::log(kReleaseSpan);
      break;
    default:
      // A typed 50 becomes 0.5. Rows outside the percent list, such as Repeat Pitch, take the
      // number as typed.
      if (isPercentParam(id)) n /= 100.0;
      break;
  }
  value = clampParam(row, n);
  return true;
}

}  // namespace formant
