// parseJson: the strict JSON reader.
//
// Any thread; allocates the values it reads. Nesting is bounded: a value may sit inside at most
// 64 arrays and objects, so a hostile text cannot exhaust the stack.
#pragma once

#include "dorv/json/JsonValue.h"

#include <optional>
#include <string>
#include <string_view>

namespace dorv {

// Reads one whole JSON text (surrounding whitespace allowed). On failure returns no value and,
// when `error` is given, sets it to one fixed message, " at " and the byte offset of the failure
// ("Expected ] at 7"); on success sets it to the empty string. Strings are taken as bytes (no
// UTF-8 check); \u escapes, surrogate pairs included, are stored as UTF-8.
std::optional<JsonValue> parseJson(std::string_view text, std::string* error = nullptr);

} // namespace dorv
