/*
 * Walks the object text once from left to right and keeps the number found under the wanted key.
 * find reads the outer members; readValue and readContainer call each other to step through nested
 * values, which must be well formed though their content is dropped. The methods share one
 * position that moves only forward, so a Scanner serves a single find. A failure at any depth
 * comes back as false and ends the lookup with no value.
 */
#include "dorv/json/JsonFind.h"

#include "dorv/json/JsonText.h"

#include <cstddef>
#include <string>

namespace dorv {

namespace {

class Scanner {
public:
  explicit Scanner(std::string_view text) : text_(text) {}

  std::optional<double> find(std::string_view wanted) {
    pos_ = json_text::skipSpace(text_, pos_);
    if (!consume('{')) {
      return std::nullopt;
    }
    pos_ = json_text::skipSpace(text_, pos_);
    if (consume('}')) {
      return std::nullopt;
    }
    Scanned result;
    std::string key;
    while (true) {
      // json_text::readString appends to its output, so without this clear the second key would be
      // glued to the first.
      key.clear();
      Scanned value;
      if (!readString(key) || !skipThen(':') || !readValue(value, 0)) {
        return std::nullopt;
      }
      // A later duplicate replaces the result even when it is not a number: {"a":1,"a":"x"} gives
      // no value for a.
      if (key == wanted) {
        result = value;
      }
      pos_ = json_text::skipSpace(text_, pos_);
      if (consume(',')) {
        continue;
      }
      if (consume('}')) {
        break;
      }
      return std::nullopt;
    }
    if (!result.isNumber) {
      return std::nullopt;
    }
    return result.number;
  }

private:
  // What a value turned out to be; only a number can be the result.
  struct Scanned {
    bool isNumber = false;
    double number = 0.0;
  };

  bool consume(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool skipThen(char c) {
    pos_ = json_text::skipSpace(text_, pos_);
    return consume(c);
  }

  bool readString(std::string& out) {
    pos_ = json_text::skipSpace(text_, pos_);
    if (pos_ >= text_.size() || text_[pos_] != '"') {
      return false;
    }
    const json_text::StringRead read = json_text::readString(text_, pos_, true, out);
    pos_ = read.pos;
    return read.error == nullptr;
  }

  bool readWord(std::string_view word) { return json_text::consumeWord(text_, pos_, word); }

  bool readValue(Scanned& out, int depth) {
    pos_ = json_text::skipSpace(text_, pos_);
    if (depth > json_text::kMaxDepth || pos_ >= text_.size()) {
      return false;
    }
    const char c = text_[pos_];
    if (c == '"') {
      // The text is decoded and dropped; the call still checks the escapes and finds the closing
      // quote.
      std::string ignored;
      return readString(ignored);
    }
    if (readWord("true") || readWord("false") || readWord("null")) {
      return true;
    }
    if (c == '[' || c == '{') {
      return readContainer(c == '{' ? '}' : ']', depth);
    }
    const std::size_t length = json_text::scanNumber(text_.substr(pos_));
    if (length == 0) {
      return false;
    }
    // A number too large for a double, such as 1e999, fails the whole lookup, even under another
    // key.
    const std::optional<double> number = json_text::convertNumber(text_.substr(pos_, length));
    if (!number) {
      return false;
    }
    pos_ += length;
    out.isNumber = true;
    out.number = *number;
    return true;
  }

  // Reads every element of an array or object up to its closing bracket.
  bool readContainer(char close, int depth) {
    ++pos_;
    pos_ = json_text::skipSpace(text_, pos_);
    if (consume(close)) {
      return true;
    }
    std::string key;
    while (true) {
      // Nested values land in this throwaway, so looking up k in {"a":{"k":1}} finds nothing.
      Scanned element;
      if (close == '}') {
        key.clear();
        if (!readString(key) || !skipThen(':')) {
          return false;
        }
      }
      if (!readValue(element, depth + 1)) {
        return false;
      }
      pos_ = json_text::skipSpace(text_, pos_);
      if (consume(',')) {
        continue;
      }
      return consume(close);
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

} // namespace

std::optional<double> findJsonNumber(std::string_view text, std::string_view key) {
  return Scanner(text).find(key);
}

} // namespace dorv
