#include "editor/display/Stars.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <map>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dorv/ui/canvas/Canvas.h"
#include "editor/Editor.h"
#include "editor/theme/Theme.h"
#include "editor/theme/ThemeLayout.h"

namespace editor {

using dorv::ui::Point;
using dorv::ui::Rect;

namespace {

constexpr int kStarCandidates = 24;       // candidates per star; the farthest one is kept
constexpr int kMainStarDraws = 4000;      // candidates per main-field star before giving up
constexpr float kStarMargin = 3.5f;       // kept clear of the canvas edge and every rectangle
constexpr float kTileShareFloor = 0.02f;  // bounds a tile at 55 / 0.02 = 2750 stars

// x m mod 2^31 - 1, for x and m below it: the product folded at bit 31, since 2^31 = 1 modulo it.
constexpr std::uint32_t timesModulo(std::uint32_t x, std::uint32_t m) {
  const std::uint64_t product = std::uint64_t{x} * m;
  std::uint32_t folded = std::uint32_t((product & 0x7FFFFFFFu) + (product >> 31));
  if (folded >= 0x7FFFFFFFu) folded -= 0x7FFFFFFFu;
  return folded;
}

// The minimal standard generator: x = 16807 x mod (2^31 - 1); each draw is x / (2^31 - 1).
class StarRandom {
public:
  explicit StarRandom(std::uint32_t seed) : state_(seed) {}
  double next() {
    state_ = timesModulo(state_, 16807u);
    return unit(state_);
  }
  // The next N draws. The k-th state is the current one times 16807^k, so none waits for the
  // one before.
  template <std::size_t N>
  void next(std::array<double, N>& draws) {
    static_assert(N <= kPowers.size());
    for (std::size_t k = 0; k < N; ++k) draws[k] = unit(timesModulo(state_, kPowers[k]));
    state_ = timesModulo(state_, kPowers[N - 1]);
  }

private:
  // x / (2^31 - 1) without a division: x 2^-31 (1 + 2^-31 + 2^-62 + ...), cut after the third
  // term. Rounds as the division does for every x from 1 to 2^31 - 2 (checked one by one, also
  // with either product fused into the sum).
  static double unit(std::uint32_t x) {
    const double d = double(x);
    return d * 0x1p-31 + d * (0x1p-62 + 0x1p-93);
  }

  static constexpr std::array<std::uint32_t, 64> kPowers = [] {
    std::array<std::uint32_t, 64> powers{};
    std::uint32_t power = 1;
    for (std::uint32_t& p : powers) p = power = timesModulo(power, 16807u);
    return powers;
  }();

  std::uint32_t state_;
};

double starDistanceSquared(Point a, Point b) {
  const double dx = double(a.x) - double(b.x), dy = double(a.y) - double(b.y);
  return dx * dx + dy * dy;
}

// The stars placed so far, for the question "how near is the nearest one": bucketed into square
// cells of eight slots each, searched ring by ring outwards; or all scanned, for reference. The
// cells come in levels, each twice as coarse as the one before; a search uses the finest level
// whose cells are as wide as the stars are apart now (the first stars of a field are far apart,
// and fine cells would be mostly empty), so a cell holds about four stars at most and a level no
// longer searched is no longer filled.
class StarNeighbours {
public:
  StarNeighbours(double left, double top, double width, double height, int expected,
                 StarSearch search)
      : left_(left), top_(top), area_(width * height), search_(search) {
    if (search_ == StarSearch::FullScan) {
      points_.reserve(std::size_t(std::max(expected, 0)));
      return;
    }
    double cell = std::max(1.0, std::sqrt(area_ / std::max(expected, 1)));
    for (;;) {
      Level& level = levels_.emplace_back();
      level.cell = cell;
      level.inverse = 1.0 / cell;
      level.columns = std::max(1, int(std::ceil(width / cell)));
      level.rows = std::max(1, int(std::ceil(height / cell)));
      const std::size_t cells = std::size_t(level.columns) * std::size_t(level.rows);
      level.counts.assign(cells, 0);
      level.cells.resize(cells);
      if (level.columns == 1 && level.rows == 1) break;
      cell *= 2;
    }
    pick_ = levels_.size() - 1;
  }

  void add(Point p) {
    if (search_ == StarSearch::FullScan) {
      points_.push_back(p);
      return;
    }
    ++count_;
    // The level for the next searches: the finest whose cells are as wide as the spacing.
    const double spacing = std::sqrt(area_ / double(count_));
    while (pick_ > 0 && levels_[pick_ - 1].cell >= spacing) --pick_;
    for (std::size_t l = 0; l <= pick_; ++l) {
      Level& level = levels_[l];
      const std::size_t at = level.index(level.columnOf(p.x, left_), level.rowOf(p.y, top_));
      std::uint8_t& n = level.counts[at];
      if (n < kSlots) {
        level.cells[at].x[n] = p.x;
        level.cells[at].y[n] = p.y;
        ++n;
      } else {
        level.overflow.push_back({at, p});
        n = kSlots + 1;  // full, and some of its stars are in the overflow list
      }
    }
  }

  // The candidate farthest from its nearest star (the first of equals), by index; 0 with no
  // stars yet.
  int farthest(const Point* candidates, int count) const {
    // Every star scanned; with no stars yet every candidate is infinitely far, and the first is
    // kept.
    if (search_ == StarSearch::FullScan || count_ == 0) {
      double best = -1;
      int chosen = 0;
      for (int i = 0; i < count; ++i) {
        double nearest = INFINITY;
        for (const Point& s : points_) {
          nearest = std::min(nearest, starDistanceSquared(candidates[i], s));
        }
        if (nearest > best) {
          best = nearest;
          chosen = i;
        }
      }
      return chosen;
    }
    // The nearest of the first four stars in its own cell bounds each candidate's distance from
    // above. The candidate with the loosest bound, searched first, is likely to win, and every
    // candidate whose bound cannot beat the best so far needs no search at all.
    if (count <= 0) return 0;
    const Level& level = levels_[pick_];
    count = std::min(count, kStarCandidates);
    std::array<Probe, kStarCandidates> probes;
    std::array<double, kStarCandidates> bounds;
    int first = 0;
    for (int i = 0; i < count; ++i) {
      Probe& probe = probes[std::size_t(i)];
      probe = level.probe(candidates[i], left_, top_);
      bounds[std::size_t(i)] = level.slotsNearest<0, 4>(probe.cell, probe.x, probe.y);
      if (bounds[std::size_t(i)] > bounds[std::size_t(first)]) first = i;
    }
    double best = nearestAbove(probes[std::size_t(first)], -1, bounds[std::size_t(first)]);
    int chosen = first;
    // The others whose bound could beat the first's distance, as bits.
    std::uint32_t open = 0;
    for (int i = 0; i < count; ++i) open |= std::uint32_t(bounds[std::size_t(i)] >= best) << i;
    open &= ~(std::uint32_t{1} << first);
    for (; open != 0; open &= open - 1) {
      const int i = std::countr_zero(open);
      const double bound = bounds[std::size_t(i)];
      if (bound < best || (bound == best && i > chosen)) continue;
      // An earlier candidate wins a tie, so it only loses to a star nearer than the best.
      const double floor = i < chosen ? std::nextafter(best, -INFINITY) : best;
      const double nearest = nearestAbove(probes[std::size_t(i)], floor, bound);
      if (nearest > best || (nearest == best && i < chosen)) {
        best = nearest;
        chosen = i;
      }
    }
    return chosen;
  }

private:
  static constexpr std::uint8_t kSlots = 8;

  // A cell's stars (the first `counts` slots; the others infinitely far), one cache line.
  struct alignas(64) Cell {
    float x[kSlots], y[kSlots];
    Cell() {
      std::fill(std::begin(x), std::end(x), INFINITY);
      std::fill(std::begin(y), std::end(y), INFINITY);
    }
  };

  // A point to search around, and its cell.
  struct Probe {
    double x, y;
    int column, row;
    std::size_t cell;
  };

  struct Level {
    double cell = 1, inverse = 1;
    int columns = 1, rows = 1;
    std::vector<std::uint8_t> counts;  // per cell; kSlots + 1: more in the overflow list
    std::vector<Cell> cells;
    std::vector<std::pair<std::size_t, Point>> overflow;  // (cell, star) past a cell's slots

    // The nearest of the stars past a cell's slots.
    [[gnu::noinline]] double nearestOverflow(std::size_t at, double px, double py) const {
      double best = INFINITY;
      for (const auto& [cell, s] : overflow) {
        if (cell != at) continue;
        const double dx = double(s.x) - px, dy = double(s.y) - py;
        best = std::min(best, dx * dx + dy * dy);
      }
      return best;
    }
    // The nearest to (px, py) of a cell's slots [First, Last): all of them, the unused ones
    // (infinitely far) included, so no branch depends on the count.
    template <int First, int Last>
    double slotsNearest(std::size_t at, double px, double py) const {
      const Cell& stars = cells[at];
#if defined(__SSE2__)
      const __m128d x2 = _mm_set1_pd(px), y2 = _mm_set1_pd(py);
      __m128d nearest = _mm_set1_pd(INFINITY);
      for (int i = First; i < Last; i += 4) {
        const __m128 x = _mm_load_ps(&stars.x[i]), y = _mm_load_ps(&stars.y[i]);
        const __m128d dx0 = _mm_sub_pd(_mm_cvtps_pd(x), x2);
        const __m128d dy0 = _mm_sub_pd(_mm_cvtps_pd(y), y2);
        const __m128d dx1 = _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x)), x2);
        const __m128d dy1 = _mm_sub_pd(_mm_cvtps_pd(_mm_movehl_ps(y, y)), y2);
        nearest = _mm_min_pd(nearest, _mm_add_pd(_mm_mul_pd(dx0, dx0), _mm_mul_pd(dy0, dy0)));
        nearest = _mm_min_pd(nearest, _mm_add_pd(_mm_mul_pd(dx1, dx1), _mm_mul_pd(dy1, dy1)));
      }
      return _mm_cvtsd_f64(_mm_min_sd(nearest, _mm_unpackhi_pd(nearest, nearest)));
#else
      double best = INFINITY;
      for (int i = First; i < Last; ++i) {
        const double dx = double(stars.x[i]) - px, dy = double(stars.y[i]) - py;
        best = std::min(best, dx * dx + dy * dy);
      }
      return best;
#endif
    }
    // The nearest of a cell's stars (infinite with none), given the nearest of its first four.
    double cellNearest(std::size_t at, double px, double py, double firstFour) const {
      if (counts[at] <= 4) return firstFour;
      double best = std::min(firstFour, slotsNearest<4, kSlots>(at, px, py));
      if (counts[at] > kSlots) best = std::min(best, nearestOverflow(at, px, py));
      return best;
    }
    double cellNearest(std::size_t at, double px, double py) const {
      return cellNearest(at, px, py, slotsNearest<0, 4>(at, px, py));
    }
    std::size_t index(int c, int r) const {
      return std::size_t(r) * std::size_t(columns) + std::size_t(c);
    }
    // floor((v - start) / cell) clamped to the grid (v lies within a few cells of it, so the
    // quotient fits an int).
    static int cellIndex(double v, double start, double inverse, int count) {
      return std::clamp(int((v - start) * inverse), 0, count - 1);
    }
    int columnOf(double x, double left) const { return cellIndex(x, left, inverse, columns); }
    int rowOf(double y, double top) const { return cellIndex(y, top, inverse, rows); }
    Probe probe(Point p, double left, double top) const {
      Probe probe{p.x, p.y, 0, 0, 0};
      probe.column = columnOf(probe.x, left);
      probe.row = rowOf(probe.y, top);
      probe.cell = index(probe.column, probe.row);
      return probe;
    }
  };

  // The squared distance to the nearest star (infinite with none) when it is above `floor`;
  // otherwise some value at or below `floor`. `firstFour`: the nearest of the first four stars
  // in the probe's own cell.
  double nearestAbove(const Probe& probe, double floor, double firstFour) const {
    const Level& level = levels_[pick_];
    const double px = probe.x, py = probe.y;
    const int ci = probe.column, cj = probe.row;
    double best = level.cellNearest(probe.cell, px, py, firstFour);
    if (best <= floor) return best;
    // The first ring nearest side first, then the corners: a losing candidate is found out
    // sooner.
    const int sx = (px - left_) * level.inverse - ci >= 0.5 ? 1 : -1;
    const int sy = (py - top_) * level.inverse - cj >= 0.5 ? 1 : -1;
    if (ci > 0 && cj > 0 && ci + 1 < level.columns && cj + 1 < level.rows) {
      // Inside the grid: the three cells on the nearer sides, then the other five, without a
      // branch between the cells of a group.
      const std::ptrdiff_t at = std::ptrdiff_t(probe.cell);
      const std::ptrdiff_t x = sx, y = sy * std::ptrdiff_t(level.columns);
      const auto near = [&](std::ptrdiff_t offset) {
        return level.cellNearest(std::size_t(at + offset), px, py);
      };
      best = std::min(best, std::min(near(x), std::min(near(y), near(x + y))));
      if (best <= floor) return best;
      best = std::min(best, std::min(std::min(near(-x), near(-y)),
                                     std::min(near(y - x), std::min(near(x - y), near(-x - y)))));
      if (best <= floor) return best;
    } else {
      const int order[8][2] = {{sx, 0}, {0, sy}, {sx, sy}, {-sx, 0},
                               {0, -sy}, {-sx, sy}, {sx, -sy}, {-sx, -sy}};
      for (const auto& o : order) {
        const int c = ci + o[0], r = cj + o[1];
        if (c < 0 || r < 0 || c >= level.columns || r >= level.rows) continue;
        best = std::min(best, level.cellNearest(level.index(c, r), px, py));
        if (best <= floor) return best;
      }
    }
    // Whether a cell could hold a star nearer than the best so far (with the slack below).
    const double cell = level.cell;
    const auto worth = [&](int c, int r) {
      const double x0 = left_ + c * cell, y0 = top_ + r * cell;
      const double dx = std::max({x0 - px, 0.0, px - (x0 + cell)});
      const double dy = std::max({y0 - py, 0.0, py - (y0 + cell)});
      const double gapX = std::max(0.0, dx - 0.01), gapY = std::max(0.0, dy - 0.01);
      return gapX * gapX + gapY * gapY < best;
    };
    // Scans one cell; true once the candidate is known to lose.
    const auto scan = [&](int c, int r) {
      best = std::min(best, level.cellNearest(level.index(c, r), px, py));
      return best <= floor;
    };
    for (int k = 1;; ++k) {
      const int c0 = ci - k, c1 = ci + k, r0 = cj - k, r1 = cj + k;
      if (k > 1) {
        for (int r = std::max(r0, 0); r <= std::min(r1, level.rows - 1); ++r) {
          if (r == r0 || r == r1) {
            for (int c = std::max(c0, 0); c <= std::min(c1, level.columns - 1); ++c) {
              if (worth(c, r) && scan(c, r)) return best;
            }
          } else {
            if (c0 >= 0 && worth(c0, r) && scan(c0, r)) return best;
            if (c1 < level.columns && worth(c1, r) && scan(c1, r)) return best;
          }
        }
      }
      // Every star outside this block of rings lies beyond its nearest open side.
      double bound = INFINITY;
      if (c0 > 0) bound = std::min(bound, px - (left_ + c0 * cell));
      if (c1 < level.columns - 1) bound = std::min(bound, left_ + (c1 + 1) * cell - px);
      if (r0 > 0) bound = std::min(bound, py - (top_ + r0 * cell));
      if (r1 < level.rows - 1) bound = std::min(bound, top_ + (r1 + 1) * cell - py);
      if (bound == INFINITY) return best;   // the block covers the grid
      bound = std::max(0.0, bound - 0.01);  // slack for a star rounded into its neighbour cell
      if (bound * bound >= best) return best;
    }
  }

  double left_, top_, area_;
  StarSearch search_;
  std::vector<Point> points_;  // the full scan's
  std::vector<Level> levels_;
  std::size_t pick_ = 0;
  std::size_t count_ = 0;
};

// A star's look from its four draws; tint and twinkling follow its index in its field.
void setStarLook(BackgroundStar& star, std::size_t index, double size, double brightness,
                 double phase, double period) {
  star.size = 1 + int(std::floor(3 * size));
  star.brightness = float(0.3 + 0.6 * brightness);
  star.phase = 12 * phase;
  star.period = 4.5 + 4 * period;
  star.tint = index % 7 == 0 ? 2 : index % 5 == 0 ? 1 : 0;
  star.twinkles = index % 4 == 0;
}

bool sameStarRects(const StarAvoidRects& a, const StarAvoidRects& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].width != b[i].width ||
        a[i].height != b[i].height) {
      return false;
    }
  }
  return true;
}

struct StarCache {
  bool built = false;
  StarAvoidRects rects{};
  StarField field;
  std::uint64_t generation = 0;
  std::map<std::pair<int, int>, std::vector<BackgroundStar>> tiles;
  std::uint64_t tilesGeneration = 0;
};

StarCache& starCache() {
  static StarCache cache;
  return cache;
}

// The twinkle state of a star at this time: 1 dimming, 2 flaring, 3 settling, else 0.
std::uint8_t starTwinkleState(const BackgroundStar& star, double time) {
  if (!star.twinkles || !(star.period > 0)) return 0;
  double p = std::fmod(time + star.phase, star.period) / star.period;
  if (p < 0) p += 1;
  if (p < 0.7) return 0;
  if (p < 0.76) return 1;
  if (p < 0.84) return 2;
  if (p < 0.92) return 3;
  return 0;
}

// Calls f(star, index) for the main field's stars, then for each shown tile's row by row.
template <typename F>
void forEachShownStar(const std::vector<BackgroundStar>& mainField, StarTiles tiles, F f) {
  std::size_t index = 0;
  for (const BackgroundStar& star : mainField) f(star, index++);
  for (int ty = -tiles.rows; ty <= tiles.rows; ++ty) {
    for (int tx = -tiles.columns; tx <= tiles.columns; ++tx) {
      if (tx == 0 && ty == 0) continue;
      for (const BackgroundStar& star : tileStars(tx, ty)) f(star, index++);
    }
  }
}

}  // namespace

StarField starField(const StarAvoidRects& avoid, StarSearch search) {
  // Each rectangle grown by the margin (by hand: Rect::inset clamps a negative size, and a
  // rectangle may have one).
  struct Grown {
    double x0, y0, x1, y1;
  };
  std::array<Grown, 16> grown;
  for (std::size_t i = 0; i < avoid.size(); ++i) {
    grown[i] = {double(avoid[i].x) - kStarMargin, double(avoid[i].y) - kStarMargin,
                double(avoid[i].right()) + kStarMargin, double(avoid[i].bottom()) + kStarMargin};
  }
  const auto free = [&](double x, double y) {
    if (x < kStarMargin || x > kCanvasWidth - kStarMargin || y < kStarMargin ||
        y > kCanvasHeight - kStarMargin) {
      return false;
    }
    for (const Grown& g : grown) {
      if (x >= g.x0 && x <= g.x1 && y >= g.y0 && y <= g.y1) return false;
    }
    return true;
  };

  StarField field;
  int freePoints = 0;
  for (int i = 0; i < 96; ++i) {
    for (int j = 0; j < 96; ++j) {
      if (free((j + 0.5) * kCanvasWidth / 96, (i + 0.5) * kCanvasHeight / 96)) ++freePoints;
    }
  }
  field.freeShare = float(freePoints) / (96.0f * 96.0f);

  StarRandom random(42);
  StarNeighbours neighbours(0, 0, kCanvasWidth, kCanvasHeight, kMainStarCount, search);
  while (field.stars.size() < std::size_t(kMainStarCount)) {
    std::array<Point, kStarCandidates> candidates;
    int valid = 0;
    for (int drawn = 0; drawn < kMainStarDraws && valid < kStarCandidates; ++drawn) {
      const Point p{float(kCanvasWidth * random.next()), float(kCanvasHeight * random.next())};
      if (free(p.x, p.y)) candidates[std::size_t(valid++)] = p;
    }
    if (valid == 0) break;
    const Point chosen = candidates[std::size_t(neighbours.farthest(candidates.data(), valid))];
    BackgroundStar star;
    star.x = chosen.x;
    star.y = chosen.y;
    const double size = random.next(), brightness = random.next();
    const double phase = random.next(), period = random.next();
    setStarLook(star, field.stars.size(), size, brightness, phase, period);
    field.stars.push_back(star);
    neighbours.add(chosen);
  }
  return field;
}

std::vector<BackgroundStar> tileStarsFor(int tx, int ty, int n, StarSearch search) {
  std::vector<BackgroundStar> stars;
  if (n <= 0) return stars;
  stars.reserve(std::size_t(n));
  // Spatial-hash primes; unsigned from the start, so negative tiles wrap instead of overflowing.
  const std::uint32_t hash = (std::uint32_t(tx) * 73856093u) ^ (std::uint32_t(ty) * 19349663u);
  StarRandom random(hash % 2147483646u + 1);
  const double left = double(kCanvasWidth) * tx, top = double(kCanvasHeight) * ty;
  StarNeighbours neighbours(left, top, kCanvasWidth, kCanvasHeight, n, search);
  for (int i = 0; i < n; ++i) {
    // A star's draws: its candidates' x and y, then its size, brightness, phase and period. All
    // candidates are drawn first, so the farthest is picked among them at once.
    std::array<double, 2 * kStarCandidates + 4> draws;
    random.next(draws);
    std::array<Point, kStarCandidates> candidates;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      const double x = left + kStarMargin + (kCanvasWidth - 2 * kStarMargin) * draws[2 * k];
      const double y = top + kStarMargin + (kCanvasHeight - 2 * kStarMargin) * draws[2 * k + 1];
      candidates[k] = {float(x), float(y)};
    }
    const Point chosen = candidates[neighbours.farthest(candidates.data(), kStarCandidates)];
    BackgroundStar star;
    star.x = chosen.x;
    star.y = chosen.y;
    const double* look = &draws[2 * kStarCandidates];
    setStarLook(star, std::size_t(i), look[0], look[1], look[2], look[3]);
    stars.push_back(star);
    neighbours.add(chosen);
  }
  return stars;
}

int tileStarCount(float freeShare) {
  const float share = std::isfinite(freeShare) ? std::max(kTileShareFloor, freeShare) : 1.0f;
  return int(std::lround(float(kMainStarCount) / share));
}

StarAvoidRects starAvoidRects(const dorv::ui::Font* editorFont, const dorv::ui::Font* titleFont) {
  const float labelLeft = bypassLabelLeft(editorFont);
  const Rect title = nameButtonRect(titleFont);
  const float infoX = title.right() + 7;
  return {kBezel, kFilterCard, kFormantCard, kOutputCard, kRepeatCard, kModCard, kStepsCard, title,
          // The preset bar and the buttons either side of it.
          Rect{263, 17, 180, 26}, Rect{231, 17, 26, 26}, Rect{449, 17, 26, 26},
          undoRedoRect(0, false, labelLeft), undoRedoRect(1, false, labelLeft), bypassButtonRect(),
          // Beside the title, where its hint shows; the resize grip.
          Rect{infoX, kHeaderMiddle - 11, std::min(224 - infoX, 88.0f), 22},
          Rect{690, 814, 16, 16}};
}

const std::vector<BackgroundStar>& backgroundStars(const StarAvoidRects& avoid) {
  StarCache& cache = starCache();
  if (!cache.built || !sameStarRects(cache.rects, avoid)) {
    cache.rects = avoid;
    cache.field = starField(avoid);
    cache.built = true;
    ++cache.generation;
  }
  return cache.field.stars;
}

std::uint64_t starLayoutGeneration() { return starCache().generation; }

const std::vector<BackgroundStar>& tileStars(int tx, int ty) {
  StarCache& cache = starCache();
  if (!cache.built) backgroundStars(starAvoidRects(nullptr, nullptr));
  if (tx == 0 && ty == 0) return cache.field.stars;
  if (cache.tilesGeneration != cache.generation) {
    cache.tiles.clear();
    cache.tilesGeneration = cache.generation;
  }
  const auto key = std::make_pair(tx, ty);
  auto it = cache.tiles.find(key);
  if (it == cache.tiles.end()) {
    it = cache.tiles.emplace(key, tileStarsFor(tx, ty, tileStarCount(cache.field.freeShare))).first;
  }
  return it->second;
}

StarTiles visibleStarTiles(const EditorFit& fit, float viewHeight) {
  const double s = fit.scale;
  const double sideX = fit.offsetX / s;
  const double sideY = std::max(fit.offsetY / s, viewHeight / s - kCanvasHeight - fit.offsetY / s);
  StarTiles tiles;
  if (sideX > 0.5) tiles.columns = int(std::min(std::ceil(sideX / kCanvasWidth), 4.0));
  if (sideY > 0.5) tiles.rows = int(std::min(std::ceil(sideY / kCanvasHeight), 4.0));
  return tiles;
}

bool starVisible(const BackgroundStar& star, const EditorFit& fit, float viewHeight) {
  const float sideX = fit.offsetX / fit.scale + 3;
  return star.x >= -sideX && star.x <= kCanvasWidth + sideX &&
         star.y >= -(fit.offsetY / fit.scale + 3) &&
         star.y <= (viewHeight - fit.offsetY) / fit.scale + 3;
}

void Editor::updateStarTwinkles(std::int64_t now, bool animating) {
  starTime_ = double(now) * 1e-9;
  const std::vector<BackgroundStar>& mainField = backgroundStars(
      starAvoidRects(editorFont_ ? &*editorFont_ : nullptr, titleFont_ ? &*titleFont_ : nullptr));
  const EditorFit fit = fitEditor(viewWidth_, viewHeight_);
  const StarTiles tiles = visibleStarTiles(fit, viewHeight_);
  std::size_t count = 0;
  forEachShownStar(mainField, tiles, [&](const BackgroundStar&, std::size_t) { ++count; });
  starTwinkles_.resize(count);
  // An idle editor does not repaint for the stars.
  if (!animating) {
    std::fill(starTwinkles_.begin(), starTwinkles_.end(), std::uint8_t{0});
    return;
  }
  forEachShownStar(mainField, tiles, [&](const BackgroundStar& star, std::size_t index) {
    const std::uint8_t state = starTwinkleState(star, starTime_);
    if (state == starTwinkles_[index]) return;
    starTwinkles_[index] = state;
    if (starVisible(star, fit, viewHeight_)) needsRedraw_ = true;
  });
}

void Editor::paintStars(dorv::ui::Canvas& canvas, float viewWidth, float viewHeight) {
  struct TwinkleLook {
    float brightness, size;
    bool absolute;
  };
  static constexpr TwinkleLook kLooks[4] = {
      {1.0f, 1.0f, false}, {0.35f, 0.75f, false}, {1.0f, 1.45f, true}, {0.55f, 0.85f, false}};
  const std::vector<BackgroundStar>& mainField = backgroundStars(
      starAvoidRects(editorFont_ ? &*editorFont_ : nullptr, titleFont_ ? &*titleFont_ : nullptr));
  const EditorFit fit = fitEditor(viewWidth, viewHeight);
  const StarTiles tiles = visibleStarTiles(fit, viewHeight);
  const dorv::ui::Color tints[3] = {{1, 1, 1, 1}, kNameViolet, kNamePink};
  // Corners land on whole device pixels of the view.
  const auto snap = [](float v, float scale, float offset) {
    return (std::round(v * scale + offset) - offset) / scale;
  };
  forEachShownStar(mainField, tiles, [&](const BackgroundStar& star, std::size_t index) {
    if (!starVisible(star, fit, viewHeight)) return;
    const std::uint8_t state = index < starTwinkles_.size() ? starTwinkles_[index] : 0;
    const TwinkleLook& look = kLooks[state < 4 ? state : 0];
    const float brightness = look.absolute ? look.brightness : star.brightness * look.brightness;
    const float size = std::max(std::round(float(star.size) * look.size), 1.0f);
    const float d = std::max(1.0f / pixelRatio_, size / 1.2f);
    const float x = snap(star.x - d / 2, fit.scale, fit.offsetX);
    const float y = snap(star.y - d / 2, fit.scale, fit.offsetY);
    dorv::ui::Color colour = tints[std::clamp(star.tint, 0, 2)];
    colour.a = brightness * kStarOpacity;
    // A disc of the area of a d x d square.
    canvas.fillCircle({x + d / 2, y + d / 2}, d * 1.128379f / 2, dorv::ui::Paint(colour));
  });
}

}  // namespace editor
