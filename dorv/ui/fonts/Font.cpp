/*
 * Turns the bytes of a font file into a Font value: it checks the options, opens a Face, wraps it
 * in a FontSource tied to an atlas, then fills in the vertical metrics and the cells for code
 * points 32 to 255. HarfBuzz is set to answer in font units, and one factor turns these into
 * pixels. No glyph is rasterised here; that waits for FontSource::glyph.
 */
#include "dorv/ui/fonts/Font.h"

#include <hb.h>

#include <cmath>

#include "dorv/ui/fonts/FontSource.h"

namespace dorv::ui {

namespace {

std::optional<Font> fail(std::string* error, const char* message) {
  if (error != nullptr) *error = message;
  return std::nullopt;
}

// usWeightClass from the OS/2 table; 400 when missing or outside 1..1000.
float weightClass(hb_face_t* face) {
  hb_blob_t* table = hb_face_reference_table(face, HB_TAG('O', 'S', '/', '2'));
  unsigned length = 0;
  const char* data = hb_blob_get_data(table, &length);
  int weight = 400;
  // The field is a big-endian 16-bit number at offset 4: bytes 0x01 0x90 give 256 + 144 = 400.
  if (data != nullptr && length >= 6) weight = uint8_t(data[4]) << 8 | uint8_t(data[5]);
  hb_blob_destroy(table);
  return weight >= 1 && weight <= 1000 ? float(weight) : 400.0f;
}

}  // namespace

std::optional<Font> loadFont(std::span<const uint8_t> bytes, const FontOptions& options,
                             std::string* error) {
  if (bytes.size() < 12 || bytes.size() > (size_t(1) << 30)) return fail(error, "Malformed font");
  // Written so that NaN fails every test.
  if (!(options.size >= 8 && options.size <= 160) ||
      !(options.distanceRange >= 1 && options.distanceRange <= options.size / 2)) {
    return fail(error, "Font size or distance range out of bounds");
  }
  auto face = std::make_shared<Face>(bytes);
  if (hb_face_get_glyph_count(face->face) == 0) return fail(error, "Malformed font");
  face->unitsPerEm = float(std::max(hb_face_get_upem(face->face), 16u));
  face->font = hb_font_create(face->face);
  hb_font_set_scale(face->font, int(face->unitsPerEm), int(face->unitsPerEm));

  auto source = std::make_shared<FontSource>();
  source->faces.push_back(face);
  source->setAtlas(options.atlas ? options.atlas : GlyphAtlas::shared());
  source->size = options.size;
  source->distanceRange = options.distanceRange;

  // Font units to pixels: at size 40 with 1000 units per em, s is 0.04 and an ascender of 800
  // becomes 32.
  const float s = options.size / face->unitsPerEm;
  Font font;
  font.firstLayer = 0;
  font.atlasSlot = 2;
  font.size = options.size;
  font.alphaGlyphs = true;
  font.distanceGlyphs = true;
  font.distanceRange = options.distanceRange;
  font.weight = weightClass(face->face);

  hb_font_extents_t extents{};
  hb_font_get_h_extents(face->font, &extents);
  font.ascender = float(extents.ascender) * s;
  font.descender = -float(extents.descender) * s;
  if (font.ascender <= 0) {
    font.ascender = 0.8f * options.size;
    font.descender = 0.2f * options.size;
  }
  font.baseline = font.ascender;

  for (hb_codepoint_t cp = 32; cp < 256; ++cp) {
    hb_codepoint_t glyph = 0;
    if (!hb_font_get_nominal_glyph(face->font, cp, &glyph)) continue;
    GlyphCell& cell = font.cells[cp];
    cell.advance = float(hb_font_get_glyph_h_advance(face->font, glyph)) * s;
    cell.height = font.ascender + font.descender;
    hb_glyph_extents_t ink;
    if (hb_font_get_glyph_extents(face->font, glyph, &ink) && ink.height != 0) {
      // HarfBuzz's y axis points up, so ink height is negative. With ascender 32 and s 0.04,
      // y_bearing 700 and height -700 give top 4 and bottom 32, which is the baseline.
      cell.top = font.ascender - float(ink.y_bearing) * s;
      cell.bottom = font.ascender - float(ink.y_bearing + ink.height) * s;
    }
  }
  font.source = std::move(source);
  return font;
}

}  // namespace dorv::ui
