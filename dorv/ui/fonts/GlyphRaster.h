// The rasteriser's core: fits a glyph's ink box into an image, scan-converts an outline (font
// units, y up) at four times the image's resolution into exact signed-area coverage, and turns it
// into an image of two bytes a texel: a signed distance value and a coverage value. Buffers are
// local to one raster.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace dorv::ui {

// Where a glyph's image lies: s pixels per font unit (after the reduction u), the image origin
// (ox, oy) in texels from the glyph origin (y down) and its size; ok is false when even the last
// reduction leaves a side outside 1..256.
struct GlyphFit {
  double s = 0, u = 1;
  int ox = 0, oy = 0, width = 0, height = 0;
  bool ok = false;
};

// The fit of an ink box [minX, maxX] x [minY, maxY] (font units) at size / unitsPerEm pixels per
// unit with a margin of ceil(range) + 1 texels, reduced up to eight times to fit 256 x 256.
GlyphFit fitGlyph(float minX, float maxX, float minY, float maxY, float size, float unitsPerEm,
                  float distanceRange);

// Working memory of the rasteriser, kept between glyphs so that rasterising allocates nothing
// once it has seen its largest glyph.
struct GlyphRasterScratch {
  std::vector<float> cells;
  std::vector<double> coverage, outside, inside, line, lineOut, bounds;
  std::vector<int> vertices;
};

class GlyphRaster {
 public:
  static constexpr int kMaxSegments = 64;

  // Rasterises with the given working memory, which must outlive the raster and serve no other
  // raster meanwhile; the first form has its own.
  GlyphRaster(const GlyphFit& fit, GlyphRasterScratch& scratch);
  explicit GlyphRaster(const GlyphFit& fit);

  // Outline commands in font units; curves are flattened into lines.
  void moveTo(float x, float y);
  void lineTo(float x, float y);
  void quadraticTo(float cx, float cy, float x, float y);
  void cubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
  void closePath();

  // Segments the last curve was flattened into.
  int lastSegments() const { return lastSegments_; }

  // Adds one edge in fine-grid coordinates (4 cells a texel, y down).
  void addEdge(double x0, double y0, double x1, double y1);
  // Records every edge added from now on as {x0, y0, x1, y1} (for checking the scan conversion).
  void logEdges(std::vector<std::array<double, 4>>* log) { edgeLog_ = log; }

  // The fine grid's coverage per cell (0..1 in steps of 1/255), in memory order.
  std::vector<double> coverage() const;
  // The image: width x height texels, rows top to bottom, distance byte then coverage byte.
  // Uses the scratch's coverage and distance grids.
  void image(float distanceRange, std::vector<uint8_t>& bytes);
  std::vector<uint8_t> image(float distanceRange);

  int fineWidth() const { return sw_; }
  int fineHeight() const { return sh_; }

 private:
  GlyphRaster(const GlyphFit& fit, GlyphRasterScratch* shared);
  void lineToFine(double fx, double fy);
  void computeCoverage(std::vector<double>& c) const;
  double fineX(double x) const { return (x * s_ - ox_) * 4.0; }
  double fineY(double y) const { return (-y * s_ - oy_) * 4.0; }

  int width_, height_, sw_, sh_;
  double s_, ox_, oy_;
  std::unique_ptr<GlyphRasterScratch> own_;
  GlyphRasterScratch& scratch_;
  std::vector<float>& cells_;  // sw * sh plus two spare cells
  double curX_ = 0, curY_ = 0;        // fine grid
  double startX_ = 0, startY_ = 0;    // fine grid
  double penX_ = 0, penY_ = 0;        // current point in font units
  double penStartX_ = 0, penStartY_ = 0;
  int lastSegments_ = 0;
  std::vector<std::array<double, 4>>* edgeLog_ = nullptr;
};

// The exact squared Euclidean distance transform of a grid in place (rows, then columns).
void squaredDistanceTransform(std::vector<double>& grid, int width, int height,
                              GlyphRasterScratch& scratch);

}  // namespace dorv::ui
