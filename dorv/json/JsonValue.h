// JsonValue: one JSON value (null, bool, number, string, array or object) whose object members
// keep their insertion order; duplicate keys are allowed and kept.
//
// A plain value type: any thread, no shared state. Copy is deep; a move leaves the source null.
// Only the field matching `kind` is meaningful; `push` and `set` switch the kind without clearing
// the other fields. Destruction and copies recurse once per nesting level: values from parseJson
// are at most 65 levels deep, values built by hand are bounded by their builder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dorv {

struct JsonMember;

struct JsonValue {
  static constexpr int kNull = 0;
  static constexpr int kBool = 1;
  static constexpr int kNumber = 2;
  static constexpr int kString = 3;
  static constexpr int kArray = 4;
  static constexpr int kObject = 5;

  int kind = kNull;
  bool boolean = false;            // kind kBool
  double number = 0.0;             // kind kNumber
  std::string text;                // kind kString
  std::vector<JsonValue> items;    // kind kArray
  std::vector<JsonMember> members; // kind kObject, in insertion order

  JsonValue() noexcept;
  // A string value; a null pointer gives the empty string.
  JsonValue(const char* utf8);
  JsonValue(std::string utf8);
  JsonValue(const JsonValue& other);
  JsonValue(JsonValue&& other) noexcept;
  JsonValue& operator=(const JsonValue& other);
  JsonValue& operator=(JsonValue&& other) noexcept;
  ~JsonValue();

  static JsonValue makeBool(bool value);
  static JsonValue makeNumber(double value);
  static JsonValue makeArray();  // an empty array
  static JsonValue makeObject(); // an empty object

  // The value of the first member whose key has exactly these bytes; null when there is none or
  // this is not an object. The pointer lives until the members change.
  const JsonValue* find(std::string_view key) const;
  // The first member with that key when it is a bool (a string), else the fallback.
  bool getBool(std::string_view key, bool fallback) const;
  std::string getString(std::string_view key, std::string fallback) const;

  // Makes this an array and appends; returns the new element (valid until the items change).
  JsonValue& push(JsonValue&& item);
  // Makes this an object; the first member with that key gets the value, else a member is
  // appended. Returns the member's value (valid until the members change).
  JsonValue& set(std::string key, JsonValue&& value);
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

} // namespace dorv
