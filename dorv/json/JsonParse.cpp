/*
 * Builds a JsonValue tree by recursive descent over the text. parseValue picks the kind from the
 * first byte and hands arrays and objects to methods that call it again for their elements, one
 * level deeper. The methods share the position and the message; the first failure sets the
 * message, and false then travels up without further parsing, so the position still marks the
 * failure when parseJson formats the error. Nothing resets this state, so a Parser handles one
 * document.
 */
#include "dorv/json/JsonParse.h"

#include "dorv/json/JsonText.h"

#include <cstddef>
#include <utility>

namespace dorv {

namespace {

class Parser {
public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Parses the whole text; on failure `message` and `pos` tell what and where.
  bool parseDocument(JsonValue& out) {
    if (!parseValue(out, 0)) {
      return false;
    }
    pos_ = json_text::skipSpace(text_, pos_);
    // Without this test "1 2" would pass as 1; instead it fails at offset 2.
    return pos_ == text_.size() || fail("Trailing characters");
  }

  const char* message() const { return message_; }
  std::size_t offset() const { return pos_; }

private:
  // Returns false so that callers can fail in one statement. The pointer is stored without copying
  // the characters, so the message must outlive the parser, as a string literal does.
  bool fail(const char* message) {
    message_ = message;
    return false;
  }

  bool atEnd() const { return pos_ >= text_.size(); }

  bool matchWord(std::string_view word) { return json_text::consumeWord(text_, pos_, word); }

  // After an element: ',' asks for another (true); the closing byte ends the container, anything
  // else fails with `message` (both false, told apart by message_).
  bool nextElement(char close, const char* message) {
    pos_ = json_text::skipSpace(text_, pos_);
    if (!atEnd() && text_[pos_] == ',') {
      ++pos_;
      return true;
    }
    if (atEnd() || text_[pos_] != close) {
      return fail(message);
    }
    ++pos_;
    return false;
  }

  bool parseValue(JsonValue& out, int depth) {
    pos_ = json_text::skipSpace(text_, pos_);
    // The document is at depth 0 and each container adds one, so the 1 in [[1]] is at depth 2.
    // Testing before descending bounds the recursion.
    if (depth > json_text::kMaxDepth) {
      return fail("Nested too deeply");
    }
    if (atEnd()) {
      return fail("Unexpected end");
    }
    const char c = text_[pos_];
    if (c == '"') {
      out.kind = JsonValue::kString;
      return parseString(out.text);
    }
    if (matchWord("true") || matchWord("false")) {
      out.kind = JsonValue::kBool;
      // c was read before the word was matched, so it still holds the first letter and tells true
      // from false.
      out.boolean = c == 't';
      return true;
    }
    if (matchWord("null")) {
      out.kind = JsonValue::kNull;
      return true;
    }
    if (c == '[') {
      return parseArray(out, depth);
    }
    if (c == '{') {
      return parseObject(out, depth);
    }
    return parseNumber(out);
  }

  bool parseString(std::string& out) {
    pos_ = json_text::skipSpace(text_, pos_);
    if (atEnd() || text_[pos_] != '"') {
      return fail("Expected a string");
    }
    const json_text::StringRead read = json_text::readString(text_, pos_, false, out);
    // The position is taken over on failure too, so the reported offset points into the string
    // rather than at its opening quote.
    pos_ = read.pos;
    return read.error == nullptr || fail(read.error);
  }

  bool parseArray(JsonValue& out, int depth) {
    out.kind = JsonValue::kArray;
    pos_ = json_text::skipSpace(text_, pos_ + 1);
    if (!atEnd() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    do {
      // The new item is filled in place. After a comma a value is required, so [1,] fails with
      // "Expected a value" at offset 3.
      if (!parseValue(out.items.emplace_back(), depth + 1)) {
        return false;
      }
    } while (nextElement(']', "Expected ]"));
    // nextElement returns false both at the closing bracket and on failure; an unset message means
    // the array closed properly.
    return message_ == nullptr;
  }

  bool parseObject(JsonValue& out, int depth) {
    out.kind = JsonValue::kObject;
    pos_ = json_text::skipSpace(text_, pos_ + 1);
    if (!atEnd() && text_[pos_] == '}') {
      ++pos_;
      return true;
    }
    do {
      // Members are appended in text order and a repeated key gets its own entry.
      JsonMember& member = out.members.emplace_back();
      if (!parseString(member.key)) {
        return false;
      }
      pos_ = json_text::skipSpace(text_, pos_);
      if (atEnd() || text_[pos_] != ':') {
        return fail("Expected a member");
      }
      ++pos_;
      if (!parseValue(member.value, depth + 1)) {
        return false;
      }
    } while (nextElement('}', "Expected }"));
    return message_ == nullptr;
  }

  bool parseNumber(JsonValue& out) {
    // For 01 just the 0 is matched, and the 1 left over makes the caller fail.
    const std::size_t length = json_text::scanNumber(text_.substr(pos_));
    if (length == 0) {
      return fail("Expected a value");
    }
    // The text matches the number grammar; only a magnitude too large for a double is refused.
    const std::optional<double> value = json_text::convertNumber(text_.substr(pos_, length));
    if (!value) {
      return fail("Number out of range");
    }
    out.kind = JsonValue::kNumber;
    out.number = *value;
    // Moving on only after the conversion keeps the offset of an out-of-range number at its first
    // byte: 1 for [1e999].
    pos_ += length;
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  const char* message_ = nullptr;
};

} // namespace

std::optional<JsonValue> parseJson(std::string_view text, std::string* error) {
  Parser parser(text);
  JsonValue value;
  if (!parser.parseDocument(value)) {
    if (error) {
      *error = std::string(parser.message()) + " at " + std::to_string(parser.offset());
    }
    return std::nullopt;
  }
  if (error) {
    error->clear();
  }
  return value;
}

} // namespace dorv
