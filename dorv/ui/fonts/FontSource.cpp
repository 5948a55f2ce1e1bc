/*
 * Shapes text into positioned glyphs and turns glyph keys into atlas images, with a cache in front
 * of each job. A shape call first looks for the run in two cache generations; on a miss the text
 * is split by face and script and each piece goes through HarfBuzz. The keys it hands out come
 * back later through glyph, which rasterises the outline and places it in the atlas. The HarfBuzz
 * buffer and the scratch members are reused between calls, so calls must not overlap. An atlas
 * must be set before the first glyph call.
 */
#include "dorv/ui/fonts/FontSource.h"

#include <hb.h>

#include <algorithm>
#include <cstring>

#include "dorv/ui/text/GraphemeCluster.h"
#include "dorv/ui/fonts/GlyphRaster.h"

namespace dorv::ui {

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

uint64_t fnv1a(const uint8_t* bytes, size_t count) {
  uint64_t hash = kFnvOffset;
  for (size_t i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
  return hash;
}

// Decodes the code point at text[i] and advances i; a malformed sequence gives U+FFFD.
char32_t nextCodePoint(std::string_view text, size_t& i) {
  const uint8_t lead = uint8_t(text[i++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (extra == 0 || lead > 0xF4) return 0xFFFD;
  // Keeps the payload bits of the lead byte: 5, 4 or 3 of them for 1, 2 or 3 further bytes. E2 82
  // AC starts as 2, then becomes 0x82 and finally 0x20AC.
  char32_t cp = lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    // The byte that breaks the sequence is not consumed, so decoding resumes at it. The lead byte
    // is already passed, so every call moves i forward and the callers' loops end.
    if (i >= text.size() || (uint8_t(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = cp << 6 | (uint8_t(text[i++]) & 0x3F);
  }
  return cp;
}

bool isNeutralScript(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// The draw callbacks, forwarding HarfBuzz's outline to a GlyphRaster.
void drawMoveTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  static_cast<GlyphRaster*>(data)->moveTo(x, y);
}
void drawLineTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  static_cast<GlyphRaster*>(data)->lineTo(x, y);
}
void drawQuadraticTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x,
                     float y, void*) {
  static_cast<GlyphRaster*>(data)->quadraticTo(cx, cy, x, y);
}
void drawCubicTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x,
                 float c2y, float x, float y, void*) {
  static_cast<GlyphRaster*>(data)->cubicTo(c1x, c1y, c2x, c2y, x, y);
}
void drawClosePath(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
  static_cast<GlyphRaster*>(data)->closePath();
}

hb_draw_funcs_t* drawFunctions() {
  // Built on first use, then shared by every glyph and kept for the life of the program.
  static hb_draw_funcs_t* const funcs = [] {
    hb_draw_funcs_t* f = hb_draw_funcs_create();
    hb_draw_funcs_set_move_to_func(f, drawMoveTo, nullptr, nullptr);
    hb_draw_funcs_set_line_to_func(f, drawLineTo, nullptr, nullptr);
    hb_draw_funcs_set_quadratic_to_func(f, drawQuadraticTo, nullptr, nullptr);
    hb_draw_funcs_set_cubic_to_func(f, drawCubicTo, nullptr, nullptr);
    hb_draw_funcs_set_close_path_func(f, drawClosePath, nullptr, nullptr);
    hb_draw_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

constexpr GlyphImage kEmptyImage{};

}  // namespace

void drawGlyphOutline(const Face& face, uint32_t glyphId, GlyphRaster& raster) {
  hb_font_get_glyph_shape(face.font, glyphId, drawFunctions(), &raster);
}

size_t CacheKeyHash::operator()(std::string_view bytes) const {
  return size_t(fnv1a(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

size_t CacheKeyHash::operator()(uint32_t key) const {
  uint8_t bytes[4];
  std::memcpy(bytes, &key, 4);
  return size_t(fnv1a(bytes, 4));
}

Face::Face(std::span<const uint8_t> fileBytes) : bytes(fileBytes.begin(), fileBytes.end()) {
  // The blob points into bytes without copying or owning them, so bytes must neither change nor
  // move while the HarfBuzz objects live. That is why a Face cannot be copied.
  blob = hb_blob_create(reinterpret_cast<const char*>(bytes.data()), unsigned(bytes.size()),
                        HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  face = hb_face_create(blob, 0);
}

Face::~Face() {
  if (font != nullptr) hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
}

FontSource::FontSource()
    : buffer_(hb_buffer_create()), rasterScratch_(std::make_unique<GlyphRasterScratch>()) {}

FontSource::~FontSource() { hb_buffer_destroy(buffer_); }

void FontSource::shape(std::string_view text, size_t start, size_t end, bool rtl,
                       std::vector<ShapedGlyph>& out) {
  const size_t contextStart = start - std::min(start, kShapeContext);
  const size_t contextEnd = std::min(end + kShapeContext, text.size());
  keyScratch_.assign(text.substr(contextStart, contextEnd - contextStart));
  // The two lengths mark which part of the context is the run. In "abc", the runs [0, 1) and [1,
  // 2) have the same context bytes, but lengths 0 and 2 against 1 and 1. The key leaves out faces
  // and size, so both must stay fixed once runs are cached.
  const uint64_t before = start - contextStart, after = contextEnd - end;
  for (uint64_t value : {before, after}) {
    for (int i = 0; i < 8; ++i) keyScratch_.push_back(char(uint8_t(value >> (8 * i))));
  }
  keyScratch_.push_back(rtl ? 1 : 0);

  const size_t first = out.size();
  const auto appendRebased = [&](const std::vector<ShapedGlyph>& glyphs) {
    for (ShapedGlyph g : glyphs) {
      // Cached clusters count from the start of the run, so one entry serves the same text at
      // other positions: a stored 3 becomes 43 for a run starting at 40.
      g.cluster += uint32_t(start);
      out.push_back(g);
    }
  };
  if (auto hit = shapeCache_.find(keyScratch_); hit != shapeCache_.end()) {
    appendRebased(hit->second);
    return;
  }
  // A hit in the older generation is moved to the current one, so runs still in use outlive the
  // next rotation.
  if (auto old = previousShapeCache_.find(keyScratch_); old != previousShapeCache_.end()) {
    appendRebased(old->second);
    previousShapeCache_.erase(old);
  } else {
    shapeRuns(text, start, end, rtl, out);
  }
  // A full current generation becomes the older one and the previous older one is dropped, which
  // bounds the cache without tracking the use of each entry.
  if (shapeCache_.size() >= kShapeGeneration) {
    previousShapeCache_.clear();
    std::swap(shapeCache_, previousShapeCache_);
  }
  // Copied from out, where first skips glyphs that were there before the call. The rotation above
  // therefore cannot invalidate it.
  std::vector<ShapedGlyph> entry(out.begin() + std::ptrdiff_t(first), out.end());
  for (ShapedGlyph& g : entry) g.cluster -= uint32_t(start);
  shapeCache_.insert_or_assign(keyScratch_, std::move(entry));
}

std::vector<ShapeRun> FontSource::itemise(std::string_view text, size_t start, size_t end,
                                          bool rtl) const {
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  std::vector<ShapeRun> runs;
  for (size_t at = start; at < end;) {
    // Works by whole grapheme clusters so that a base character and its marks get the same face. A
    // cluster reaching past end is cut there.
    const size_t next = std::min(nextClusterBoundary(text, at), end);
    // Face 0 also serves clusters that no face covers completely.
    size_t face = 0;
    for (size_t f = 0; f < faces.size(); ++f) {
      bool covered = true;
      for (size_t i = at; i < next && covered;) {
        const char32_t cp = nextCodePoint(text, i);
        hb_codepoint_t glyph;
        covered = isInvisibleFormat(cp) || hb_font_get_nominal_glyph(faces[f]->font, cp, &glyph);
      }
      if (covered) {
        face = f;
        break;
      }
    }
    uint32_t script = 0;
    for (size_t i = at; i < next;) {
      const hb_script_t s = hb_unicode_script(unicode, nextCodePoint(text, i));
      if (!isNeutralScript(s)) {
        script = s;
        break;
      }
    }
    // Script 0 means only neutral characters so far, and it joins either neighbour on the same
    // face. In "(abc", the bracket opens a run with script 0, which turns Latin at the "a".
    if (!runs.empty() && runs.back().face == face &&
        (script == 0 || runs.back().script == 0 || runs.back().script == script)) {
      runs.back().end = next;
      if (runs.back().script == 0) runs.back().script = script;
    } else {
      runs.push_back({at, next, face, script});
    }
    at = next;
  }
  // Neutral runs are still left where the face changed. Each takes the script of the run before
  // it, already settled by this left-to-right pass; the first one looks at the run after it, and
  // Common is the last resort.
  for (size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].script != 0) continue;
    if (i > 0) {
      runs[i].script = runs[i - 1].script;
    } else {
      runs[i].script = runs.size() > 1 ? runs[1].script : uint32_t(HB_SCRIPT_COMMON);
    }
    if (runs[i].script == 0) runs[i].script = uint32_t(HB_SCRIPT_COMMON);
  }
  // HarfBuzz returns each right-to-left run in visual order, so reversing the runs puts the whole
  // line in visual order.
  if (rtl) std::reverse(runs.begin(), runs.end());
  return runs;
}

void FontSource::shapeRuns(std::string_view text, size_t start, size_t end, bool rtl,
                           std::vector<ShapedGlyph>& out) {
  for (const ShapeRun& run : itemise(text, start, end, rtl)) {
    const Face& face = *faces[run.face];
    hb_buffer_clear_contents(buffer_);
    // Passing the whole text with an offset and length lets HarfBuzz see the characters around the
    // run, and makes clusters offsets into text rather than into the run.
    hb_buffer_add_utf8(buffer_, text.data(), int(text.size()), unsigned(run.start),
                       int(run.end - run.start));
    hb_buffer_set_direction(buffer_, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, hb_script_t(run.script));
    hb_buffer_set_language(buffer_, hb_language_get_default());
    hb_shape(face.font, buffer_, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &count);
    const float k = size / face.unitsPerEm;
    for (unsigned i = 0; i < count; ++i) {
      // Eight bits hold the face index and 24 the glyph id: glyph 36 of face 1 gives 16777252. The
      // vertical offset is negated because ShapedGlyph counts downwards.
      out.push_back({uint32_t(run.face) << 24 | (infos[i].codepoint & 0xFFFFFFu), infos[i].cluster,
                     float(positions[i].x_advance) * k, float(positions[i].x_offset) * k,
                     -float(positions[i].y_offset) * k});
    }
  }
}

GlyphImage FontSource::glyph(uint32_t key) {
  // A new generation means the atlas has dropped its pages, so the cached rectangles no longer
  // point at their images.
  if (atlas_->generation() != cacheGeneration_) {
    glyphCache_.clear();
    cacheGeneration_ = atlas_->generation();
  }
  if (auto hit = glyphCache_.find(key); hit != glyphCache_.end()) return hit->second;
  const GlyphImage image = rasteriseGlyph(key);
  // While the atlas is full, an empty image may only mean lack of room, so it is not remembered as
  // the glyph's final answer.
  if (image.page < 0 && atlas_->full()) return image;
  glyphCache_.emplace(key, image);
  return image;
}

GlyphImage FontSource::rasteriseGlyph(uint32_t key) {
  const size_t faceIndex = key >> 24;
  const hb_codepoint_t id = key & 0xFFFFFFu;
  if (faceIndex >= faces.size()) return kEmptyImage;
  const Face& face = *faces[faceIndex];
  hb_glyph_extents_t extents;
  if (!hb_font_get_glyph_extents(face.font, id, &extents) || extents.width == 0 ||
      extents.height == 0) {
    return kEmptyImage;
  }
  const float x0 = float(extents.x_bearing), x1 = float(extents.x_bearing + extents.width);
  const float y0 = float(extents.y_bearing), y1 = float(extents.y_bearing + extents.height);
  // The extents can be negative, so the edges are sorted first: y_bearing 700 and height -710 give
  // the range -10 to 700.
  const GlyphFit fit = fitGlyph(std::min(x0, x1), std::max(x0, x1), std::min(y0, y1),
                                std::max(y0, y1), size, face.unitsPerEm, distanceRange);
  if (!fit.ok) return kEmptyImage;
  GlyphRaster raster(fit, *rasterScratch_);
  drawGlyphOutline(face, id, raster);
  raster.image(distanceRange, imageScratch_);
  GlyphImage image{-1, 0, 0, float(fit.width), float(fit.height), float(fit.ox), float(fit.oy),
                   float(fit.u)};
  int page = -1;
  float rect[4];
  // If placing fails, the image keeps its measurements but has page -1.
  if (atlas_->place(fit.width, fit.height, imageScratch_, page, rect) && page >= 0) {
    image = {page, rect[0], rect[1], rect[2], rect[3], float(fit.ox), float(fit.oy), float(fit.u)};
  }
  return image;
}

}  // namespace dorv::ui
