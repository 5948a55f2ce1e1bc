#include "dorv/ui/BidiClass.h"

#include <algorithm>

#include "dorv/ui/UnicodeTables.h"

namespace dorv::ui {

BidiClass bidiClass(char32_t cp) {
  if (cp < 128) return BidiClass(kBidiClassAscii[cp]);
  // The last entry whose first code point is not above cp.
  const uint32_t key = uint32_t(cp) << 8 | 0xFF;
  const uint32_t* end = kBidiClassRanges + kBidiClassRangeCount;
  const uint32_t* it = std::upper_bound(kBidiClassRanges, end, key);
  if (cp > 0x10FFFF || it == kBidiClassRanges) return BidiClass::L;
  return BidiClass(it[-1] & 0xFF);
}

char32_t mirrorCodePoint(char32_t cp) {
  const CodePointPair* end = kMirrorPairs + kMirrorPairCount;
  const CodePointPair* it = std::lower_bound(kMirrorPairs, end, uint32_t(cp),
                                             [](const CodePointPair& p, uint32_t v) { return p.first < v; });
  return it != end && it->first == cp ? char32_t(it->second) : cp;
}

char32_t closingBracketOf(char32_t cp) {
  const CodePointPair* end = kBracketPairs + kBracketPairCount;
  const CodePointPair* it = std::lower_bound(kBracketPairs, end, uint32_t(cp),
                                             [](const CodePointPair& p, uint32_t v) { return p.first < v; });
  return it != end && it->first == cp ? char32_t(it->second) : 0;
}

bool isClosingBracket(char32_t cp) {
  // 64 pairs: a scan is as quick as a second sorted table, and only ON code points ask.
  for (const CodePointPair& pair : kBracketPairs) {
    if (pair.second == cp) return true;
  }
  return false;
}

bool needsBidi(std::span<const char32_t> codePoints) {
  for (char32_t cp : codePoints) {
    if (cp <= 0x58F) continue;
    switch (bidiClass(cp)) {
      case BidiClass::R: case BidiClass::AL: case BidiClass::AN: case BidiClass::RLE:
      case BidiClass::RLO: case BidiClass::RLI: case BidiClass::FSI:
        return true;
      default:
        break;
    }
  }
  return false;
}

}  // namespace dorv::ui
