// The ask panel's fixed texts: the example prompts its chips offer and the waiting texts it
// cycles through while a line is being worked on. Constant data.
#pragma once

#include <array>

namespace editor {

inline constexpr std::array<const char*, 18> kExamplePrompts{
    "Talking wah", "Robot voice",  "Tape stutter",  "Acid squelch",  "Telephone",  "Underwater",
    "Wobble bass", "Ghostly choir", "Lo-fi radio",  "Vowel sweep",   "Auto-wah",   "Glitchy",
    "Darker",      "Brighter",     "Slower wobble", "Faster wobble", "More drive", "Subtler"};

inline constexpr std::array<const char*, 10> kWaitingTexts{
    "Reading the settings...", "Thinking it over...",   "Shaping the sound...",
    "Picking the values...",   "Working out the details...", "Sketching the sound...",
    "Balancing the knobs...",  "Putting it together...", "Dialling it in...",
    "Fine-tuning..."};

}  // namespace editor
