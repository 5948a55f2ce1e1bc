/*
 * Turns a rectangle into ready-made dot positions and keeps the face that uses them moving.
 * Editor::updateLedFace drives it on each update: it fetches the geometry, turns band levels into
 * lit column heights, and from those decides whether the eyes and sparkles fade in or out. The
 * geometry is built once and shared through a cache, so repeated calls with one rectangle cost a
 * comparison. Blinking depends on the clock alone, whereas the fades carry state from call to call
 * and need the elapsed time. A redraw is requested where something visible has changed.
 */
#include "editor/display/LedFace.h"

#include <algorithm>
#include <cmath>

#include "editor/display/DisplayFlags.h"
#include "editor/Editor.h"
#include "editor/theme/ThemeLayout.h"

namespace editor {

using dorv::ui::Point;
using dorv::ui::Rect;

namespace {

// The face's half width in cells is 20.186047: the face covers columns -21..20.
constexpr int kLedFaceHalfColumns = 21;
// Two sides of 16 make the 32 groups of kLedColumnGroups; both layouts must yield that total,
// since ledColumns returns one height per group.
constexpr int kLedSideGroups = 16;
constexpr int kLedMaxSparkles = 9;
constexpr int kLedSparkleAttempts = 400;
// A constant seed gives the same rectangle the same sparkles at every rebuild.
constexpr std::uint32_t kLedSparkleSeed = 8279973;
constexpr double kLedMaxHalfCells = 100000;

// The widely published 32-bit "mulberry" generator: a Weyl step mixed by two multiply-xorshift
// rounds; each draw is a share 0..1.
class LedSparkleRandom {
public:
  explicit LedSparkleRandom(std::uint32_t seed) : state_(seed) {}
  double next() {
    state_ += 0x6D2B79F5u;
    std::uint32_t t = state_;
    t = (t ^ (t >> 15)) * (t | 1u);
    t ^= t + (t ^ (t >> 7)) * (t | 61u);
    // Dividing by 2^32 keeps the result below 1, so floor(next() * n) stays within 0..n - 1.
    return double(t ^ (t >> 14)) / 4294967296.0;
  }

private:
  std::uint32_t state_;
};

// Exact comparison: a rectangle holding a NaN never equals itself and is rebuilt on each call,
// which ends early with an empty geometry.
bool sameLedRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// One side's sparkles over grid columns start..end, appended to the geometry.
void addLedSparkles(LedFaceGeometry& g, LedSparkleRandom& random, int start, int end,
                    const std::vector<float>& rowYByIndex) {
  const int side = end - start + 1;
  const int rows = g.rowCount();
  // One sparkle per five columns, up to nine; a negative side, as on a narrow face, clamps to 0.
  // Three rows are the minimum because the top and bottom rows are left out below.
  const int count = rows >= 3 ? std::clamp(side / 5, 0, kLedMaxSparkles) : 0;
  struct Place {
    int column, row;
  };
  std::vector<Place> places;
  // The attempt limit ends the loop when the spacing rule leaves no room, so a side may get fewer
  // than count.
  for (int attempt = 0; attempt < kLedSparkleAttempts && int(places.size()) < count; ++attempt) {
    const int column = start + int(std::floor(random.next() * side));
    const int row = g.firstRow + 1 + int(std::floor(random.next() * (rows - 2)));
    // Two sparkles must lie at least four cells apart in columns or in rows.
    const bool crowded = std::any_of(places.begin(), places.end(), [&](const Place& p) {
      return std::abs(p.column - column) <= 3 && std::abs(p.row - row) <= 3;
    });
    if (!crowded) places.push_back({column, row});
  }
  for (std::size_t i = 0; i < places.size(); ++i) {
    LedSparkle sparkle;
    sparkle.centre = {g.columnX(places[i].column),
                      rowYByIndex[std::size_t(places[i].row - g.firstRow)]};
    sparkle.big = i < 3;
    sparkle.period = 2.2 + 3.4 * random.next();
    sparkle.phase = random.next();
    sparkle.pink = random.next() < 0.25;
    g.sparkles.push_back(sparkle);
  }
}

// Rebuilds in place: the lists keep their storage.
void buildLedFace(LedFaceGeometry& g, const Rect& rect) {
  // Set before the early returns: it is the cache key, and columnX reads it. The resets below make
  // each early return leave an empty grid.
  g.rect = rect;
  g.cell = g.dotRadius = 0;
  g.firstColumn = g.firstRow = 0;
  g.lastColumn = g.lastRow = -1;
  g.dots.clear();
  for (auto& eye : g.eyes) eye.clear();
  g.rowY.clear();
  g.centreRow = g.halfRows = 0;
  g.wide = false;
  g.columns.clear();
  g.sparkles.clear();
  const double w = rect.width, h = rect.height;
  if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(w) || !std::isfinite(h)) {
    return;
  }
  // A face 44.372093 cells wide and 23 tall fills the tighter side; a dot is 0.744 of a cell.
  const double cell = std::min(w / 44.372093, h / 23.0);
  if (!(cell > 0.0)) return;
  const double dotRadius = 0.372093 * cell;
  // The furthest a dot's centre may lie from the middle, in cells, with the whole dot inside. At
  // exactly 44.372093 by 23 cells k is 21.81 and r 11.13, giving columns -22..21 and rows -12..10.
  const double k = (w / 2 - dotRadius) / cell;
  const double r = (h / 2 - dotRadius) / cell;
  // A rectangle thousands of times wider than tall would need more dots than any screen shows.
  if (!(k < kLedMaxHalfCells && r < kLedMaxHalfCells)) return;
  const int firstColumn = int(std::ceil(-k - 0.5)), lastColumn = int(std::floor(k - 0.5));
  const int firstRow = int(std::ceil(-1.0465121 - r)), lastRow = int(std::floor(r - 1.0465121));
  if (lastColumn < firstColumn || lastRow < firstRow) return;
  g.cell = float(cell);
  g.dotRadius = float(dotRadius);
  g.firstColumn = firstColumn;
  g.lastColumn = lastColumn;
  g.firstRow = firstRow;
  g.lastRow = lastRow;

  const double centreY = rect.y + h / 2;
  double nearest = INFINITY;
  for (int f = firstRow; f <= lastRow; ++f) {
    const float y = float(centreY - (f + 1.0465122) * cell);
    g.rowY.push_back(y);
    if (std::abs(double(y) - centreY) < nearest) {
      nearest = std::abs(double(y) - centreY);
      g.centreRow = f - firstRow;
    }
    for (int e = firstColumn; e <= lastColumn; ++e) {
      const Point dot{g.columnX(e), y};
      g.dots.push_back(dot);
      // Face units: a cell is 0.043; the eyes sit 0.536 either side, the pupils look up left.
      const double fx = 0.043 * (e + 0.5), fy = 0.043 * (f + 0.5) - 0.008;
      // Distances compared squared: the eyes are circles of radius 0.332, the pupils 0.1.
      const auto within = [](double dx, double dy, double r) { return dx * dx + dy * dy < r * r; };
      // Multiplying the height by the factor shrinks the eye: at 7 only dots within 0.332 / 7 =
      // 0.047 of the eye line remain, which is rows -1 and 0.
      for (std::size_t s = 0; s < kLedExpressions.size(); ++s) {
        const double sy = kLedExpressions[s] * fy;
        const bool eye = within(fx + 0.536, sy, 0.332) || within(fx - 0.536, sy, 0.332);
        const bool pupil =
            within(fx + 0.644, sy - 0.116, 0.1) || within(fx - 0.428, sy - 0.116, 0.1);
        if (eye && !pupil) g.eyes[s].push_back(dot);
      }
    }
  }
  // The smaller count of rows above and below the centre, so that many steps either way stay
  // inside rowY. With 23 rows and centre index 11 it is 11.
  g.halfRows = std::min(g.rowCount() - 1 - g.centreRow, g.centreRow);

  const int m = kLedFaceHalfColumns;
  // Checking the right side is enough, as the grid mirrors about the middle. Two blank columns
  // separate face and spectrum, so groups start at 23 and -24, and wide needs lastColumn of 38 or
  // more.
  g.wide = lastColumn - (m + 2) + 1 >= kLedSideGroups;
  if (g.wide) {
    // Left before right: the groups must run from left to right in both layouts, 0..15 here and
    // 16..31 next.
    splitLedColumns(g, firstColumn, -(m + 3), kLedSideGroups);
    splitLedColumns(g, m + 2, lastColumn, kLedSideGroups);
  } else {
    splitLedColumns(g, firstColumn, lastColumn, kLedColumnGroups);
  }

  // Both sides draw from one generator, so a change to the left side's draws also moves the right
  // side's sparkles.
  LedSparkleRandom random(kLedSparkleSeed);
  addLedSparkles(g, random, firstColumn + 1, -(m + 4), g.rowY);
  addLedSparkles(g, random, m + 3, lastColumn - 1, g.rowY);
}

}  // namespace

const LedFaceGeometry& ledFaceGeometry(const Rect& rect) {
  static LedFaceGeometry cached;
  static bool built = false;
  if (!built || !sameLedRect(cached.rect, rect)) {
    buildLedFace(cached, rect);
    built = true;
  }
  return cached;
}

void splitLedColumns(LedFaceGeometry& geometry, int first, int last, int groups) {
  if (groups <= 0) return;
  const int span = last - first + 1;
  // Columns -22..21 in 32 groups: span 44, width 1, start -16, so six columns stay unused at each
  // end. An empty range still appends its groups, each without positions.
  const int width = span > 0 ? span / groups : 0;
  const int start = first + (span - groups * width) / 2;  // not negative: floor is division
  const int kept = width > 2 ? width - 1 : width;         // a one-column gap between groups
  for (int group = 0; group < groups; ++group) {
    std::vector<float>& xs = geometry.columns.emplace_back();
    for (int c = 0; c < kept; ++c) xs.push_back(geometry.columnX(start + group * width + c));
  }
}

std::array<int, kLedColumnGroups> ledColumns(const LedFaceGeometry& geometry,
                                             std::span<const float, kLedColumnGroups> levelsDb) {
  std::array<int, kLedColumnGroups> lit{};
  if (geometry.dots.empty()) return lit;
  for (int i = 0; i < kLedColumnGroups; ++i) {
    const float level = levelsDb[std::size_t(i)];
    // The finite test comes first because clamp would pass a NaN on to lround. With 11 half rows,
    // -39 dB gives a share of 0.5 and lights 6 of 12.
    const float share = std::isfinite(level) ? std::clamp((level + 78) / 78, 0.0f, 1.0f) : 0.0f;
    lit[std::size_t(i)] = int(std::lround(float(geometry.halfRows + 1) * share));
  }
  return lit;
}

dorv::ui::Color spectrumRampColour(const ThemeList& list, float t, float boost, float alpha) {
  const float s = 8 * dorv::ui::clamp01(t);
  // Capped at 7 so that t = 1 blends fully into the last entry instead of reading past it.
  const int k = std::min(int(std::floor(s)), 7);
  const float f = s - float(k);
  const ThemeHsl& a = list[std::size_t(k)];
  const ThemeHsl& b = list[std::size_t(k + 1)];
  // The hue difference brought into -180..180: the short way round.
  const auto wrap = [](float degrees) {
    const float r = std::fmod(degrees, 360.0f);
    return r < 0 ? r + 360.0f : r;
  };
  // From hue 350 to 10: 200 - 180 = 20, forwards through 0 rather than back by 340.
  const float difference = wrap(b.hue - a.hue + 540.0f) - 180.0f;
  const float hue = wrap(a.hue + difference * f + 360.0f);
  const float saturation = a.saturation + (b.saturation - a.saturation) * f;
  float lightness = a.lightness + (b.lightness - a.lightness) * f;
  if (boost > 0) lightness = std::min(lightness + boost, 100.0f);
  return dorv::ui::Color::fromHsl(hue, saturation, lightness, alpha);
}

ApproachStep approachValue(float& value, float target, float timeConstant, double dt) {
  if (!(dt >= 0.0) || !std::isfinite(dt)) return {false, value != target};
  // The exponential makes the fade independent of the update rate: two steps of dt / 2 cover the
  // same ground as one of dt. A time constant of 0 or less jumps straight to the target.
  const double a = timeConstant > 0 ? 1.0 - std::exp(-dt / timeConstant) : 1.0;
  float next = float(value + a * (target - value));
  // An exponential approach never arrives by itself; the snap ends it, after about 4.6 time
  // constants for a fade from 0 to 1.
  if (std::abs(next - target) <= 0.01f || !std::isfinite(next)) next = target;
  const ApproachStep step{next != value, next != target};
  value = next;
  return step;
}

float ledExpressionAt(double cycle) {
  // Four blinks: half closed, closed, half closed, open again.
  static constexpr double kBlinks[4][4] = {{0.22, 0.224, 0.232, 0.238},
                                           {0.61, 0.614, 0.622, 0.628},
                                           {0.84, 0.844, 0.852, 0.858},
                                           {0.866, 0.87, 0.878, 0.884}};
  // The limits ascend, so the first one above cycle decides: 0.615 passes 0.614 and falls below
  // 0.622, closed. Over 11 seconds a blink stays closed for about 0.09 s.
  for (const auto& blink : kBlinks) {
    if (cycle < blink[0]) return kLedExpressions[0];
    if (cycle < blink[1]) return kLedExpressions[1];
    if (cycle < blink[2]) return kLedExpressions[2];
    if (cycle < blink[3]) return kLedExpressions[1];
  }
  return kLedExpressions[0];
}

void Editor::updateLedFace(std::int64_t now, double dt) {
  faceAnimating_ = false;
  if (!robotDisplay()) {
    // Leaving the robot display resets the fades, so the face returns fully shown; frame -1 makes
    // the first sparkle frame count as new.
    eyeFade_ = 1;
    sparkleFade_ = 1;
    sparkleFrame_ = -1;
    return;
  }
  const LedFaceGeometry& face = ledFaceGeometry(kDisplay);
  const std::array<int, kLedColumnGroups> lit = ledColumns(face, outputBands_);
  // Judged by lit heights, not levels: a sound too weak to light one dot counts as silence.
  const bool silent = std::all_of(lit.begin(), lit.end(), [](int n) { return n == 0; });
  // Columns across a narrow face cover the eyes while sound plays.
  const float eyeTarget = silent || face.wide ? 1.0f : 0.0f;
  const float sparkleTarget = silent ? 1.0f : 0.0f;
  for (const ApproachStep step : {approachValue(eyeFade_, eyeTarget, 0.2f, dt),
                                  approachValue(sparkleFade_, sparkleTarget, 0.5f, dt)}) {
    // The step that snaps to the target reports changed but not moving, so the final value is
    // still drawn before the animation stops.
    if (step.changed) needsRedraw_ = true;
    if (step.moving) faceAnimating_ = true;
  }

  const double seconds = double(now) * 1e-9;
  double cycle = std::fmod(seconds / kLedBlinkCycleSeconds, 1.0);
  if (cycle < 0) cycle += 1.0;
  const float expression = ledExpressionAt(cycle);
  // Exact comparison works because ledExpressionAt returns table entries unchanged; a redraw is
  // requested only when the eyes switch shape.
  if (expression != expression_) {
    expression_ = expression;
    needsRedraw_ = true;
  }

  faceTime_ = seconds;
  if (sparkleFade_ > 0) {
    // The sparkles repaint 12.5 times a second.
    const std::int64_t frame = now / 80'000'000;
    if (frame != sparkleFrame_) {
      sparkleFrame_ = frame;
      needsRedraw_ = true;
    }
  }
}

}  // namespace editor
