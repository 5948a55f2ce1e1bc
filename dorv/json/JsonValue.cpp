/*
 * Stores a JSON value as a kind tag beside one field per kind, and builds, copies and searches it.
 * Both assignments accept a source that sits inside the target: the copying one makes a full copy
 * and passes it to the moving one, which empties the source before it touches its own fields. Key
 * lookups are linear scans that stop at the first match, so the bool and string getters, which go
 * through find, agree with set on which duplicate counts.
 */
#include "dorv/json/JsonValue.h"

#include <utility>

namespace dorv {

JsonValue::JsonValue() noexcept = default;

JsonValue::JsonValue(const char* utf8) : kind(kString), text(utf8 ? utf8 : "") {}

JsonValue::JsonValue(std::string utf8) : kind(kString), text(std::move(utf8)) {}

JsonValue::JsonValue(const JsonValue& other) = default;

JsonValue::JsonValue(JsonValue&& other) noexcept
    : kind(other.kind), boolean(other.boolean), number(other.number),
      text(std::move(other.text)), items(std::move(other.items)),
      members(std::move(other.members)) {
  // Moving the fields leaves the kind and the plain scalars of the source as they were, so it is
  // reset here. This runs the move assignment, which builds its temporary with the default
  // constructor and so does not come back here.
  other = JsonValue();
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
  // Copy first: `other` may live inside this value's own items or members.
  JsonValue copy(other);
  return *this = std::move(copy);
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
  if (this == &other) {
    return *this;
  }
  // Move out first: `other` may live inside this value's own items or members.
  JsonValue taken;
  taken.kind = std::exchange(other.kind, kNull);
  taken.boolean = std::exchange(other.boolean, false);
  taken.number = std::exchange(other.number, 0.0);
  taken.text = std::exchange(other.text, {});
  taken.items = std::exchange(other.items, {});
  taken.members = std::exchange(other.members, {});
  kind = taken.kind;
  boolean = taken.boolean;
  number = taken.number;
  // The swaps leave the old contents in taken, which dies at return. In v = std::move(v.items[0])
  // the source element is among them, so it is destroyed after its fields have been read.
  text.swap(taken.text);
  items.swap(taken.items);
  members.swap(taken.members);
  return *this;
}

JsonValue::~JsonValue() = default;

JsonValue JsonValue::makeBool(bool value) {
  JsonValue v;
  v.kind = kBool;
  v.boolean = value;
  return v;
}

JsonValue JsonValue::makeNumber(double value) {
  JsonValue v;
  v.kind = kNumber;
  v.number = value;
  return v;
}

JsonValue JsonValue::makeArray() {
  JsonValue v;
  v.kind = kArray;
  return v;
}

JsonValue JsonValue::makeObject() {
  JsonValue v;
  v.kind = kObject;
  return v;
}

const JsonValue* JsonValue::find(std::string_view key) const {
  if (kind != kObject) {
    return nullptr;
  }
  for (const JsonMember& m : members) {
    if (m.key == key) {
      return &m.value;
    }
  }
  return nullptr;
}

bool JsonValue::getBool(std::string_view key, bool fallback) const {
  const JsonValue* v = find(key);
  return v && v->kind == kBool ? v->boolean : fallback;
}

std::string JsonValue::getString(std::string_view key, std::string fallback) const {
  const JsonValue* v = find(key);
  return v && v->kind == kString ? v->text : fallback;
}

JsonValue& JsonValue::push(JsonValue&& item) {
  kind = kArray;
  items.push_back(std::move(item));
  return items.back();
}

JsonValue& JsonValue::set(std::string key, JsonValue&& value) {
  kind = kObject;
  for (JsonMember& m : members) {
    if (m.key == key) {
      m.value = std::move(value);
      return m.value;
    }
  }
  members.push_back(JsonMember{std::move(key), std::move(value)});
  return members.back().value;
}

} // namespace dorv
