// Extended grapheme cluster boundaries in UTF-8 text (Unicode 17.0), and the invisible
// formatting characters that text layout skips. Positions are byte offsets; nothing allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dorv::ui {

// The cluster property byte of a code point: bits 0..3 Grapheme_Cluster_Break (0 Other, 1 CR,
// 2 LF, 3 Control, 4 Extend, 5 ZWJ, 6 Regional_Indicator, 7 Prepend, 8 SpacingMark, 9 L, 10 V,
// 11 T, 12 LV, 13 LVT), bit 4 Extended_Pictographic, bits 5..6 Indic_Conjunct_Break (0 None,
// 1 Linker, 2 Consonant, 3 Extend).
uint8_t clusterProperty(char32_t cp);

// The start of the next cluster after the one beginning at offset, or the text's length; an
// offset at or past the end gives the length.
size_t nextClusterBoundary(std::string_view text, size_t offset);

// The last cluster boundary below min(offset, length); 0 for offset 0. Walks the boundaries
// from the start, so it is linear in the offset.
size_t previousClusterBoundary(std::string_view text, size_t offset);

// Formatting characters that draw nothing and that layout and font selection skip: U+034F,
// U+180E, U+200C..U+200F, U+202A..U+202E, U+2066..U+2069, U+FE00..U+FE0F, U+E0100..U+E01EF.
bool isInvisibleFormat(char32_t cp);

}  // namespace dorv::ui
