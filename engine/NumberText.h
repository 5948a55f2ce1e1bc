// Numbers in text, independent of the process locale: reading (parseNumber, which the theme
// reader uses too), trimming, and the fix-up for numbers that printf formatted under a locale
// with another decimal separator. Pure functions; callable from any thread; never allocate
// (trimBlanks returns a new string).
#pragma once

#include <string>
#include <string_view>

namespace formant {

// Reads one number from a zero-terminated text: blanks (spaces, tabs), an optional sign,
// digits with an optional decimal point ("." always, "," too when allowComma) and an optional
// exponent (e or E, optional sign, at least one digit). At least one digit must stand before
// or after the point ("5." reads 5, ".5" reads 0.5, "." reads nothing); an "e" without a digit
// is not part of the number. Only the first 15 significant digits count.
// end is set to the first character not used, or to text itself when no number was found
// (the result is then 0). A null text reads nothing. Never gives NaN; may give +-infinity.
double parseNumber(const char* text, const char*& end, bool allowComma);

// The text without spaces and tabs at both ends (no other characters are removed).
std::string trimBlanks(std::string_view text);

// In place: replaces the first occurrence of the C library's current decimal separator
// (learnt by formatting 0.5 with "%.1f") by "."; a longer separator becomes the one ".".
// Nothing changes when the separator already is "." or text is null. For numbers formatted
// with snprintf; the value texts of this library never need it.
void useDotDecimal(char* text);

}  // namespace formant
