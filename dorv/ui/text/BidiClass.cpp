/*
 * Looks up bidirectional properties by binary search in sorted tables. A class entry packs the
 * first code point of a range above its class in the low byte, and the range lasts until the next
 * entry starts. ASCII has a direct table, and BidiClassLookup keeps the last range found so that
 * neighbouring code points skip the search.
 */
#include "dorv/ui/text/BidiClass.h"

#include <algorithm>
#include <array>

#include "dorv/ui/text/UnicodeTables.h"

namespace dorv::ui {

namespace {

constexpr uint32_t kCodeSpaceEnd = 0x110000;

// The first entry whose first code point is above cp (cp <= U+10FFFF).
const uint32_t* entryAfter(char32_t cp) {
  // The 0xFF sorts the key after an entry that starts at cp itself, whatever its class, so the
  // entry before the result covers cp. Far above U+10FFFF the shift would lose bits, hence the
  // callers' range checks.
  return std::upper_bound(kBidiClassRanges, kBidiClassRanges + kBidiClassRangeCount, uint32_t(cp) << 8 | 0xFF);
}

}  // namespace

BidiClass bidiClass(char32_t cp) {
  if (cp < 128) return BidiClass(kBidiClassAscii[cp]);
  if (cp >= kCodeSpaceEnd) return BidiClass::L;
  const uint32_t* it = entryAfter(cp);
  return it == kBidiClassRanges ? BidiClass::L : BidiClass(it[-1] & 0xFF);
}

BidiClass BidiClassLookup::operator()(char32_t cp) {
  // ASCII is answered without touching the kept range, so spaces inside Hebrew text do not evict
  // it.
  if (cp < 128) return BidiClass(kBidiClassAscii[cp]);
  if (cp >= first_ && cp < end_) return class_;
  if (cp >= kCodeSpaceEnd) return BidiClass::L;
  const uint32_t* it = entryAfter(cp);
  first_ = it == kBidiClassRanges ? 0 : it[-1] >> 8;
  end_ = it == kBidiClassRanges + kBidiClassRangeCount ? kCodeSpaceEnd : *it >> 8;
  class_ = it == kBidiClassRanges ? BidiClass::L : BidiClass(it[-1] & 0xFF);
  return class_;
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
  // The pairs are sorted by opening bracket, so the closing ones get a sorted copy of their own,
  // built on the first call.
  static const auto closing = [] {
    std::array<uint32_t, kBracketPairCount> sorted;
    for (size_t i = 0; i < kBracketPairCount; ++i) sorted[i] = kBracketPairs[i].second;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }();
  return std::binary_search(closing.begin(), closing.end(), uint32_t(cp));
}

bool needsBidi(std::span<const char32_t> codePoints) {
  BidiClassLookup lookup;
  for (char32_t cp : codePoints) {
    if (cp <= 0x58F) continue;
    switch (lookup(cp)) {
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
