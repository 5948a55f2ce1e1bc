// The example prompts that the ask panel offers as chips, in index order, and the chips' line:
// four chips at most, 6 px apart.
#pragma once

#include <array>

namespace editor {

inline constexpr int kExampleChipCount = 4;
inline constexpr float kExampleChipGap = 6.0f;

inline constexpr std::array<const char*, 18> kAskExamples{
    "Talking wah", "Robot voice",   "Tape stutter",  "Acid squelch",  "Telephone",  "Underwater",
    "Wobble bass", "Ghostly choir", "Lo-fi radio",   "Vowel sweep",   "Auto-wah",   "Glitchy",
    "Darker",      "Brighter",      "Slower wobble", "Faster wobble", "More drive", "Subtler"};

}  // namespace editor
