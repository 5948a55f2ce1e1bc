// Inside the UI kit: layoutText with what the ellipsis search needs to know about the line.
#pragma once

#include <cstddef>
#include <string_view>

#include "dorv/ui/text/CanvasText.h"

namespace dorv::ui {

struct LayoutFacts {
  std::size_t codePoints = 0;  // decoded code points
  bool bidi = false;           // laid out through the bidirectional algorithm
};

// layoutText, telling how the line was made.
LayoutFacts layoutLine(std::string_view text, const Font& font, const TextStyle& style, TextLine& out);

inline bool isAsciiDigit(std::uint32_t c) { return c >= '0' && c <= '9'; }

}  // namespace dorv::ui
