// One line of UTF-8 text laid out into glyphs, measuring, and the small text helpers around it.
#include "dorv/ui/text/TextLayout.h"

#include <algorithm>
#include <vector>

#include "dorv/ui/text/BidiClass.h"
#include "dorv/ui/text/BidiParagraph.h"
#include "dorv/ui/fonts/Font.h"
#include "dorv/ui/text/GraphemeCluster.h"
#include "dorv/ui/text/ThreadScratch.h"

namespace dorv::ui {

namespace {

// Per-thread working storage; kept between calls so that warm layouts allocate nothing.
struct LayoutScratch {
  std::vector<char32_t> codePoints;
  std::vector<std::uint32_t> offsets;  // byte offset of each code point, then the text's length
  std::vector<ShapedGlyph> shaped;
  std::vector<std::uint8_t> levels;
  std::vector<BidiRun> runs;
  std::uint64_t layouts = 0;
};

LayoutScratch& layoutScratch() {
  return threadScratch<LayoutScratch>();
}

// measureText's own buffers, apart from the layout's so that measuring may run inside drawing.
struct MeasureScratch {
  std::string upperCased;
  TextLine line;
};

MeasureScratch& measureScratch() {
  return threadScratch<MeasureScratch>();
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// Malformed input yields '?' and moves the cursor a single byte, so a loop over the text ends
// whatever the bytes are. At the end of the text it returns 0 and leaves the cursor alone.
char32_t decodeUtf8(std::string_view text, std::size_t& cursor) {
  if (cursor >= text.size()) return 0;
  const auto b0 = static_cast<unsigned char>(text[cursor]);
  if (b0 < 0x80) {
    ++cursor;
    return b0 < 32 || b0 == 127 ? U'?' : char32_t(b0);
  }
  std::size_t length = 0;
  char32_t value = 0;
  // Leads 0xC0 and 0xC1 could only spell values below 0x80; leaving them out here spares two-byte
  // forms the overlong test below. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    value = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    value = b0 & 0x07;
  } else {
    ++cursor;
    return U'?';
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (cursor + i >= text.size() || !isContinuation(static_cast<unsigned char>(text[cursor + i]))) {
      // Only the lead byte is consumed, so the next call looks afresh at the byte that broke the
      // sequence: E2 41 reads as '?' and then 'A'.
      ++cursor;
      return U'?';
    }
    value = value << 6 | (static_cast<unsigned char>(text[cursor + i]) & 0x3F);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  if (overlong || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
    ++cursor;
    return U'?';
  }
  cursor += length;
  return value >= 127 && value <= 159 ? U'?' : value;
}

// Works in three passes: decode to code points with byte offsets, emit glyphs run by run in visual
// order, then walk the glyphs to adjust advances and assign x. A glyph's cluster is a byte offset
// into text, which the caret functions rely on.
LayoutFacts layoutLine(std::string_view text, const Font& font, const TextStyle& style, TextLine& out) {
  out.glyphs.clear();
  out.width = 0.0f;
  LayoutFacts facts;
  // The negated tests also turn away NaN. The line is already empty by then, and the facts report
  // 0 code points whatever the text.
  if (!(font.size > 0.0f) || !(style.size > 0.0f)) return facts;
  LayoutScratch& scratch = layoutScratch();
  ++scratch.layouts;

  std::vector<char32_t>& cps = scratch.codePoints;
  std::vector<std::uint32_t>& offsets = scratch.offsets;
  cps.clear();
  offsets.clear();
  for (std::size_t cursor = 0; cursor < text.size();) {
    offsets.push_back(static_cast<std::uint32_t>(cursor));
    cps.push_back(decodeUtf8(text, cursor));
  }
  // This extra entry makes offsets[run.end] valid for a run that reaches the end of the text.
  offsets.push_back(static_cast<std::uint32_t>(text.size()));
  facts.codePoints = cps.size();

  std::vector<BidiRun>& runs = scratch.runs;
  runs.clear();
  facts.bidi = style.direction == kBidiRightToLeft || needsBidi(cps);
  if (facts.bidi) {
    const BidiParagraph paragraph = analyseBidiParagraph(cps, style.direction);
    applyLineLevels(cps, paragraph, 0, cps.size(), scratch.levels);
    reorderLine(scratch.levels, 0, runs);
  } else if (!cps.empty()) {
    runs.push_back({0, cps.size(), 0});
  }

  const float s = style.size / font.size;
  std::vector<TextGlyph>& glyphs = out.glyphs;
  for (const BidiRun& run : runs) {
    const bool rtl = (run.level & 1) != 0;
    if (font.source) {
      scratch.shaped.clear();
      font.source->shape(text, offsets[run.start], offsets[run.end], rtl, scratch.shaped);
      for (const ShapedGlyph& g : scratch.shaped) {
        glyphs.push_back({g.glyph, g.cluster, 0.0f, g.advance * s, g.offsetX * s, g.offsetY * s, rtl});
      }
      continue;
    }
    for (std::size_t k = 0; k < run.end - run.start; ++k) {
      // Right-to-left runs are emitted backwards, as x grows to the right: a run with start 2 and
      // end 5 gives 4, 3, 2.
      const std::size_t i = rtl ? run.end - 1 - k : run.start + k;
      const char32_t cp = cps[i];
      if (isInvisibleFormat(cp)) {
        // The zero-width entry keeps this code point's offset among the clusters, so caretX can
        // still find it.
        glyphs.push_back({0, offsets[i], 0.0f, 0.0f, 0.0f, 0.0f, rtl});
      } else {
        const char32_t shown = rtl ? mirrorCodePoint(cp) : cp;
        glyphs.push_back({shown, offsets[i], 0.0f, s * cellOf(font, shown).advance, 0.0f, 0.0f, rtl});
      }
    }
  }

  const float tabular = style.tabularDigits ? s * widestDigitAdvance(font) : 0.0f;
  float pen = 0.0f;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    TextGlyph& g = glyphs[i];
    const bool last = i + 1 == glyphs.size();
    // A shaped cluster may span several glyphs; these flags let tracking be added once per cluster
    // and confine digit widening to clusters of one glyph.
    const bool clusterEnd = last || glyphs[i + 1].cluster != g.cluster;
    const bool clusterStart = i == 0 || glyphs[i - 1].cluster != g.cluster;
    if (tabular != 0.0f && clusterEnd && clusterStart && g.cluster < text.size() &&
        isAsciiDigit(static_cast<unsigned char>(text[g.cluster]))) {
      // Centres the digit in its wider cell: an advance of 6 in a tabular 8 shifts it by 1.
      g.offsetX += (tabular - g.advance) / 2.0f;
      g.advance = tabular;
    }
    if (!font.source && !last &&
        !(tabular != 0.0f && (isAsciiDigit(g.glyph) || isAsciiDigit(glyphs[i + 1].glyph)))) {
      // Pairs touching a digit are skipped under tabular digits, as kerning would undo the equal
      // widths.
      g.advance += s * kerningBetween(font, g.glyph, glyphs[i + 1].glyph);
    }
    if (clusterEnd) g.advance += style.tracking;
    // The position is taken before the pen moves, and tracking counts after the last cluster too:
    // two unkerned glyphs of 10 with tracking 2 sit at 0 and 12, width 24.
    g.x = pen;
    pen += g.advance;
  }
  out.width = pen;
  return facts;
}

void layoutText(std::string_view text, const Font& font, const TextStyle& style, TextLine& out) {
  layoutLine(text, font, style, out);
}

void layoutStyledText(std::string_view text, const Font& font, const TextStyle& style, TextLine& out) {
  if (!style.upperCase) {
    layoutLine(text, font, style, out);
    return;
  }
  std::string& upper = measureScratch().upperCased;
  // Clusters now index the upper-cased copy; they still fit the original because the conversion
  // keeps every byte position.
  toUpperUtf8(text, upper);
  layoutLine(upper, font, style, out);
}

float measureText(std::string_view text, const Font& font, const TextStyle& style) {
  MeasureScratch& scratch = measureScratch();
  layoutStyledText(text, font, style, scratch.line);
  return scratch.line.width;
}

float measureTextAtSize(std::string_view text, const Font& font, float size) {
  TextStyle style;
  style.size = size;
  return measureText(text, font, style);
}

std::uint64_t textLayoutCount() { return layoutScratch().layouts; }

void toUpperUtf8(std::string_view text, std::string& out) {
  out.assign(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto b = static_cast<unsigned char>(out[i]);
    if (b >= 'a' && b <= 'z') {
      out[i] = static_cast<char>(b - 32);
    } else if (i + 1 < out.size() && (b == 0xC3 || b == 0xC5)) {
      const auto next = static_cast<unsigned char>(out[i + 1]);
      // U+00E0..U+00F6 and U+00F8..U+00FE are C3 A0..B6 and C3 B8..BE; U+0153 is C5 93.
      const bool latin1 = b == 0xC3 && next >= 0xA0 && next <= 0xBE && next != 0xB7;
      if (latin1 || (b == 0xC5 && next == 0x93)) {
        // C3 A9 becomes C3 89. Bytes are swapped one for one, so the length never changes; the
        // increment then steps over the second byte.
        out[i + 1] = static_cast<char>(latin1 ? next - 0x20 : 0x92);
        ++i;
      }
    }
  }
}

float widestDigitAdvance(const Font& font) {
  float widest = 0.0f;
  for (char c = '0'; c <= '9'; ++c) widest = std::max(widest, font.cells[static_cast<unsigned char>(c)].advance);
  return widest;
}

float kerningBetween(const Font& font, std::uint32_t left, std::uint32_t right) {
  if (!font.kerning) return 0.0f;
  // The left glyph fills the upper 32 bits, so a pair and its reverse are separate entries.
  const auto found = font.kerning->find(std::uint64_t(left) << 32 | right);
  return found != font.kerning->end() ? found->second : 0.0f;
}

// Vertical middle of the ink, scaled to the given size; -1 means no ink or no usable font size.
// The H decides alone when it has ink, so the result does not shift with the text: top 4 and
// bottom 28 at font size 32 and size 16 give 16 * 16 / 32 = 8.
float inkCenter(std::string_view text, const Font& font, float size) {
  if (!(font.size > 0.0f)) return -1.0f;
  const GlyphCell h = cellOf(font, 'H');
  float top = h.top, bottom = h.bottom;
  if (!(top < bottom)) {
    bool any = false;
    for (std::size_t cursor = 0; cursor < text.size();) {
      const GlyphCell cell = cellOf(font, decodeUtf8(text, cursor));
      if (!(cell.top < cell.bottom)) continue;
      top = any ? std::min(top, cell.top) : cell.top;
      bottom = any ? std::max(bottom, cell.bottom) : cell.bottom;
      any = true;
    }
    if (!any) return -1.0f;
  }
  return (top + bottom) / 2.0f * size / font.size;
}

}  // namespace dorv::ui
