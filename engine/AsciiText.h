// Small ASCII text helpers shared by the value-text readers: blanks are spaces and tabs, and
// letters compare without regard to case. Locale-independent; callable from any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace formant {

constexpr bool isBlank(char c) { return c == ' ' || c == '\t'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

constexpr bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// The text without blanks at both ends, as a view into the same characters.
constexpr std::string_view trimBlanksView(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace formant

namespace formant {

// The index of the longest name that begins the text (letters in any case); -1 when none does.
// On a tie in length the earlier name wins.
template <typename Names>
constexpr int longestPrefixMatch(std::string_view text, const Names& names) {
  int best = -1;
  std::size_t bestLength = 0;
  int index = 0;
  for (std::string_view name : names) {
    if (startsWithNoCase(text, name) && (best < 0 || name.size() > bestLength)) {
      best = index;
      bestLength = name.size();
    }
    ++index;
  }
  return best;
}

}  // namespace formant
