// Finding a control by a loosely written name ("Cutoff LFO", "peak 2", "RELEASE"), as the
// sound tools name them. Pure functions; callable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace formant {

// The name's ASCII letters and digits only, lower-cased ("Formant 1 LFO" gives "formant1lfo").
std::string normaliseControlName(std::string_view name);

// The parameter id of the first row (in kParams order) whose normalised name equals the
// normalised name, else of an alias ("repeats", "peak1".."peak3", "shift", "release",
// "ceiling"). Controls the tools may not set are never found: Bypass, Oversampling, Repeat
// Pattern, the four vowel-step rows (Vowel Steps, Vowel Glide, Vowel Steps Bypass, Vowel Step
// Octaves) and the LFO and Env depths of Formant 1..3.
std::optional<std::uint32_t> findControl(std::string_view name);

}  // namespace formant
