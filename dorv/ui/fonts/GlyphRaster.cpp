/*
 * Flattens outline commands into straight edges on a grid of four cells per texel side, then makes
 * two bytes per texel from them. fitGlyph comes first, as its scale and origin turn font units
 * into grid cells. Edges add signed area to one cell buffer, a running sum turns that into
 * coverage, and two distance transforms of the coverage give the signed distance. Contours must be
 * closed before an image is taken, or the running sum carries a remainder into the cells that
 * follow.
 */
#include "dorv/ui/fonts/GlyphRaster.h"

#include <algorithm>
#include <cmath>

namespace dorv::ui {

namespace {

constexpr double kFar = 1e20;  // a distance seed with no ink (or no background) in the cell

// Rounds a non-negative value half away from zero, without a library call.
double roundUp(double value) { return std::floor(value + 0.5); }

// With the bend in fine cells, a quadratic's chord error is bend / (4 n²), so factor 1.25 keeps it
// within 0.2 cells until kMaxSegments caps n. Bend 100 at s 0.02 is 8 cells: sqrt(8 * 1.25) is
// 3.16, so 4 segments.
int segmentsFor(double bend, double s, double factor) {
  double n = std::ceil(std::sqrt(bend * s * 4.0 * factor));
  if (!(n >= 1)) return 1;  // also NaN
  return int(std::min(n, double(GlyphRaster::kMaxSegments)));
}

// One line of the separable transform (lower envelope of parabolas); v and z are scratch. Cells
// without a seed (kFar) are left out of the envelope: any seed on the line is nearer than them.
// A line without seeds stays as it is.
void transformLine(const double* f, double* d, int n, std::vector<int>& v, std::vector<double>& z) {
  int first = 0;
  while (first < n && f[first] >= kFar) ++first;
  if (first == n) {
    std::copy(f, f + n, d);
    return;
  }
  int k = 0;
  v[0] = first;
  // The first seed's stretch has no lower bound, so it also serves the cells before it.
  z[0] = -1e30;
  z[1] = 1e30;
  for (int q = first + 1; q < n; ++q) {
    if (f[q] >= kFar) continue;
    double s;
    for (;;) {
      const int p = v[size_t(k)];
      // s is where the parabolas of p and q meet; seeds of 0 at cells 0 and 4 meet at 2. If that
      // is not past the start of p's stretch, p is nowhere the lowest and is dropped.
      s = ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * q - 2.0 * p);
      if (s > z[size_t(k)] || k == 0) break;
      --k;
    }
    ++k;
    v[size_t(k)] = q;
    z[size_t(k)] = s;
    z[size_t(k) + 1] = 1e30;
  }
  // f and d must not overlap, as f[p] is still read after d[p] is written.
  k = 0;
  for (int q = 0; q < n; ++q) {
    while (z[size_t(k) + 1] < q) ++k;
    const int p = v[size_t(k)];
    d[q] = double(q - p) * double(q - p) + f[p];
  }
}

}  // namespace

GlyphFit fitGlyph(float minX, float maxX, float minY, float maxY, float size, float unitsPerEm,
                  float distanceRange) {
  GlyphFit fit;
  const double pad = std::ceil(double(distanceRange));
  const int m = int(pad) + 1;
  for (int attempt = 0; attempt < 8; ++attempt) {
    fit.s = double(size) / double(unitsPerEm) / fit.u;
    const double left = std::floor(minX * fit.s), top = std::floor(-maxY * fit.s);
    fit.ox = int(left) - m;
    fit.oy = int(top) - m;
    fit.width = int(std::ceil(maxX * fit.s) - left) + 2 * m;
    fit.height = int(std::ceil(-minY * fit.s) - top) + 2 * m;
    if (fit.width <= 256 && fit.height <= 256) break;
    // The margins leave 254 - 2 * pad texels for ink, and two more are held back because floor and
    // ceil can widen the box by almost two. At range 4 a width of 400 gives (400 - 10) / 244,
    // about 1.6. The 1.05 guarantees progress when the excess is tiny.
    fit.u *= std::max((std::max(fit.width, fit.height) - (2 * pad + 2)) / (252 - 2 * pad), 1.05);
  }
  fit.ok = fit.width >= 1 && fit.width <= 256 && fit.height >= 1 && fit.height <= 256;
  return fit;
}

GlyphRaster::GlyphRaster(const GlyphFit& fit) : GlyphRaster(fit, nullptr) {}

GlyphRaster::GlyphRaster(const GlyphFit& fit, GlyphRasterScratch& scratch) : GlyphRaster(fit, &scratch) {}

GlyphRaster::GlyphRaster(const GlyphFit& fit, GlyphRasterScratch* shared)
    : width_(fit.width),
      height_(fit.height),
      sw_(fit.width * 4),
      sh_(fit.height * 4),
      s_(fit.s),
      ox_(fit.ox),
      oy_(fit.oy),
      own_(shared != nullptr ? nullptr : std::make_unique<GlyphRasterScratch>()),
      scratch_(shared != nullptr ? *shared : *own_),
      cells_(scratch_.cells) {
  // Reused cells must start at zero, since edges only add to them. An edge clamped to the right
  // border of the last row writes the two spare cells.
  cells_.assign(size_t(sw_) * size_t(sh_) + 2, 0.0f);
}

void GlyphRaster::moveTo(float x, float y) {
  penX_ = penStartX_ = x;
  penY_ = penStartY_ = y;
  curX_ = startX_ = fineX(x);
  curY_ = startY_ = fineY(y);
}

void GlyphRaster::lineToFine(double fx, double fy) {
  addEdge(curX_, curY_, fx, fy);
  curX_ = fx;
  curY_ = fy;
}

void GlyphRaster::lineTo(float x, float y) {
  lineToFine(fineX(x), fineY(y));
  penX_ = x;
  penY_ = y;
}

void GlyphRaster::quadraticTo(float cx, float cy, float x, float y) {
  const double p0x = penX_, p0y = penY_;
  const int n = segmentsFor(std::hypot(p0x - 2.0 * cx + x, p0y - 2.0 * cy + y), s_, 1.25);
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, c = t * t;
    lineToFine(fineX(a * p0x + b * cx + c * x), fineY(a * p0y + b * cy + c * y));
  }
  lastSegments_ = n;
  penX_ = x;
  penY_ = y;
}

void GlyphRaster::cubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  const double p0x = penX_, p0y = penY_;
  const double bend = std::max(std::hypot(p0x - 2.0 * c1x + c2x, p0y - 2.0 * c1y + c2y),
                               std::hypot(c1x - 2.0 * c2x + x, c1y - 2.0 * c2y + y));
  const int n = segmentsFor(bend, s_, 6 * 1.25);
  for (int i = 1; i <= n; ++i) {
    const double t = double(i) / n, mt = 1 - t;
    const double a = mt * mt * mt, b = 3 * mt * mt * t, c = 3 * mt * t * t, d = t * t * t;
    lineToFine(fineX(a * p0x + b * c1x + c * c2x + d * x), fineY(a * p0y + b * c1y + c * c2y + d * y));
  }
  lastSegments_ = n;
  penX_ = x;
  penY_ = y;
}

void GlyphRaster::closePath() {
  lineToFine(startX_, startY_);
  penX_ = penStartX_;
  penY_ = penStartY_;
}

// Signed-area accumulation: each row gets the edge's area share in the cells it crosses and the
// rest in the cell after, so a running sum over the row gives each cell's coverage.
void GlyphRaster::addEdge(double x0, double y0, double x1, double y1) {
  if (edgeLog_ != nullptr) edgeLog_->push_back({x0, y0, x1, y1});
  // A horizontal edge adds no area and would divide by zero below; a NaN or infinite coordinate
  // would reach the casts to int. The log above still receives both.
  if (y0 == y1 || !std::isfinite(x0 + y0 + x1 + y1)) return;
  double dir = 1;
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
    dir = -1;
  }
  const double dxdy = (x1 - x0) / (y1 - y0);
  double x = x0 + (std::max(y0, 0.0) - y0) * dxdy;
  const int rowEnd = int(std::min(std::ceil(y1), double(sh_)));
  for (int r = std::max(0, int(std::trunc(y0))); r < rowEnd; ++r) {
    const double dy = std::min(y1, r + 1.0) - std::max(y0, double(r));
    const double xnext = x + dxdy * dy;
    const double d = dy * dir;
    const double a = std::clamp(std::min(x, xnext), 0.0, double(sw_));
    const double b = std::clamp(std::max(x, xnext), 0.0, double(sw_));
    const int i0 = int(std::floor(a)), i1 = int(std::ceil(b));
    float* row = &cells_[size_t(r) * size_t(sw_)];
    if (i1 <= i0 + 1) {
      // m is the edge's mean distance from the cell's left side. A full-height edge at x = 2.25
      // adds 0.75 to cell 2 and 0.25 to cell 3, so the sum reads 0.75, then 1.
      const double m = (a + b) / 2 - i0;
      row[i0] += float(d - d * m);
      row[i0 + 1] += float(d * m);
    } else {
      // An edge from 0.5 to 2.5 over a full row has k 0.5, a0 and am 0.0625, and adds 0.0625,
      // 0.4375, 0.4375 and 0.0625 to four cells: d in total.
      const double k = 1 / (b - a), f0 = a - i0;
      const double a0 = 0.5 * k * (1 - f0) * (1 - f0);
      const double am = 0.5 * k * (b - i1 + 1) * (b - i1 + 1);
      row[i0] += float(d * a0);
      if (i1 == i0 + 2) {
        row[i0 + 1] += float(d * (1 - a0 - am));
      } else {
        const double a1 = k * (1.5 - f0);
        row[i0 + 1] += float(d * (a1 - a0));
        for (int i = i0 + 2; i <= i1 - 2; ++i) row[i] += float(d * k);
        row[i1 - 1] += float(d * (1 - (a1 + (i1 - i0 - 3) * k) - am));
      }
      row[i1] += float(d * am);
    }
    x = xnext;
  }
}

std::vector<double> GlyphRaster::coverage() const {
  std::vector<double> c;
  computeCoverage(c);
  return c;
}

void GlyphRaster::computeCoverage(std::vector<double>& c) const {
  c.resize(size_t(sw_) * size_t(sh_));
  double sum = 0;
  for (size_t i = 0; i < c.size(); ++i) {
    // The sum is not reset at a row's end: what an edge on the right border spills into the next
    // row's first cells cancels the remainder there. The absolute value makes the overall contour
    // direction irrelevant, while opposite contours cancel into holes. Rounding to 1/255 removes
    // small float residue, so image can compare with exactly 0 and 1.
    sum += cells_[i];
    c[i] = roundUp(std::min(std::fabs(sum), 1.0) * 255.0) / 255.0;
  }
}

void squaredDistanceTransform(std::vector<double>& grid, int width, int height,
                              GlyphRasterScratch& scratch) {
  const size_t longest = size_t(std::max(width, height));
  std::vector<int>& v = scratch.vertices;
  std::vector<double>&z = scratch.bounds, &in = scratch.line, &out = scratch.lineOut;
  v.resize(longest);
  z.resize(longest + 1);
  in.resize(longest);
  out.resize(longest);
  // A uniform line is its own transform; most lines of a glyph's margin are.
  auto uniform = [](const double* f, int n) {
    for (int i = 1; i < n; ++i) {
      if (f[i] != f[0]) return false;
    }
    return true;
  };
  for (int y = 0; y < height; ++y) {
    double* line = &grid[size_t(y) * size_t(width)];
    if (uniform(line, width)) continue;
    std::copy(line, line + width, in.begin());
    transformLine(in.data(), line, width, v, z);
  }
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) in[size_t(y)] = grid[size_t(y) * size_t(width) + size_t(x)];
    if (uniform(in.data(), height)) continue;
    transformLine(in.data(), out.data(), height, v, z);
    for (int y = 0; y < height; ++y) grid[size_t(y) * size_t(width) + size_t(x)] = out[size_t(y)];
  }
}

std::vector<uint8_t> GlyphRaster::image(float distanceRange) {
  std::vector<uint8_t> bytes;
  image(distanceRange, bytes);
  return bytes;
}

void GlyphRaster::image(float distanceRange, std::vector<uint8_t>& bytes) {
  std::vector<double>& c = scratch_.coverage;
  computeCoverage(c);
  std::vector<double>&outside = scratch_.outside, &inside = scratch_.inside;
  outside.resize(c.size());
  inside.resize(c.size());
  for (size_t i = 0; i < c.size(); ++i) {
    const double out = std::max(0.5 - c[i], 0.0), in = std::max(c[i] - 0.5, 0.0);
    // A partly covered cell seeds with its centre's distance to the ink's edge, estimated from the
    // coverage: 0.25 gives 0.0625 outside and 0 inside, hence -0.25. A blank grid stays at kFar
    // outside and ends as level 0.
    outside[i] = c[i] == 0 ? kFar : out * out;
    inside[i] = c[i] == 1 ? kFar : in * in;
  }
  squaredDistanceTransform(outside, sw_, sh_, scratch_);
  squaredDistanceTransform(inside, sw_, sh_, scratch_);
  for (size_t i = 0; i < c.size(); ++i) {
    inside[i] = std::sqrt(inside[i]) - std::sqrt(outside[i]);
  }
  bytes.resize(size_t(width_) * size_t(height_) * 2);
  for (int ty = 0; ty < height_; ++ty) {
    for (int tx = 0; tx < width_; ++tx) {
      double distance = 0, ink = 0;
      for (int fy = ty * 4; fy < ty * 4 + 4; ++fy) {
        for (int fx = tx * 4; fx < tx * 4 + 4; ++fx) {
          const size_t i = size_t(fy) * size_t(sw_) + size_t(fx);
          distance += inside[i];
          ink += c[i];
        }
      }
      // The 64 is 16 cells times 4 cells per texel side. At range 4, a texel lying 2 texels inside
      // the ink sums to 128, giving 0.5 + 2 / 8 = 0.75 and byte 191.
      const double level = std::clamp(0.5 + (distance / 64) / (2.0 * distanceRange), 0.0, 1.0);
      uint8_t* texel = &bytes[(size_t(ty) * size_t(width_) + size_t(tx)) * 2];
      texel[0] = uint8_t(roundUp(level * 255));
      texel[1] = uint8_t(roundUp(255 * ink * 0.0625));
    }
  }
}

}  // namespace dorv::ui
