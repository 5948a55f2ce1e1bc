/*
 * Byte-level reading of JSON numbers and strings, with no state kept between calls. Numbers take
 * two steps: scanNumber measures the text that fits the grammar, then convertNumber turns exactly
 * that piece into a double and relies on its shape. Strings go through readString, which copies
 * plain bytes and decodes escapes, joining surrogate pairs before appendUtf8 writes them. Failures
 * come back as a zero length, an empty optional or a message with a position.
 */
#include "dorv/json/JsonText.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace dorv::json_text {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t digitRun(std::string_view text, std::size_t pos) {
  std::size_t end = pos;
  while (end < text.size() && isDigit(text[end])) {
    ++end;
  }
  return end - pos;
}

// The decimal exponent of the first significant digit of a matched number text with at least
// one non-zero digit: 1e-400 gives -400, 12.5e3 gives 4. Saturates far beyond the double range.
std::int64_t leadingExponent(std::string_view number) {
  // The cap also prevents overflow: ten times this value plus a digit still fits in 64 bits,
  // however many exponent digits the text has.
  constexpr std::int64_t kSaturate = std::int64_t{1} << 40; // far beyond any double's exponent
  std::size_t pos = number[0] == '-' ? 1 : 0;
  const std::size_t intDigits = digitRun(number, pos);
  std::int64_t lead = 0;
  // With a non-zero integer part the digit count decides: 12.5 has two digits, so lead is 1.
  // Otherwise the zeros after the point are counted: 0.001 has two, so lead is -3.
  if (!(intDigits == 1 && number[pos] == '0')) {
    lead = static_cast<std::int64_t>(intDigits) - 1;
    pos += intDigits;
  } else {
    pos += 1;
    if (pos < number.size() && number[pos] == '.') {
      ++pos;
      std::int64_t zeros = 0;
      while (pos < number.size() && number[pos] == '0') {
        ++zeros;
        ++pos;
      }
      lead = -(zeros + 1);
    }
  }
  pos += digitRun(number, pos);
  if (pos < number.size() && number[pos] == '.') {
    pos += 1 + digitRun(number, pos + 1);
  }
  std::int64_t exponent = 0;
  bool negative = false;
  if (pos < number.size() && (number[pos] == 'e' || number[pos] == 'E')) {
    ++pos;
    // Reading without a bounds check relies on scanNumber, which includes an e only when at least
    // one digit follows it.
    if (number[pos] == '+' || number[pos] == '-') {
      negative = number[pos] == '-';
      ++pos;
    }
    for (; pos < number.size(); ++pos) {
      exponent = std::min(exponent * 10 + (number[pos] - '0'), kSaturate);
    }
  }
  lead = std::clamp<std::int64_t>(lead, -kSaturate, kSaturate);
  return lead + (negative ? -exponent : exponent);
}

} // namespace

std::size_t scanNumber(std::string_view text) {
  std::size_t pos = 0;
  if (pos < text.size() && text[pos] == '-') {
    ++pos;
  }
  // A leading zero ends the integer part, so 01 has length 1.
  if (pos < text.size() && text[pos] == '0') {
    ++pos;
  } else {
    const std::size_t run = digitRun(text, pos);
    if (run == 0) {
      return 0;
    }
    pos += run;
  }
  if (pos < text.size() && text[pos] == '.') {
    // A point or exponent without digits stays outside the match: both "1." and "1e+" give 1, and
    // the caller meets the rest as stray bytes.
    const std::size_t run = digitRun(text, pos + 1);
    if (run > 0) {
      pos += 1 + run;
    }
  }
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t at = pos + 1;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      ++at;
    }
    const std::size_t run = digitRun(text, at);
    if (run > 0) {
      pos = at + run;
    }
  }
  return pos;
}

std::optional<double> convertNumber(std::string_view number) {
  double value = 0.0;
  // from_chars is locale-independent, unlike strtod.
  const auto [end, ec] =
      std::from_chars(number.data(), number.data() + number.size(), value,
                      std::chars_format::general);
  // The end test refuses text that is a number only at its start.
  if (ec == std::errc() && end == number.data() + number.size()) {
    return value;
  }
  if (ec != std::errc::result_out_of_range || end != number.data() + number.size()) {
    return std::nullopt;
  }
  // Out of range: a large magnitude overflows, a small one underflows to a signed zero.
  if (leadingExponent(number) >= 0) {
    return std::nullopt;
  }
  return number[0] == '-' ? -0.0 : 0.0;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

namespace {

// Reads the four hexadecimal digits after "\u" at text[pos]; advances pos past them.
const char* readHex4(std::string_view text, std::size_t& pos, std::uint32_t& value) {
  // pos never exceeds the size here, so the unsigned subtraction cannot wrap.
  if (text.size() - pos < 4) {
    return "Short escape";
  }
  value = 0;
  for (int i = 0; i < 4; ++i, ++pos) {
    const int digit = hexDigit(text[pos]);
    if (digit < 0) {
      return "Bad escape";
    }
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  return nullptr;
}

} // namespace

StringRead readString(std::string_view text, std::size_t pos, bool lenient, std::string& out) {
  ++pos; // the opening quote
  while (true) {
    if (pos >= text.size()) {
      return {"Unterminated string", pos};
    }
    const char c = text[pos];
    if (c == '"') {
      return {nullptr, pos + 1};
    }
    // Where char is signed, bytes from 0x80 up are negative; without the cast they would count as
    // control characters.
    if (static_cast<unsigned char>(c) < 0x20 && !lenient) {
      return {"Control character in string", pos};
    }
    if (c != '\\') {
      out += c;
      ++pos;
      continue;
    }
    if (++pos >= text.size()) {
      return {"Unterminated string", pos};
    }
    const char letter = text[pos++];
    switch (letter) {
    case '"': case '\\': case '/': out += letter; continue;
    case 'b': out += '\b'; continue;
    case 'f': out += '\f'; continue;
    case 'n': out += '\n'; continue;
    case 'r': out += '\r'; continue;
    case 't': out += '\t'; continue;
    case 'u': break;
    default:
      if (!lenient) {
        // pos has already passed the letter, so stepping back one reports the letter itself.
        return {"Bad escape", pos - 1};
      }
      out += letter;
      continue;
    }
    std::uint32_t unit = 0;
    if (const char* error = readHex4(text, pos, unit)) {
      return {error, pos};
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return {"Lone surrogate", pos};
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (text.size() - pos < 2 || text[pos] != '\\' || text[pos + 1] != 'u') {
        return {"Lone surrogate", pos};
      }
      pos += 2;
      std::uint32_t low = 0;
      if (const char* error = readHex4(text, pos, low)) {
        return {error, pos};
      }
      if (low < 0xDC00 || low > 0xDFFF) {
        return {"Bad surrogate pair", pos};
      }
      unit = 0x10000 + (unit - 0xD800) * 1024 + (low - 0xDC00);
    }
    appendUtf8(out, unit);
  }
}

// Writes one to four bytes by size, the lead byte first and then six bits per byte: 0x20AC becomes
// E2 82 AC. Surrogates are not checked here; readString rejects or joins them beforehand.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

} // namespace dorv::json_text
