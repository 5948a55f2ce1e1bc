/*
 * Draws outlines into GlyphRaster and checks the two bytes it gives for each texel: a signed
 * distance to the edge, then the ink coverage. The raster works on a grid of 4 x 4 fine cells per
 * texel. The first tests use rectangles and curves whose results can be worked out by hand, and
 * others check how fitGlyph sizes and reduces an image. The last ones compare whole images with
 * slow reference calculations, for synthetic contours and for real glyphs, and with what the font
 * source puts in the atlas.
 */
#include "dorv/ui/fonts/GlyphRaster.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <cmath>

#include "dorv/ui/fonts/FontSource.h"
#include "dorv/ui/FontTestFiles.h"

namespace dorv::ui {
namespace {

// A fit with one font unit per texel and the origin at the top-left, so outline y = -texel row.
GlyphFit texelFit(int width, int height) {
  GlyphFit fit;
  fit.s = 1;
  fit.width = width;
  fit.height = height;
  fit.ok = true;
  return fit;
}

// A rectangle in texels (y down), clockwise on screen when forward.
void rectangle(GlyphRaster& raster, float x0, float y0, float x1, float y1, bool forward = true) {
  // Outline y points up and texel rows count down, hence the minus signs. The reversed order gives
  // the opposite winding, which cuts ink instead of adding it.
  raster.moveTo(x0, -y0);
  if (forward) {
    raster.lineTo(x1, -y0);
    raster.lineTo(x1, -y1);
    raster.lineTo(x0, -y1);
  } else {
    raster.lineTo(x0, -y1);
    raster.lineTo(x1, -y1);
    raster.lineTo(x1, -y0);
  }
  raster.closePath();
}

uint8_t distanceAt(const std::vector<uint8_t>& image, int width, int x, int y) {
  return image[size_t(y * width + x) * 2];
}
uint8_t coverageAt(const std::vector<uint8_t>& image, int width, int x, int y) {
  return image[size_t(y * width + x) * 2 + 1];
}

TEST(GlyphRaster, EdgeInsideAndOutsideTexels) {
  // Ink from beyond the left side to the middle of texel 10, rows 2..29 of a 32 x 32 image.
  GlyphRaster raster(texelFit(32, 32));
  // The edge halves texel 10, so its coverage is 0.5 * 255, rounded to 128. With range 4 the
  // distance level is 0.5 + d / 8: the centre of texel 5 is 5 inside and clamps to 255, that of
  // texel 16 is 6 outside and clamps to 0.
  rectangle(raster, -10, 2, 10.5f, 30);
  const std::vector<uint8_t> image = raster.image(4);
  EXPECT_EQ(distanceAt(image, 32, 10, 16), 128);  // on the edge
  EXPECT_EQ(coverageAt(image, 32, 10, 16), 128);
  EXPECT_EQ(distanceAt(image, 32, 5, 16), 255);   // 5 texels inside
  EXPECT_EQ(coverageAt(image, 32, 5, 16), 255);
  EXPECT_EQ(distanceAt(image, 32, 16, 16), 0);    // 6 texels outside
  EXPECT_EQ(coverageAt(image, 32, 16, 16), 0);
  // Within the range the bytes fall from inside to outside.
  for (int x = 6; x < 14; ++x) EXPECT_GT(distanceAt(image, 32, x, 16), distanceAt(image, 32, x + 1, 16));
}

TEST(GlyphRaster, OverlapsSaturateAndCountersCut) {
  // Windings add up: two forward rectangles give 2 in the middle, clamped to full ink, while a
  // reversed inner one gives 1 - 1 = 0.
  const struct {
    bool counterForward;
    uint8_t middleCoverage;
  } cases[] = {{true, 255}, {false, 0}};
  for (const auto& c : cases) {
    GlyphRaster raster(texelFit(24, 24));
    rectangle(raster, 2, 2, 22, 22);
    rectangle(raster, 8, 8, 16, 16, c.counterForward);
    const std::vector<uint8_t> image = raster.image(2);
    EXPECT_EQ(coverageAt(image, 24, 12, 12), c.middleCoverage);
    EXPECT_EQ(coverageAt(image, 24, 4, 4), 255);
    EXPECT_EQ(coverageAt(image, 24, 0, 0), 0);
    for (double cell : raster.coverage()) ASSERT_LE(cell, 1.0);
  }
}

TEST(GlyphRaster, CurveSegmentCounts) {
  GlyphFit fit = texelFit(64, 64);
  // The count follows how far the control point bends the curve, scaled by s, and stays within 1
  // and 64. In the first row the bend is 0 - 2 * 5 + 10 = 0, yet one segment is still needed to
  // reach the end point.
  const struct {
    double s;
    float cx, cy, ex, ey;
    bool cubic;
    int segments;
  } cases[] = {
      {1, 5, -5, 10, -10, false, 1},      // control point at the midpoint
      {1, 10, 0, 10, -10, false, 9},      // ceil(sqrt(|P0 - 2c + e| * s * 4 * 1.25)) = ceil(8.41)
      {100, 1e4f, 0, 1e4f, -1e4f, false, 64},
      {100, 1e4f, 0, 1e4f, -1e4f, true, 64},
  };
  for (const auto& c : cases) {
    fit.s = c.s;
    GlyphRaster raster(fit);
    raster.moveTo(0, 0);
    if (c.cubic) {
      raster.cubicTo(c.cx, c.cy, c.cx, c.cy, c.ex, c.ey);
    } else {
      raster.quadraticTo(c.cx, c.cy, c.ex, c.ey);
    }
    EXPECT_EQ(raster.lastSegments(), c.segments) << c.cx << " " << c.cubic;
  }
}

TEST(GlyphRaster, FitMarginsAndReduction) {
  // A one-unit dot at size 40 (1000 units per em), range 6: margin 7 on each side.
  const GlyphFit dot = fitGlyph(0, 1, 0, 1, 40, 1000, 6);
  // The dot is 0.04 texels wide. Its left side is floor(0 - 7) = -7 and its right side ceil(0.04 +
  // 7) = 8, so 15 texels. Vertically the flipped axis puts the dot above the origin, hence -8.
  EXPECT_TRUE(dot.ok);
  EXPECT_EQ(dot.width, 15);
  EXPECT_EQ(dot.height, 15);
  EXPECT_EQ(dot.ox, -7);
  EXPECT_EQ(dot.oy, -8);
  EXPECT_EQ(GlyphRaster(dot).fineWidth(), 60);
  EXPECT_EQ(GlyphRaster(dot).fineHeight(), 60);
  // 7150 units tall at 0.04 px a unit: 286 + 14 = 300 texels, reduced by 286 / 240.
  const GlyphFit tall = fitGlyph(0, 100, -7150, 0, 40, 1000, 6);
  EXPECT_TRUE(tall.ok);
  // Reduction brings the ink to 240 texels; the margins of 7 stay unreduced, giving 254 and
  // leaving two texels for rounding outwards.
  EXPECT_DOUBLE_EQ(tall.u, 286.0 / 240.0);
  EXPECT_LE(tall.height, 256);
  // Barely too wide: the reduction is at least 1.05.
  const GlyphFit wide = fitGlyph(0, 6100, 0, 100, 40, 1000, 6);
  // The ink is 6100 * 0.04 = 244 texels, 258 with margins. The ratio 244 / 240 is about 1.017, so
  // the minimum applies.
  EXPECT_DOUBLE_EQ(wide.u, 1.05);
}

TEST(GlyphRaster, ReducedGlyphReportsItsScale) {
  test::fixShapingLanguage();
  auto atlas = std::make_shared<GlyphAtlas>(8);
  // At range 80 the margins of 81 take 162 of the 256 texels, leaving 94 for the letter and
  // forcing a reduction.
  const Font font = test::mustLoad(embeddedFontFile(EmbeddedFont::Unbounded), {160, 80, atlas});
  std::vector<ShapedGlyph> glyphs;
  font.source->shape("W", 0, 1, false, glyphs);
  const GlyphImage image = font.source->glyph(glyphs[0].glyph);
  EXPECT_EQ(image.page, 0);
  EXPECT_GT(image.scale, 1.0f);
  EXPECT_LE(image.width, 256);
  EXPECT_LE(image.height, 256);
  EXPECT_LT(image.left, -80);  // the margin is in texels of the reduced image
}

// Brute-force references: coverage by integrating every edge over every fine cell, and distances
// by an O(n^2) search over all seeds.
double cellCoverage(const std::vector<std::array<double, 4>>& edges, int cx, int cy) {
  // Each edge adds the part of the cell to its right, signed by its direction. With sides at x =
  // 2.5 and x = 7, cell 2 gets 0.5, cell 5 gets 1, and cell 8 gets 1 - 1 = 0.
  double sum = 0;
  for (const auto& e : edges) {
    double x0 = e[0], y0 = e[1], x1 = e[2], y1 = e[3];
    // A horizontal edge sweeps no area, and xAt would divide by zero on it.
    if (y0 == y1) continue;
    double dir = 1;
    if (y0 > y1) {
      std::swap(x0, x1);
      std::swap(y0, y1);
      dir = -1;
    }
    const double lo = std::max(y0, double(cy)), hi = std::min(y1, cy + 1.0);
    if (lo >= hi) continue;
    // The part of the cell right of the edge: integrate clamp(cx + 1 - x(y), 0, 1) over y,
    // piecewise linear between the rows where x(y) crosses the cell's sides.
    const auto xAt = [&](double y) { return x0 + (x1 - x0) * (y - y0) / (y1 - y0); };
    const auto width = [&](double y) { return std::clamp(cx + 1.0 - xAt(y), 0.0, 1.0); };
    std::vector<double> ys = {lo, hi};
    for (double side : {double(cx), cx + 1.0}) {
      if (x1 != x0) {
        const double y = y0 + (side - x0) * (y1 - y0) / (x1 - x0);
        if (y > lo && y < hi) ys.push_back(y);
      }
    }
    // The slope decides which side is crossed first, so the rows must be sorted before neighbours
    // can bound a trapezoid.
    std::sort(ys.begin(), ys.end());
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
      sum += dir * (ys[i + 1] - ys[i]) * (width(ys[i]) + width(ys[i + 1])) / 2;
    }
  }
  // The contour's direction decides the sign of the sum, and overlaps can take it past one.
  return std::min(std::fabs(sum), 1.0);
}

std::vector<double> bruteForceTransform(const std::vector<double>& seeds, int width, int height) {
  std::vector<size_t> finite;
  for (size_t i = 0; i < seeds.size(); ++i) {
    // A value of 1e20 marks a cell without a seed; if no cell has one, the result stays 1e20
    // everywhere.
    if (seeds[i] < 1e20) finite.push_back(i);
  }
  std::vector<double> d(seeds.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double best = 1e20;
      for (size_t i : finite) {
        const double dx = x - double(i % size_t(width)), dy = y - double(i / size_t(width));
        best = std::min(best, dx * dx + dy * dy + seeds[i]);
      }
      d[size_t(y * width + x)] = best;
    }
  }
  return d;
}

void expectMatchesReferences(GlyphRaster& raster, const std::vector<std::array<double, 4>>& edges,
                             int width, int height, float range, const std::string& what) {
  const std::vector<uint8_t> image = raster.image(range);
  const int sw = raster.fineWidth(), sh = raster.fineHeight();
  const std::vector<double> c = raster.coverage();
  std::vector<double> outside(c.size()), inside(c.size());
  for (size_t i = 0; i < c.size(); ++i) {
    // Seeds are squared distances in fine cells from a cell's centre to the edge, estimated from
    // coverage. A cell at 0.3 seeds outside with 0.2 squared and inside with 0, so its signed
    // distance below is -0.2.
    outside[i] = c[i] == 0 ? 1e20 : std::pow(std::max(0.5 - c[i], 0.0), 2);
    inside[i] = c[i] == 1 ? 1e20 : std::pow(std::max(c[i] - 0.5, 0.0), 2);
  }
  outside = bruteForceTransform(outside, sw, sh);
  inside = bruteForceTransform(inside, sw, sh);
  int worstCoverage = 0;
  for (int ty = 0; ty < height; ++ty) {
    for (int tx = 0; tx < width; ++tx) {
      double distance = 0, ink = 0;
      for (int fy = ty * 4; fy < ty * 4 + 4; ++fy) {
        for (int fx = tx * 4; fx < tx * 4 + 4; ++fx) {
          const size_t i = size_t(fy * sw + fx);
          distance += std::sqrt(inside[i]) - std::sqrt(outside[i]);
          ink += cellCoverage(edges, fx, fy);
        }
      }
      // Dividing by 64 averages 16 fine cells and turns fine cells into texels, 4 to one. Sixteen
      // cells each 8 inside sum to 128, or 2 texels; at range 2 that is 0.5 + 2 / 4 = 1, byte 255.
      const double level = std::clamp(0.5 + distance / 64 / (2.0 * range), 0.0, 1.0);
      ASSERT_EQ(distanceAt(image, width, tx, ty), uint8_t(std::round(level * 255)))
          << what << " texel " << tx << "," << ty;
      worstCoverage = std::max(worstCoverage, std::abs(coverageAt(image, width, tx, ty) -
                                                       int(std::round(ink * 255 / 16))));
    }
  }
  // Coverage is recomputed from the edges by different arithmetic, so a value near a half may
  // round the other way; distances start from the raster's own coverage and must match exactly.
  EXPECT_LE(worstCoverage, 1) << what;
}

TEST(GlyphRaster, MatchesBruteForceOnSyntheticContours) {
  GlyphRaster raster(texelFit(14, 12));
  std::vector<std::array<double, 4>> edges;
  // Logging has to be on before the contours are drawn, or the reference would miss edges.
  raster.logEdges(&edges);
  rectangle(raster, 1.3f, 1.7f, 9.2f, 10.1f);
  rectangle(raster, 3.1f, 3.3f, 6.6f, 7.9f, false);  // a counter
  raster.moveTo(7, -2);  // a curved triangle overlapping the rectangle
  raster.quadraticTo(13, -1, 12.5f, -9);
  raster.cubicTo(10, -11, 8, -6, 5, -11);
  raster.closePath();
  expectMatchesReferences(raster, edges, 14, 12, 2, "synthetic");
}

TEST(GlyphRaster, MatchesBruteForceOnFontGlyphs) {
  const std::vector<uint8_t> files[] = {test::fileBytes(EmbeddedFont::Lexend),
                                        test::fileBytes(EmbeddedFont::Fredoka),
                                        test::fileBytes(EmbeddedFont::Unbounded)};
  for (const std::vector<uint8_t>& file : files) {
    const Font font = test::mustLoad(file, {8, 2, std::make_shared<GlyphAtlas>(1)});
    const Face& face = *static_cast<FontSource&>(*font.source).faces[0];
    for (char ch : std::string("AgQ@&%8sBy#e")) {
      hb_codepoint_t id = 0;
      ASSERT_TRUE(hb_font_get_nominal_glyph(face.font, hb_codepoint_t(ch), &id));
      hb_glyph_extents_t e;
      ASSERT_TRUE(hb_font_get_glyph_extents(face.font, id, &e));
      const float x0 = float(e.x_bearing), x1 = float(e.x_bearing + e.width);
      const float y0 = float(e.y_bearing), y1 = float(e.y_bearing + e.height);
      // HarfBuzz gives the height as negative for ordinary glyphs, so the bounds are put in order
      // first.
      const GlyphFit fit = fitGlyph(std::min(x0, x1), std::max(x0, x1), std::min(y0, y1),
                                    std::max(y0, y1), 8, face.unitsPerEm, 2);
      ASSERT_TRUE(fit.ok);
      GlyphRaster raster(fit);
      std::vector<std::array<double, 4>> edges;
      raster.logEdges(&edges);
      drawGlyphOutline(face, id, raster);
      expectMatchesReferences(raster, edges, fit.width, fit.height, 2, std::string(1, ch));
      // The glyph source places the same image.
      const GlyphImage image = font.source->glyph(id);
      ASSERT_EQ(image.page, 0);
      const std::vector<uint8_t> bytes = raster.image(2);
      const AtlasPage& page = font.source->atlas()->pages()[0];
      for (int y = 0; y < fit.height; ++y) {
        // Rows are compared one at a time because a page row is kRowBytes long, whatever the
        // image's width.
        ASSERT_TRUE(std::equal(bytes.begin() + y * fit.width * 2, bytes.begin() + (y + 1) * fit.width * 2,
                               page.texels.begin() + long(image.y + float(y)) * AtlasPage::kRowBytes + long(image.x) * 2))
            << ch;
      }
    }
  }
}

}  // namespace
}  // namespace dorv::ui
