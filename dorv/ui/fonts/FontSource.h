// The glyph source of loaded fonts: HarfBuzz faces searched in order, shaping with a two-generation
// run cache, and a glyph-image cache in front of the rasteriser. GUI thread only.
#pragma once

#include <string>
#include <unordered_map>

#include "dorv/ui/fonts/Font.h"

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;
struct hb_buffer_t;

namespace dorv::ui {

// One face of a font file: its own copy of the bytes and the HarfBuzz objects over them. The font
// is scaled to unitsPerEm, so HarfBuzz reports everything in font units.
struct Face {
  explicit Face(std::span<const uint8_t> fileBytes);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  std::vector<uint8_t> bytes;
  hb_blob_t* blob = nullptr;
  hb_face_t* face = nullptr;
  hb_font_t* font = nullptr;  // made by loadFont once the face has glyphs
  float unitsPerEm = 1000;
};

// FNV-1a (64-bit) over the bytes of a cache key.
struct CacheKeyHash {
  size_t operator()(std::string_view bytes) const;
  size_t operator()(uint32_t key) const;
};

// A run of text shaped with one face and one script (an ISO 15924 tag as HarfBuzz gives it).
struct ShapeRun {
  size_t start = 0, end = 0;
  size_t face = 0;
  uint32_t script = 0;
  bool operator==(const ShapeRun&) const = default;
};

class GlyphRaster;
struct GlyphRasterScratch;

// Feeds a glyph's outline (font units) to a raster.
void drawGlyphOutline(const Face& face, uint32_t glyphId, GlyphRaster& raster);

class FontSource final : public GlyphSource {
 public:
  // Shape-cache generations hold at most this many runs.
  static constexpr size_t kShapeGeneration = 256;
  // Bytes of text on each side of a run that take part in its cache key.
  static constexpr size_t kShapeContext = 20;

  FontSource();
  ~FontSource() override;

  void shape(std::string_view text, size_t start, size_t end, bool rtl,
             std::vector<ShapedGlyph>& out) override;
  GlyphImage glyph(uint32_t key) override;
  std::shared_ptr<GlyphAtlas>& atlas() override { return atlas_; }

  // Splits [start, end) into runs by face coverage and script, in shaping order (reversed when
  // rtl).
  std::vector<ShapeRun> itemise(std::string_view text, size_t start, size_t end, bool rtl) const;
  // Shapes each run of itemise with HarfBuzz (the uncached path of shape).
  void shapeRuns(std::string_view text, size_t start, size_t end, bool rtl,
                 std::vector<ShapedGlyph>& out);
  // Rasterises one glyph key and places its image in the atlas (no cache).
  GlyphImage rasteriseGlyph(uint32_t key);

  using ShapeCache = std::unordered_map<std::string, std::vector<ShapedGlyph>, CacheKeyHash>;

  std::vector<std::shared_ptr<Face>> faces;  // at least one
  float size = 40;
  float distanceRange = 6;

  const ShapeCache& shapeCache() const { return shapeCache_; }
  const ShapeCache& previousShapeCache() const { return previousShapeCache_; }
  const std::unordered_map<uint32_t, GlyphImage, CacheKeyHash>& glyphCache() const {
    return glyphCache_;
  }
  // Images go to this atlas from now on; every cached image is forgotten.
  void setAtlas(std::shared_ptr<GlyphAtlas> atlas) {
    atlas_ = std::move(atlas);
    glyphCache_.clear();
    cacheGeneration_ = atlas_->generation();
  }

 private:
  std::shared_ptr<GlyphAtlas> atlas_;
  hb_buffer_t* buffer_ = nullptr;
  std::unordered_map<uint32_t, GlyphImage, CacheKeyHash> glyphCache_;
  uint64_t cacheGeneration_ = 0;
  ShapeCache shapeCache_;
  ShapeCache previousShapeCache_;
  std::string keyScratch_;
  std::unique_ptr<GlyphRasterScratch> rasterScratch_;
  std::vector<uint8_t> imageScratch_;
};

}  // namespace dorv::ui
