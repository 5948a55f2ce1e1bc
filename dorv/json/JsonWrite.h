// writeJson: the JSON writer, compact or indented, with round-trip numbers.
//
// Any thread; allocates the text it returns. Recurses once per nesting level of the value.
#pragma once

#include "dorv/json/JsonValue.h"

#include <string>

namespace dorv {

// Writes `value` as JSON text. An indent of 0 or less writes the compact form (no blanks or
// line breaks); above 0, nested lines are indented by that many spaces per level and an array
// of only nulls, bools and numbers stays on one line. Members are written in their stored
// order, duplicates included. NaN and infinities are written as null. A number that a float
// holds exactly and that is not whole gets 9 significant digits (the float 0.1 gives
// 0.100000001); any other gets the fewest digits from 9 to 17 that read back to the same double
// (3, 0.1, 1e+21, -0). String bytes are copied as they are except ", \ and those below 0x20.
std::string writeJson(const JsonValue& value, int indent = 0);

} // namespace dorv
