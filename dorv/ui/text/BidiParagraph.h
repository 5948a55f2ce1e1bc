// The Unicode Bidirectional Algorithm for one paragraph of code points: paragraph level,
// explicit embeddings, overrides and isolates, weak, neutral (with bracket pairs) and implicit
// rules, then the line rules L1 (trailing whitespace) and L2 (visual order). Every call
// allocates its working arrays; run it only for text that needsBidi or a right-to-left
// direction selects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dorv::ui {

// Paragraph directions of analyseBidiParagraph.
inline constexpr uint8_t kBidiAuto = 0;
inline constexpr uint8_t kBidiLeftToRight = 1;
inline constexpr uint8_t kBidiRightToLeft = 2;

// The deepest embedding level, and the most bracket pairs open at once in a sequence.
inline constexpr uint8_t kBidiMaxDepth = 125;
inline constexpr size_t kBidiMaxOpenBrackets = 63;

struct BidiParagraph {
  uint8_t paragraphLevel = 0;   // 0 or 1
  std::vector<uint8_t> levels;  // one embedding level per code point
};

// One visual run: code-point indices [start, end) at one level.
struct BidiRun {
  uint64_t start = 0;
  uint64_t end = 0;
  uint8_t level = 0;
};

// The whole input is one paragraph: a paragraph separator inside it only takes the paragraph
// level. direction: kBidiAuto (first strong character, else left to right), kBidiLeftToRight or
// kBidiRightToLeft.
BidiParagraph analyseBidiParagraph(std::span<const char32_t> codePoints, uint8_t direction);

// Copies the levels of the line [first, last) of the paragraph into outLevels and gives
// segment and paragraph separators, and whitespace, isolate and embedding codes before them or
// at the line's end, the paragraph level (L1).
void applyLineLevels(std::span<const char32_t> codePoints, const BidiParagraph& paragraph, size_t first,
                     size_t last, std::vector<uint8_t>& outLevels);

// Replaces outRuns with the line's runs in visual order, left to right (L2), their indices
// offset by baseIndex; an empty line gives no runs.
void reorderLine(std::span<const uint8_t> lineLevels, size_t baseIndex, std::vector<BidiRun>& outRuns);

}  // namespace dorv::ui
