// Value texts: the display text of every parameter value and the reading of typed text back
// into a value (the host's value-to-text and text-to-value, the editor's displayed and typed
// values). Numbers are always written and read with a "." decimal point whatever the process
// locale says ("," is accepted when reading typed text). Pure functions; callable from any
// thread; never allocate.
#pragma once

#include <cstddef>
#include <cstdint>

namespace formant {

// Writes the display text of a value of parameter id, zero-terminated and cut to size
// ("20.00 kHz", "150 ms", "+12 st", "A-E 50%", "1/4T", "On"). triplet is the current Repeat
// Triplet state (it adds the "T" to Repeat Rate names). A size of 0 writes nothing; an id
// without a row writes the empty text. 32 bytes hold every in-range value's text.
void paramValueText(std::uint32_t id, double value, char* buffer, std::size_t size, bool triplet);

// "%.0f Hz" below 1000 Hz, else "%.2f kHz" of hertz / 1000; a size of 0 writes nothing.
void frequencyText(double hertz, char* buffer, std::size_t size);

// Reads typed text for parameter id: switch words ("on", "off"), choice names (longest name
// first, any case), vowels ("A-E 50%"), or a number with an optional unit letter ("1 k" on
// Cutoff, "0.15 s" on Env Release; shares and depths are typed in percent). On success value
// is clamped to the row and the result is true; an id without a row, a null text or text
// without a number gives false and leaves value alone. With triplet false a triplet Repeat
// Rate name ("1/8T") is refused.
bool parseParamText(std::uint32_t id, const char* text, double& value, bool triplet);

// The parameters whose value is a switch ("Off" or "On"; on at 0.5 and above).
bool isSwitchParam(std::uint32_t id);

// The parameters shown and typed in percent: the shares and the LFO and Env depths.
bool isPercentParam(std::uint32_t id);

}  // namespace formant
