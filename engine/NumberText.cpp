/*
 * Reading goes in two stages: parseNumber scans the text into a whole-number mantissa and a power
 * of ten, then scaleByPowerOfTen writes that pair out again, 7.25 as 725e-2, and has it converted.
 * useDotDecimal serves the other direction, repairing text that is already formatted.
 */
#include "engine/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/AsciiText.h"

namespace formant {

namespace {
constexpr int kMaxSignificantDigits = 15;  // 15 decimal digits always fit a double exactly
constexpr int kExponentCap = 9999;         // beyond this every double is 0 or infinite anyway

// mantissa x 10^exponent, correctly rounded (so every platform's maths library gives the same
// double): the decimal form is handed to the locale-free from_chars.
double scaleByPowerOfTen(std::uint64_t mantissa, long long exponent) {
  if (mantissa == 0 || exponent == 0) return static_cast<double>(mantissa);
  // The longest text is 20 mantissa digits, the e and a 20-character signed exponent, 41 in all,
  // so to_chars has room.
  char text[48];
  char* const last = text + sizeof text;
  char* p = std::to_chars(text, last, mantissa).ptr;
  *p++ = 'e';
  p = std::to_chars(p, last, exponent).ptr;
  double value = 0.0;
  const auto result = std::from_chars(text, p, value);
  // from_chars leaves value unchanged here, so the exponent's sign decides: a whole mantissa of at
  // least 1 can only overflow with a positive exponent.
  if (result.ec == std::errc::result_out_of_range) {
    return exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}
}  // namespace

double parseNumber(const char* text, const char*& end, bool allowComma) {
  end = text;
  if (text == nullptr) return 0.0;
  const char* p = text;
  while (isBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }

  std::uint64_t mantissa = 0;
  int significant = 0;
  long long exponent = 0;
  bool anyDigit = false;
  auto takeDigit = [&](char c, bool afterPoint) {
    anyDigit = true;
    if (significant < kMaxSignificantDigits) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      if (mantissa != 0) ++significant;  // leading zeros are not significant
      // In 0.05 the zero after the point counts here too, giving mantissa 5 and exponent -2.
      // Decimals past the 15th significant digit change neither number.
      if (afterPoint) --exponent;
    } else if (!afterPoint) {
      ++exponent;  // an unused digit before the point still scales the number
    }
  };
  for (; isDigit(*p); ++p) takeDigit(*p, false);
  const bool isPoint = *p == '.' || (allowComma && *p == ',');
  if (isPoint && (anyDigit || isDigit(p[1]))) {
    ++p;
    for (; isDigit(*p); ++p) takeDigit(*p, true);
  }
  if (!anyDigit) return 0.0;

  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    bool negativeExponent = false;
    if (*q == '+' || *q == '-') {
      negativeExponent = *q == '-';
      ++q;
    }
    if (isDigit(*q)) {
      long long e = 0;
      // e stops growing once it passes the cap, so it is at most 99999 and can't overflow, yet the
      // remaining digits are still consumed and end lands after them.
      for (; isDigit(*q); ++q)
        if (e <= kExponentCap) e = e * 10 + (*q - '0');
      exponent += negativeExponent ? -e : e;
      p = q;
    }
  }
  end = p;
  const double value = scaleByPowerOfTen(mantissa, exponent);
  return negative ? -value : value;
}

std::string trimBlanks(std::string_view text) { return std::string(trimBlanksView(text)); }

void useDotDecimal(char* text) {
  if (text == nullptr) return;
  char probe[32];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  const std::size_t probeLength = std::strlen(probe);
  if (probeLength < 3 || probe[0] != '0' || probe[probeLength - 1] != '5') return;
  probe[probeLength - 1] = '\0';
  const char* separator = probe + 1;  // what stood between "0" and "5"
  if (std::strcmp(separator, ".") == 0) return;
  char* hit = std::strstr(text, separator);
  if (hit == nullptr) return;
  const std::size_t separatorLength = std::strlen(separator);
  *hit = '.';
  // The ranges overlap, hence memmove; the extra 1 carries the terminating zero along.
  std::memmove(hit + 1, hit + separatorLength, std::strlen(hit + separatorLength) + 1);
}

}  // namespace formant
