// The lexical pieces that the JSON reader, the lenient number lookup and the writer share:
// whitespace, the number grammar and its conversion, \u escapes and UTF-8 encoding.
// Internal to dorv/json; pure functions, any thread; only readString and appendUtf8 allocate
// (they append to the caller's string).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dorv::json_text {

// A value may sit inside at most this many arrays and objects (the reader and the number lookup).
inline constexpr int kMaxDepth = 64;

// JSON whitespace: space, tab, line feed and carriage return only.
inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

inline std::size_t skipSpace(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isSpace(text[pos])) {
    ++pos;
  }
  return pos;
}

// When `word` stands at text[pos], steps pos past it and returns true.
inline bool consumeWord(std::string_view text, std::size_t& pos, std::string_view word) {
  if (text.substr(pos, word.size()) != word) {
    return false;
  }
  pos += word.size();
  return true;
}

// Length of the longest prefix of `text` matching the JSON number grammar ('-'?, '0' or a digit
// run, then optionally '.' digits, then optionally e|E sign? digits); 0 when there is none.
std::size_t scanNumber(std::string_view text);

// The nearest double to a text that scanNumber matched whole. Empty when the value is too large
// for a double; a value too small for one becomes zero with the sign of the text.
std::optional<double> convertNumber(std::string_view number);

// The value of one hexadecimal digit, or -1.
int hexDigit(char c);

// Reads the string whose opening double quote is at text[pos] into `out`. On success `error`
// is null and `pos` is just past the closing quote; on failure `error` is the reader's message
// and `pos` the offset where it failed. The strict form refuses control bytes and unknown
// escapes; the lenient form keeps control bytes and takes an unknown escaped byte as itself.
struct StringRead {
  const char* error = nullptr;
  std::size_t pos = 0;
};
StringRead readString(std::string_view text, std::size_t pos, bool lenient, std::string& out);

// Appends a code point (below 0x110000) as 1 to 4 bytes of UTF-8.
void appendUtf8(std::string& out, std::uint32_t codePoint);

} // namespace dorv::json_text
