/*
 * Finds where user-perceived characters begin and end in UTF-8 text. nextClusterBoundary decodes
 * one code point at a time, fetches its property byte through clusterProperty and carries a little
 * state forward until the rules allow a break. previousClusterBoundary has no backward rules and
 * repeats that walk from the start of the text. No state survives a call, so the offset given to
 * nextClusterBoundary should itself be a cluster start.
 */
#include "dorv/ui/text/GraphemeCluster.h"

#include <algorithm>

#include "dorv/ui/text/UnicodeTables.h"

namespace dorv::ui {
namespace {

// The values are the low four bits of the property byte, so their order must match the tables.
enum Break : uint8_t {
  kOther, kCR, kLF, kControl, kExtend, kZWJ, kRegionalIndicator, kPrepend, kSpacingMark,
  kHangulL, kHangulV, kHangulT, kHangulLV, kHangulLVT
};
constexpr uint8_t kPictographic = 0x10;
enum Conjunct : uint8_t { kConjunctNone, kConjunctLinker, kConjunctConsonant, kConjunctExtend };

uint8_t breakOf(uint8_t property) { return property & 0x0F; }
// Property 0x40 gives 2, a consonant, while breakOf gives 0 for it.
uint8_t conjunctOf(uint8_t property) { return (property >> 5) & 3; }

// Decodes one code point at offset (offset < size) and advances offset past it. Malformed
// input decodes to U+FFFD: a bad lead byte consumes one byte, a sequence cut short consumes
// its good bytes, an overlong form, a surrogate or a value above U+10FFFF the whole sequence.
char32_t decode(std::string_view text, size_t& offset) {
  const auto lead = uint8_t(text[offset++]);
  if (lead < 0x80) return lead;
  int more;
  char32_t value;
  char32_t minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, value = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, value = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0xFFFD;
  }
  for (; more > 0; --more) {
    // The offending byte is not consumed and is decoded next as a lead byte: E2 82 41 gives
    // U+FFFD, then 'A'.
    if (offset >= text.size() || (uint8_t(text[offset]) & 0xC0) != 0x80) return 0xFFFD;
    value = value << 6 | (uint8_t(text[offset++]) & 0x3F);
  }
  // The minimum catches overlong forms: E0 80 80 yields 0, below 0x800.
  if (value < minimum || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return 0xFFFD;
  return value;
}

}  // namespace

uint8_t clusterProperty(char32_t cp) {
  if (cp < 128) return kClusterPropertyAscii[cp];
  // A range entry holds its first code point above the low property byte. The 0xFF makes the key
  // no smaller than any entry starting at cp, so upper_bound stops just past the range that holds
  // cp.
  const uint32_t key = uint32_t(cp) << 8 | 0xFF;
  const uint32_t* end = kClusterPropertyRanges + kClusterPropertyRangeCount;
  const uint32_t* it = std::upper_bound(kClusterPropertyRanges, end, key);
  if (cp > 0x10FFFF || it == kClusterPropertyRanges) return 0;
  return uint8_t(it[-1] & 0xFF);
}

size_t nextClusterBoundary(std::string_view text, size_t offset) {
  const size_t size = text.size();
  if (offset >= size) return size;
  uint8_t previous = clusterProperty(decode(text, offset));
  // Pictographic state: 1 after Extended_Pictographic Extend*, 2 after a ZWJ following that.
  int pictographic = previous & kPictographic ? 1 : 0;
  // Conjunct state: 1 after an InCB consonant (and Extend), 2 once a linker followed it.
  int conjunct = conjunctOf(previous) == kConjunctConsonant ? 1 : 0;
  size_t regionalIndicators = breakOf(previous) == kRegionalIndicator ? 1 : 0;

  while (offset < size) {
    // Decoding moves a copy, so offset still marks the start of this code point if a boundary
    // falls before it.
    size_t after = offset;
    const uint8_t next = clusterProperty(decode(text, after));
    const uint8_t a = breakOf(previous), b = breakOf(next);
    bool boundary;
    // The first matching rule wins, so the order matters: with the control rules ahead of GB9, an
    // Extend after a line feed starts a new cluster.
    if (a == kCR) boundary = b != kLF;                                                  // GB3, GB4
    else if (a == kLF || a == kControl) boundary = true;                                // GB4
    else if (b == kCR || b == kLF || b == kControl) boundary = true;                    // GB5
    else if (a == kHangulL && (b == kHangulL || b == kHangulV || b == kHangulLV || b == kHangulLVT))
      boundary = false;                                                                  // GB6
    else if ((a == kHangulV || a == kHangulLV) && (b == kHangulV || b == kHangulT)) boundary = false;  // GB7
    else if ((a == kHangulT || a == kHangulLVT) && b == kHangulT) boundary = false;    // GB8
    else if (b == kExtend || b == kZWJ || b == kSpacingMark) boundary = false;         // GB9, GB9a
    else if (a == kPrepend) boundary = false;                                           // GB9b
    else if (conjunct == 2 && conjunctOf(next) == kConjunctConsonant) boundary = false; // GB9c
    else if (pictographic == 2 && (next & kPictographic)) boundary = false;            // GB11
    else if (a == kRegionalIndicator && b == kRegionalIndicator && regionalIndicators % 2 == 1)
      boundary = false;                                                                  // GB12, GB13
    else boundary = true;                                                                // GB999
    if (boundary) return offset;

    const uint8_t incb = conjunctOf(next);
    if (incb == kConjunctConsonant) conjunct = 1;
    else if (conjunct != 0) conjunct = incb == kConjunctLinker ? 2 : incb == kConjunctExtend ? conjunct : 0;
    // Pictograph, ZWJ, pictograph runs through 1, 2 and back to 1, so longer chains stay joined.
    if (next & kPictographic) pictographic = 1;
    else if (pictographic == 1) pictographic = b == kExtend ? 1 : b == kZWJ ? 2 : 0;
    else pictographic = 0;
    // An odd count means the last indicator is still unpaired; four in a row split into two pairs.
    regionalIndicators = b == kRegionalIndicator ? regionalIndicators + 1 : 0;
    previous = next;
    offset = after;
  }
  return size;
}

size_t previousClusterBoundary(std::string_view text, size_t offset) {
  const size_t end = std::min(offset, text.size());
  size_t boundary = 0;
  // With boundaries at 0, 3 and 5, offsets 4 and 5 both give 3. Stopping at next >= end also ends
  // the walk at the text's end.
  while (boundary < end) {
    const size_t next = nextClusterBoundary(text, boundary);
    if (next >= end) break;
    boundary = next;
  }
  return boundary;
}

bool isInvisibleFormat(char32_t cp) {
  return cp == 0x034F || cp == 0x180E || (cp >= 0x200C && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
         (cp >= 0x2066 && cp <= 0x2069) || (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0100 && cp <= 0xE01EF);
}

}  // namespace dorv::ui
