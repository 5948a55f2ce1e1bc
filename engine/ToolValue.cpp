#include "engine/ToolValue.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/AsciiText.h"
#include "engine/NumberText.h"
#include "engine/ParamIds.h"
#include "engine/ParamTable.h"
#include "engine/ParamText.h"
#include "engine/ValueTables.h"

namespace formant {

namespace {

bool equalsAnyNoCase(std::string_view text, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view w) { return equalsNoCase(text, w); });
}

// Index of a vowel letter A, E, I, O, U (any case); -1 for anything else.
int vowelIndex(char c) {
  constexpr std::string_view kVowels = "aeiou";
  const std::size_t i = kVowels.find(lowerAscii(c));
  return i == std::string_view::npos ? -1 : static_cast<int>(i);
}

// A choice row's value whose display text (triplet off) is the longest prefix of the text;
// the smaller value wins a tie.
std::optional<double> matchChoiceText(std::uint32_t id, const ParamInfo& info, std::string_view text) {
  const std::string_view trimmed = trimBlanksView(text);
  std::optional<double> best;
  std::size_t bestLength = 0;
  for (double v = info.minimum; v <= info.maximum; v += 1.0) {
    char name[64];
    paramValueText(id, v, name, sizeof name, false);
    const std::string_view shown(name);
    if (!shown.empty() && startsWithNoCase(trimmed, shown) && (!best || shown.size() > bestLength)) {
      best = v;
      bestLength = shown.size();
    }
  }
  return best;
}

}  // namespace

std::optional<double> parseToolValue(std::uint32_t id, std::string_view text) {
  const ParamInfo* info = paramRow(id);
  if (info == nullptr) return std::nullopt;
  if (isSwitchParam(id)) return parseSwitchText(text);
  if (id == kIdLfoRate) {
    const std::optional<int> index = parseLfoRateText(text);
    if (!index) return std::nullopt;
    return static_cast<double>(*index);
  }
  if (id == kIdVowel) return parseVowelText(text);
  if (info->choice) return matchChoiceText(id, *info, text);

  const std::string trimmed = trimBlanks(text);
  const char* end = nullptr;
  const double number = parseNumber(trimmed.c_str(), end, true);
  if (end == trimmed.c_str() || !std::isfinite(number)) return std::nullopt;
  if (!unitFitsControl(id, trimBlanksView(std::string_view(end)))) return std::nullopt;
  double value = 0.0;
  if (!parseParamText(id, trimmed.c_str(), value, false)) return std::nullopt;
  return value;
}

std::optional<double> parseSwitchText(std::string_view text) {
  const std::string_view t = trimBlanksView(text);
  if (equalsAnyNoCase(t, {"on", "true", "1"})) return 1.0;
  if (equalsAnyNoCase(t, {"off", "false", "0"})) return 0.0;
  return std::nullopt;
}

std::optional<int> lfoRateFromText(std::string_view text) {
  const std::string_view t = trimBlanksView(text);
  for (std::size_t i = 0; i < kLfoRateNames.size(); ++i)
    if (equalsNoCase(t, kLfoRateNames[i])) return static_cast<int>(i);
  return std::nullopt;
}

std::optional<int> parseLfoRateText(std::string_view text) {
  const std::string_view t = trimBlanksView(text);
  if (const std::optional<int> named = lfoRateFromText(t)) return named;
  std::size_t baseLength = 0;
  while (baseLength < t.size() && (isDigit(t[baseLength]) || t[baseLength] == '/')) ++baseLength;
  const std::string_view base = t.substr(0, baseLength);
  const std::string_view rest = t.substr(baseLength);
  const std::string_view word = trimBlanksView(rest);
  if (equalsAnyNoCase(word, {"t", "triplet"})) return lfoRateFromText(std::string(base) + "T");
  if (equalsNoCase(word, "straight") && !rest.empty() && isBlank(rest.front()))
    return lfoRateFromText(base);
  return std::nullopt;
}

std::optional<double> parseVowelText(std::string_view text) {
  const std::string_view t = trimBlanksView(text);
  if (t.empty()) return std::nullopt;
  const int from = vowelIndex(t[0]);
  if (from < 0) return std::nullopt;
  double position = from;
  if (t.size() >= 3 && t[1] == '-') {
    const int to = vowelIndex(t[2]);
    if (to >= 0) {
      if (std::abs(to - from) != 1) return std::nullopt;
      const std::string amountText(t.substr(3));
      const char* end = nullptr;
      const double amount = parseNumber(amountText.c_str(), end, true);
      if (end != amountText.c_str()) position += (to - from) * std::clamp(amount, 0.0, 100.0) / 100.0;
    }
  }
  return std::clamp(position * 0.25, 0.0, 1.0);
}

std::optional<RepeatRateText> parseRepeatRateText(std::string_view text) {
  const std::string_view t = trimBlanksView(text);
  const int index = longestPrefixMatch(t, kRepeatRateNames);
  if (index < 0) return std::nullopt;
  RepeatRateText rate;
  rate.index = index;
  const std::string_view rest = t.substr(std::string_view(kRepeatRateNames[static_cast<std::size_t>(index)]).size());
  if (rest.empty()) return rate;
  if (isDigit(rest.front())) return std::nullopt;  // "1/12" is no rate
  const std::string_view word = trimBlanksView(rest);
  if (equalsAnyNoCase(word, {"t", "triplet"})) {
    rate.triplet = true;
    rate.tripletWordGiven = true;
    return rate;
  }
  if (equalsNoCase(word, "straight") && isBlank(rest.front())) {
    rate.tripletWordGiven = true;
    return rate;
  }
  return std::nullopt;
}

bool unitFitsControl(std::uint32_t id, std::string_view unit) {
  if (unit.empty()) return true;
  switch (id) {
    case kIdCutoff:
    case kIdFormant1:
    case kIdFormant2:
    case kIdFormant3: return equalsAnyNoCase(unit, {"hz", "k", "khz"});
    case kIdFormantQ: return equalsNoCase(unit, "q");
    case kIdFormantGain:
    case kIdLimiterCeiling:
    case kIdOutputLevel: return equalsNoCase(unit, "db");
    case kIdRepeatSize: return equalsAnyNoCase(unit, {"beat", "beats"});
    case kIdRepeatPitch:
    case kIdFormantShift: return equalsAnyNoCase(unit, {"st", "semitone", "semitones"});
    case kIdEnvRelease: return equalsAnyNoCase(unit, {"ms", "s", "sec", "secs"});
    case kIdRepeatCount: return equalsNoCase(unit, "x");
    default: return unit == "%";
  }
}

}  // namespace formant
