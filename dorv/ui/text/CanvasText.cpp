// Canvas::drawText: the ellipsis search, vertical placement, the shadow and outline passes, glyph
// quads (split where an atlas cell crosses 256-row layers), and the per-frame glyph repair.
#include "dorv/ui/text/CanvasText.h"

#include <algorithm>
#include <cmath>

#include "dorv/ui/text/BidiParagraph.h"
#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/fonts/Font.h"
#include "dorv/ui/text/GraphemeCluster.h"
#include "dorv/ui/text/ThreadScratch.h"
#include "dorv/ui/text/TextLayout.h"

namespace dorv::ui {

namespace {

constexpr float kLayer = 256.0f;  // texels per side of an atlas layer
// 65536 * 256 is 16777216, or 2^24, up to which a float holds every whole number, so arithmetic on
// whole texel rows within this bound does not round.
constexpr float kMaxAtlasRow = 65536.0f * kLayer;  // rows of the deepest texture array, and more

// The ellipsis search's per-thread storage.
struct EllipsisScratch {
  TextLine dots;
  TextLine candidate;
  std::string candidateText;
  // prefix[b] sums the advances of the glyphs whose cluster starts before byte b.
  std::vector<float> prefix;
  std::vector<std::uint32_t> boundaries;
  std::vector<std::uint32_t> glyphAt;  // per byte: index + 1 of the glyph starting there, or 0
};

EllipsisScratch& ellipsisScratch() {
  return threadScratch<EllipsisScratch>();
}

// Lays out text[0, b) followed by the full stops into the candidate; true when it fits in max.
bool fitsWithDots(std::string_view text, std::size_t b, std::string_view dots, const Font& font,
                  const TextStyle& style, float max, EllipsisScratch& scratch) {
  scratch.candidateText.assign(text.substr(0, b));
  scratch.candidateText.append(dots);
  layoutLine(scratch.candidateText, font, style, scratch.candidate);
  return scratch.candidate.width <= max;
}

// Replaces line (the layout of text, wider than max) with the longest prefix cut at a cluster
// boundary followed by "...", or with as many full stops as fit.
void ellipsize(std::string_view text, const Font& font, const TextStyle& style, float max,
               const LayoutFacts& facts, TextLine& line) {
  EllipsisScratch& scratch = ellipsisScratch();
  layoutLine("...", font, style, scratch.dots);
  const float dotsWidth = scratch.dots.width;

  const std::size_t n = text.size();
  std::vector<float>& prefix = scratch.prefix;
  // Summing by cluster offset makes the visual order of the glyphs irrelevant. With advances 5 at
  // byte 0 and 7 at byte 2 of a 3-byte text, prefix becomes 0, 5, 5, 12.
  prefix.assign(n + 1, 0.0f);
  for (const TextGlyph& g : line.glyphs) {
    if (g.cluster < n) prefix[g.cluster + 1] += g.advance;
  }
  for (std::size_t b = 1; b <= n; ++b) prefix[b] += prefix[b - 1];

  std::vector<std::uint32_t>& boundaries = scratch.boundaries;
  boundaries.clear();
  for (std::size_t b = 0; b < n;) {
    b = nextClusterBoundary(text, b);
    boundaries.push_back(static_cast<std::uint32_t>(b));
  }

  // The estimate: widths from the metric table, when every code point is one left-to-right glyph.
  const bool estimate = !font.source && font.size > 0.0f && style.size > 0.0f &&
                        style.direction != kBidiRightToLeft && !facts.bidi &&
                        line.glyphs.size() == facts.codePoints;
  float f = 0.0f, dot = 0.0f, tabular = 0.0f, dotKerning = 0.0f;
  if (estimate) {
    f = style.size / font.size;
    dot = f * font.cells['.'].advance;
    tabular = style.tabularDigits ? f * widestDigitAdvance(font) : 0.0f;
    dotKerning = f * kerningBetween(font, '.', '.');
    // Glyphs are in text order here: the glyph starting at each byte.
    scratch.glyphAt.assign(n + 1, 0);
    for (std::size_t i = 0; i < line.glyphs.size(); ++i) {
      if (line.glyphs[i].cluster < n) scratch.glyphAt[line.glyphs[i].cluster] = static_cast<std::uint32_t>(i + 1);
    }
  }

  // Tries the cuts from the longest to the shortest, so the first one that fits is the answer; the
  // tests before fitsWithDots only spare full layouts.
  for (std::size_t k = boundaries.size(); k-- > 0;) {
    const std::uint32_t b = boundaries[k];
    // The sum is approximate, as kerning at the cut can change the real width, hence half a unit
    // of slack. With max 100 and dots 12 wide, a prefix of 88.4 goes on and one of 88.6 is
    // dropped.
    if (text[b - 1] == ' ' || max + 0.5f < dotsWidth + prefix[b]) continue;
    // glyphAt holds index + 1, so 0 means that no glyph starts at b and the cut is left to the
    // real layout.
    if (estimate && (b == n || scratch.glyphAt[b] != 0)) {
      // The glyph before b: the one before the glyph at b, or the last.
      const std::size_t next = b == n ? line.glyphs.size() : scratch.glyphAt[b] - 1;
      if (next > 0) {
        const TextGlyph& before = line.glyphs[next - 1];
        const std::uint32_t q = before.glyph;
        const float last = isAsciiDigit(q) && tabular != 0.0f
                               ? tabular
                               : f * cellOf(font, q).advance + f * kerningBetween(font, q, '.');
        // Pen position, last glyph and its tracking, then three dots with tracking and the two
        // kernings between them. With before.x 40, last 6, dot 4 and no tracking or kerning this
        // is 40 + 6 + 12 = 58.
        const float width = before.x + last + style.tracking + 3.0f * (dot + style.tracking) + 2.0f * dotKerning;
        // The margin leaves near ties to the real layout, so that rounding here does not reject a
        // cut that fits.
        if (width > max * 1.0001f + 0.0001f) continue;
      }
    }
    if (fitsWithDots(text, b, "...", font, style, max, scratch)) {
      line = scratch.candidate;
      return;
    }
  }
  // No cut fits, so the line starts empty and grows by one full stop at a time; when even one is
  // too wide it stays empty.
  layoutLine({}, font, style, line);
  for (std::size_t count = 1; count <= 3; ++count) {
    if (!fitsWithDots({}, 0, std::string_view("...", count), font, style, max, scratch)) break;
    line = scratch.candidate;
  }
}

}  // namespace

// Where a pass puts the line: its origin, squeeze and scale.
struct Canvas::TextPlacement {
  // A reference, so a placement must not outlive the font given to emitText.
  const Font& font;
  float x0;
  float y;
  // Applies horizontally only, on top of scale, which applies to both axes.
  float squeeze;
  float scale;
  float edgeOffset;
  bool distance;
};

// One glyph pass: offset, fill, outline and softness.
struct Canvas::GlyphPass {
  Point offset;
  Color fill;
  float outline;
  Color outlineColor;
  float softness;
};

// Lays the text out once into line_, which both emitText calls read, so line_ must not change
// between them. The shadow is emitted first to lie beneath the text.
void Canvas::drawText(const Rect& rect, std::string_view text, const Font& font, const TextStyle& style) {
  // Written as !(x > 0) so that a NaN size or width returns here too.
  if (font.firstLayer < 0 || !(font.size > 0.0f) || !(style.size > 0.0f) || !(rect.width > 0.0f)) return;
  if (font.source) {
    const std::shared_ptr<GlyphAtlas>& atlas = font.source->atlas();
    // Quads of source glyphs all name the same atlas slot, so a canvas draws from one glyph atlas
    // at a time; text whose font uses another one is skipped.
    if (glyphAtlas_ && glyphAtlas_ != atlas) return;
    glyphAtlas_ = atlas;
  }
  std::string_view laid = text;
  if (style.upperCase) {
    toUpperUtf8(text, upperCased_);
    laid = upperCased_;
  }
  const LayoutFacts facts = layoutLine(laid, font, style, line_);
  // Takes laid, not text, because the clusters in line_ are byte offsets into the string that was
  // laid out. With fitWidth, emitText scales the line to the rectangle instead.
  if (!style.fitWidth && line_.width > rect.width) ellipsize(laid, font, style, rect.width, facts, line_);
  const Point shift = style.shadowOffset;
  // Without offset or blur the shadow would lie exactly beneath the text, so it is left out.
  if (style.shadowColor.a > 0.0f && (shift.x != 0.0f || shift.y != 0.0f || style.shadowBlur != 0.0f)) {
    emitText({rect.x + shift.x, rect.y + shift.y, rect.width, rect.height}, text, font, style, true);
  }
  emitText(rect, text, font, style, false);
}

void Canvas::emitText(const Rect& rect, std::string_view text, const Font& font, const TextStyle& style,
                      bool shadow) {
  const float s = style.size / font.size;
  const float w = line_.width;
  // Narrow lines are stretched as well: width 200 in a rectangle of 100 gives 0.5, width 50 gives
  // 2. An empty line keeps 1, which avoids a division by zero.
  const float squeeze = style.fitWidth && w > 0.0f ? rect.width / w : 1.0f;
  const float share = style.align == TextStyle::kCenter ? 0.5f : style.align == TextStyle::kEnd ? 1.0f : 0.0f;
  // The free width is shared out by alignment: 100 minus a line of 60 leaves 40, so centred text
  // starts at 20 and end-aligned text at 40. With fitWidth nothing is left and alignment has no
  // effect.
  const float x0 = rect.x + (rect.width - squeeze * w) * share;

  float y = rect.y;
  if (style.centerVertically) {
    if (font.ascender > 0.0f) {
      // Puts the middle of the span from ascender to descender on the rectangle's middle. With
      // height 40, ascender 20, descender 4, baseline 24 and s 1, y is 20 + 8 - 24 = 4: the
      // baseline lands at 28 and the span covers 8 to 32.
      y = rect.y + rect.height / 2.0f + ((font.ascender - font.descender) / 2.0f - font.baseline) * s;
    } else if (const float c = inkCenter(text, font, style.size); c >= 0.0f) {
      y = rect.y + rect.height / 2.0f - c;
    } else {
      // Neither ascender nor ink is known, so the box of the font's size is centred.
      y = rect.y + (rect.height - font.size * s) / 2.0f;
    }
  }

  const float softness = shadow ? 1.25f * style.shadowBlur : 0.0f;
  const float extent = softness + style.outlineWidth;
  Rect clip = rect;
  // Plain text is clipped to its rectangle. Centred text may start above it or reach below it, and
  // outline or blur spreads on all sides, so the clip grows to keep those parts visible.
  if (style.centerVertically || extent > 0.0f) {
    const float pad = extent > 0.0f ? extent + 3.0f : 0.0f;
    const float top = std::min(y, rect.y) - extent - 1.0f;
    const float bottom = std::max(y + s * cellOf(font, 'H').height, rect.bottom()) + extent + 1.0f;
    clip = {rect.x - pad, top, rect.width + 2.0f * pad, bottom - top};
  }
  pushClip(clip);

  const Color fill = shadow ? style.shadowColor : style.color;
  const float edgeOffset =
      font.edgeBias + (style.weight > 0.0f ? (font.weight - style.weight) * 0.0003f : 0.0f);
  const bool distance = font.distanceGlyphs && font.distanceRange > 0.0f;
  const TextPlacement place{font, x0, y, squeeze, s, edgeOffset, distance};
  const float j = style.outlineWidth;
  if (distance) {
    if (shadow) {
      // One pass covers glyph and outline, both in the shadow colour, so that they blur as one
      // shape.
      emitGlyphs(place, {{}, fill, j, fill, softness});
    } else {
      // The outline goes first and the fill pass is laid over it.
      if (j > 0.0f) emitGlyphs(place, {{}, Color{}, j, style.outlineColor, 0.0f});
      emitGlyphs(place, {{}, fill, 0.0f, Color{}, 0.0f});
    }
  } else {
    if (j > 0.0f) {
      // Without distance data the outline is eight shifted copies under the fill. The factor 0.7
      // keeps the diagonal copies about as far out as the others: 0.7 * 1.414 is roughly 0.99.
      const float h = 0.7f * j;
      const Point offsets[8] = {{-j, 0.0f}, {j, 0.0f}, {0.0f, -j}, {0.0f, j}, {-h, -h}, {h, -h}, {-h, h}, {h, h}};
      const Color ring = shadow ? fill : style.outlineColor;
      for (const Point& o : offsets) emitGlyphs(place, {o, ring, 0.0f, Color{}, 0.0f});
    }
    emitGlyphs(place, {{}, fill, 0.0f, Color{}, 0.0f});
  }
  popClip();
}

void Canvas::emitGlyphs(const TextPlacement& place, const GlyphPass& pass) {
  const Font& font = place.font;
  // Enlarges the quad so that outline and blur have room outside the glyph's cell.
  const float pad = place.distance && (pass.outline > 0.0f || pass.softness > 0.0f)
                        ? pass.outline + pass.softness + 2.0f
                        : 0.0f;
  const float g = place.squeeze;
  const float mode = place.distance ? 4.0f : font.alphaGlyphs ? 3.0f : 2.0f;
  GlyphSource* source = font.source.get();
  // Read once before the lookups: if one of them changes the generation, the quads carry the older
  // number and refreshGlyphs visits them again.
  const std::uint64_t generation = source != nullptr ? source->atlas()->generation() : 0;
  for (const TextGlyph& glyph : line_.glyphs) {
    float ax = 0.0f, ay = 0.0f, aw = 0.0f, ah = 0.0f, o = place.scale, top = glyph.offsetY;
    float gx = glyph.x + glyph.offsetX;
    float layerBase = static_cast<float>(font.firstLayer), slot = static_cast<float>(font.atlasSlot);
    bool missing = false;
    GlyphImage image;
    if (source != nullptr) {
      image = source->glyph(glyph.glyph);
      missing = image.page < 0;
      // A missing glyph with a known size still gets a quad, which refreshGlyphs can fill in
      // later; without a width there is nothing to reserve.
      if (missing && image.width <= 0.0f) continue;
      o = place.scale * image.scale;
      ax = image.x;
      ay = image.y;
      aw = image.width;
      ah = image.height;
      layerBase = static_cast<float>(std::max(image.page, 0));
      slot = 2.0f;
      top = place.scale * font.baseline + image.top * o + glyph.offsetY;
      gx += image.left * o;
    } else {
      const GlyphCell cell = cellOf(font, glyph.glyph);
      ax = cell.x;
      ay = cell.y;
      aw = cell.width;
      ah = cell.height;
    }
    // Cells outside the texel rows a layer index can reach are skipped, so that the rows below
    // are counted exactly.
    if (!(aw > 0.0f && ah > 0.0f && ay >= 0.0f && ay + ah <= kMaxAtlasRow)) continue;

    const float end = ay + ah;
    const float first = std::floor(ay / kLayer);
    // One quad per layer touched. A cell at row 250 with 20 rows gives rows 250 to 256 in the
    // first layer and 256 to 270 in the next. Only the outer edges are padded, so the parts meet
    // without overlapping.
    for (float r = first; kLayer * r < end; r += 1.0f) {
      const float partStart = std::max(ay, kLayer * r);
      const float partEnd = std::min(kLayer * r + kLayer, end);
      const float rows = partEnd - partStart;
      const bool padTop = r == first;
      const bool padBottom = partEnd >= end;
      const Rect quad{pass.offset.x + place.x0 + g * gx - pad,
                      (partStart - ay) * o + pass.offset.y + place.y + top - (padTop ? pad : 0.0f),
                      2.0f * pad + aw * o * g,
                      rows * o + (padTop ? pad : 0.0f) + (padBottom ? pad : 0.0f)};
      Shape& record = push(Shape::kAtlasQuad, quad);
      const float rowTop = partStart - kLayer * r;  // within the layer
      // Converts the padding from canvas units back to texels, then to layer fractions: pad 4 at
      // scale 0.5 without squeeze is 8 texels, or 8 / 256 = 0.03125.
      const float padU = pad / (g * o) / kLayer;
      const float padV = pad / o / kLayer;
      record.uv = {ax / kLayer - padU, rowTop / kLayer - (padTop ? padV : 0.0f), (ax + aw) / kLayer + padU,
                   (rowTop + rows) / kLayer + (padBottom ? padV : 0.0f)};
      // Runs from the centre of the first texel to the centre of the last, without the padding: ax
      // 10 and aw 8 give 10.5 to 17.5, divided by 256.
      record.box = {(ax + 0.5f) / kLayer, (rowTop + 0.5f) / kLayer, (ax + 0.5f + aw - 1.0f) / kLayer,
                    (rowTop + 0.5f + rows - 1.0f) / kLayer};
      record.box2 = {0.0f, 0.0f, -1.0f, -1.0f};
      record.texture = {layerBase + r, slot, mode, 0.0f};
      record.fill = pass.fill;
      // The index kept below is shapes_.size() - 1, which names this quad only if the record was
      // appended.
      if (!appended(record)) continue;
      if (place.distance) {
        record.texture.w = place.edgeOffset;
        record.params = {pass.outline / o, pass.softness / o, 2.0f * font.distanceRange, 0.0f};
        record.stroke = pass.outlineColor;
      }
      if (source == nullptr) continue;
      std::uint32_t sourceIndex = 0;
      while (sourceIndex < glyphSources_.size() && glyphSources_[sourceIndex] != font.source) ++sourceIndex;
      // Each source is listed once and quads refer to it by index, so entries must keep their
      // place while quads use them.
      if (sourceIndex == glyphSources_.size()) glyphSources_.push_back(font.source);
      glyphQuads_.push_back({static_cast<std::uint32_t>(shapes_.size() - 1), sourceIndex, glyph.glyph, missing,
                             generation, image.x, image.y, record.fill, record.stroke});
      // Blanked only after the quad above has copied the colours, which refreshGlyphs puts back
      // once the glyph has a place.
      if (missing) {
        record.fill = {};
        record.stroke = {};
      }
    }
  }
}

// Patches the recorded quads whose atlas generation has moved on, without a new layout. Returns
// true, and raises revision_ once, only if a record's look changed.
bool Canvas::refreshGlyphs() {
  bool changed = false;
  for (GlyphQuad& quad : glyphQuads_) {
    GlyphSource& source = *glyphSources_[quad.source];
    const std::uint64_t generation = source.atlas()->generation();
    if (generation == quad.generation) continue;
    // Taken before the lookup, so a generation change caused by the lookup itself is noticed on
    // the next call.
    quad.generation = generation;
    Shape& record = shapes_[quad.shape];
    const GlyphImage image = source.glyph(quad.glyph);
    if (image.page < 0) {
      changed = changed || !quad.missing;
      record.fill = {};
      record.stroke = {};
      quad.missing = true;
      continue;
    }
    // Shifts the coordinates by the glyph's move instead of rebuilding them, which keeps the
    // padding: from x 10 to x 42 adds 32 / 256 = 0.125.
    const float du = (image.x - quad.atlasX) / kLayer, dv = (image.y - quad.atlasY) / kLayer;
    changed = changed || quad.missing || du != 0.0f || dv != 0.0f ||
              record.texture.x != static_cast<float>(image.page);
    record.uv = {record.uv.x + du, record.uv.y + dv, record.uv.z + du, record.uv.w + dv};
    record.box = {record.box.x + du, record.box.y + dv, record.box.z + du, record.box.w + dv};
    record.texture.x = static_cast<float>(image.page);
    record.fill = quad.fill;
    record.stroke = quad.stroke;
    quad.missing = false;
    quad.atlasX = image.x;
    quad.atlasY = image.y;
  }
  if (changed) ++revision_;
  return changed;
}

}  // namespace dorv::ui
