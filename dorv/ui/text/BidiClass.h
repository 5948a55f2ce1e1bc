// Bidirectional character properties (Unicode 17.0): class, mirrored glyph and paired brackets.
#pragma once

#include <cstdint>
#include <span>

namespace dorv::ui {

enum class BidiClass : uint8_t {
  L, R, AL, EN, ES, ET, AN, CS, NSM, BN, B, S, WS, ON, LRE, LRO, RLE, RLO, PDF, LRI, RLI, FSI, PDI
};

// The Bidi_Class of a code point, unassigned code points included; L outside the code space.
BidiClass bidiClass(char32_t cp);

// bidiClass for a sequence of code points: keeps the last table entry found and reuses it while
// the code points stay inside it, as text mostly stays within one script.
class BidiClassLookup {
public:
  BidiClass operator()(char32_t cp);

private:
  uint32_t first_ = 1, end_ = 0;  // the kept entry's code points [first, end)
  BidiClass class_ = BidiClass::L;
};

// The mirrored code point, or cp itself when it has none.
char32_t mirrorCodePoint(char32_t cp);

// The closing bracket paired with an opening bracket, or 0 when cp opens no pair.
char32_t closingBracketOf(char32_t cp);

// True when cp is the closing bracket of a pair.
bool isClosingBracket(char32_t cp);

// True when some code point above U+058F is R, AL, AN, RLE, RLO, RLI or FSI: only then can the
// text need the bidirectional algorithm in a left-to-right or automatic paragraph.
bool needsBidi(std::span<const char32_t> codePoints);

}  // namespace dorv::ui
