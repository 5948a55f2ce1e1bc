// The example prompts that the ask panel offers as chips, in index order.
#pragma once

#include <array>

namespace editor {

inline constexpr std::array<const char*, 18> kAskExamples{
    "Talking wah",   "Robot voice",   "Tape stutter", "Acid squelch", "Telephone",
    "Underwater",    "Wobble bass",   "Ghostly choir", "Lo-fi radio", "Vowel sweep",
    "Auto-wah",      "Glitchy",       "Darker",       "Brighter",     "Slower wobble",
    "Faster wobble", "More drive",    "Subtler"};

}  // namespace editor
