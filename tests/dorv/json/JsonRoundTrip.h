// The round-trip property of the JSON reader and writer, shared by the unit tests and the fuzz
// target: a parsed value, written and parsed again, is the same value, and writing is stable.
#pragma once

#include "dorv/json/JsonParse.h"
#include "dorv/json/JsonValue.h"
#include "dorv/json/JsonWrite.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <string>

namespace json_round_trip {

// True when `reread` is the value `original` written and read back. A non-whole number that a
// float holds exactly is written with the 9 digits that identify the float, so it only comes
// back as the same float; every other number comes back as the same double, sign of zero kept.
inline bool sameAfterWrite(const dorv::JsonValue& original, const dorv::JsonValue& reread) {
  using dorv::JsonValue;
  if (original.kind != reread.kind) {
    return false;
  }
  switch (original.kind) {
  case JsonValue::kBool: return original.boolean == reread.boolean;
  case JsonValue::kString: return original.text == reread.text;
  case JsonValue::kNumber: {
    const double a = original.number;
    const double b = reread.number;
    const bool floatExact =
        std::fabs(a) <= FLT_MAX && static_cast<double>(static_cast<float>(a)) == a;
    if (floatExact && a != std::trunc(a)) {
      return std::fabs(b) <= FLT_MAX && static_cast<float>(b) == static_cast<float>(a);
    }
    return a == b && std::signbit(a) == std::signbit(b);
  }
  case JsonValue::kArray:
    if (original.items.size() != reread.items.size()) {
      return false;
    }
    for (std::size_t i = 0; i < original.items.size(); ++i) {
      if (!sameAfterWrite(original.items[i], reread.items[i])) {
        return false;
      }
    }
    return true;
  case JsonValue::kObject:
    if (original.members.size() != reread.members.size()) {
      return false;
    }
    for (std::size_t i = 0; i < original.members.size(); ++i) {
      if (original.members[i].key != reread.members[i].key ||
          !sameAfterWrite(original.members[i].value, reread.members[i].value)) {
        return false;
      }
    }
    return true;
  default: return true;
  }
}

// Writes `value` with `indent`, reads it back and writes it again. Empty when all holds, else
// what went wrong.
inline std::string roundTripProblem(const dorv::JsonValue& value, int indent) {
  const std::string written = dorv::writeJson(value, indent);
  std::string error;
  const auto reread = dorv::parseJson(written, &error);
  if (!reread) {
    return "the written text does not parse: " + error + " in " + written;
  }
  if (!sameAfterWrite(value, *reread)) {
    return "a different value came back from " + written;
  }
  if (dorv::writeJson(*reread, indent) != written) {
    return "writing again changed the text " + written;
  }
  return {};
}

} // namespace json_round_trip
