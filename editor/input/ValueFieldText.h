// The text the value field opens with: a parameter's current value in the units the user types
// back (hertz for Cutoff, milliseconds for Env Release, percent for shares and depths, the value
// names of choices and switches). Always with a "." decimal point. Pure; main thread like the
// editor (the C library's number formatting reads the process locale).
#pragma once

#include <string>

namespace editor {

// row: a kParams row (anything else gives the empty text); the value is clamped to the row
// first, so a NaN shows the default. triplet: Repeat Triplet is on (the rate names end in "T").
std::string valueFieldText(int row, double value, bool triplet);

}  // namespace editor
