// The sound tools' value syntax: a control value written in words by the language model
// ("on", "1/4 triplet", "A-E 50%", "hp", "1.2 kHz", "-6 dB", "40%"), and the small readers it
// is made of. Every reader trims blanks (spaces, tabs) first and compares letters ignoring
// case. Pure functions; callable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace formant {

// A value of parameter id in the tools' syntax, within the row's range; nothing when the text
// is not understood, names a unit that does not fit the control ("1.2 dB" on Cutoff), or
// names no choice of a choice row ("8x" on Oversampling).
std::optional<double> parseToolValue(std::uint32_t id, std::string_view text);

// "on", "true", "1" give 1; "off", "false", "0" give 0.
std::optional<double> parseSwitchText(std::string_view text);

// The text equals one of the six LFO Rate names ("1/2T" ... "1/8"): its index.
std::optional<int> lfoRateFromText(std::string_view text);

// An LFO Rate name, or a base ("1/4") followed by "t" or "triplet" (the triplet rate), or by a
// blank and "straight" (the base rate): its index.
std::optional<int> parseLfoRateText(std::string_view text);

// A vowel letter (position 0, 0.25, ... 1), or a blend of two neighbouring vowels such as
// "A-E 50%" (0.125) or "E-A 25%" (0.1875).
std::optional<double> parseVowelText(std::string_view text);

// A Repeat Rate read from words.
struct RepeatRateText {
  double index = 0;               // 0..4: "1/16", "1/8", "1/4", "1/2", "1/1"
  bool triplet = false;           // the text said triplet
  bool tripletWordGiven = false;  // the text said triplet or straight
};
// The longest rate name that begins the text, then optionally "t" / "triplet", or a blank and
// "straight". A digit right after the name ("1/12") or any other rest gives nothing.
std::optional<RepeatRateText> parseRepeatRateText(std::string_view text);

// Whether a unit written after a number fits the control (an empty unit always fits):
// hz/k/khz for frequencies, q, db, beat(s), st/semitone(s), ms/s/sec/secs, x, else "%".
bool unitFitsControl(std::uint32_t id, std::string_view unit);

}  // namespace formant
