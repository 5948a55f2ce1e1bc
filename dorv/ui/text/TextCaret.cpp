// Caret stops of a laid-out line, for text fields: from an x to a byte offset and back.
#include <algorithm>

#include "dorv/ui/text/CanvasText.h"

namespace dorv::ui {

std::uint32_t caretAtX(const TextLine& line, float x, std::uint32_t textLength) {
  if (line.glyphs.empty()) return 0;
  const TextGlyph* hit = &line.glyphs.back();
  for (const TextGlyph& g : line.glyphs) {
    if (x < g.x + g.advance) {
      hit = &g;
      break;
    }
  }
  const std::uint32_t a = hit->cluster;
  std::uint32_t b = textLength;
  for (const TextGlyph& g : line.glyphs) {
    if (g.cluster > a && g.cluster < b) b = g.cluster;
  }
  return (x < hit->x + hit->advance / 2.0f) == hit->rtl ? b : a;
}

float caretX(const TextLine& line, std::uint32_t byteOffset) {
  if (line.glyphs.empty()) return 0.0f;
  // The glyphs of the cluster at the offset: its leading edge.
  const TextGlyph* at = nullptr;
  for (const TextGlyph& g : line.glyphs) {
    if (g.cluster != byteOffset) continue;
    if (at == nullptr) {
      at = &g;
    } else if (at->rtl ? g.x + g.advance > at->x + at->advance : g.x < at->x) {
      at = &g;
    }
  }
  if (at != nullptr) return at->rtl ? at->x + at->advance : at->x;
  // Otherwise the trailing edge of the last cluster before the offset.
  const TextGlyph* before = nullptr;
  for (const TextGlyph& g : line.glyphs) {
    if (g.cluster >= byteOffset) continue;
    if (before == nullptr || g.cluster > before->cluster) {
      before = &g;
    } else if (g.cluster == before->cluster &&
               (before->rtl ? g.x < before->x : g.x + g.advance > before->x + before->advance)) {
      before = &g;
    }
  }
  if (before != nullptr) return before->rtl ? before->x : before->x + before->advance;
  return line.glyphs.front().rtl ? line.width : 0.0f;
}

}  // namespace dorv::ui
