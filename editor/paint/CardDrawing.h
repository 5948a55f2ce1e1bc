// Small drawings of the Repeat, Output and Sequencer cards: the dice icon, the sequencer's LED
// letters, a colour with its alpha replaced and numbers printed with a "." decimal point.
// Main thread only, like the theme.
#pragma once

#include <array>
#include <cstdio>

#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/canvas/Color.h"
#include "dorv/ui/canvas/Rect.h"
#include "editor/paint/Recipes.h"
#include "engine/NumberText.h"

namespace editor {

// The five vowels A, E, I, O, U as 5 x 7 dot patterns, rows top to bottom, '#' lit.
using StepLetter = std::array<const char*, 7>;
extern const std::array<StepLetter, 5> kStepFont;

// A die's outline (half-side 6.5 x scale) with five pips, centred on centre.
void paintDiceIcon(dorv::ui::Canvas& canvas, dorv::ui::Point centre, float scale,
                   const dorv::ui::Color& colour);


// printf into a fixed buffer, the decimal separator made "." whatever the locale.
template <std::size_t N, typename... Args>
const char* cardNumberText(std::array<char, N>& buffer, const char* format, Args... args) {
  std::snprintf(buffer.data(), N, format, args...);
  formant::useDotDecimal(buffer.data());
  return buffer.data();
}

}  // namespace editor
