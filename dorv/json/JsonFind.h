// findJsonNumber: a lenient one-pass lookup of one number member in an object text, for small
// texts such as a model node's extras.
//
// Any thread. Fails quietly on any problem; nesting beyond 64 levels is such a problem.
#pragma once

#include <optional>
#include <string_view>

namespace dorv {

// The number under `key` (matched byte for byte) in the object `text`; the last such member wins.
// No value when the text is not an object, the key is missing, its value is not a number, or the
// text is broken before the object closes (nothing after the closing brace is looked at).
// Lenient where parseJson is strict: control bytes in strings and unknown escapes are taken.
std::optional<double> findJsonNumber(std::string_view text, std::string_view key);

} // namespace dorv
