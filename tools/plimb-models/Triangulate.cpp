#include "tools/plimb-models/Triangulate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace plimb_models {

namespace {

double cross(P2 o, P2 a, P2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool same(P2 a, P2 b) { return a.x == b.x && a.y == b.y; }

// Inside or on the edge of the counter-clockwise triangle abc.
bool inTriangle(P2 p, P2 a, P2 b, P2 c) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// The index (into `ring`) of the outline vertex that the hole's rightmost point m can be joined
// to without crossing the outline.
std::size_t bridgeTarget(const std::vector<P2>& pts, const std::vector<std::uint32_t>& ring, P2 m) {
  // The nearest crossing of the ray from m towards +x with an edge of the outline.
  double nearest = std::numeric_limits<double>::infinity();
  std::size_t edge = ring.size();
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const P2 a = pts[ring[i]];
    const P2 b = pts[ring[(i + 1) % ring.size()]];
    if ((a.y > m.y) == (b.y > m.y)) {
      continue;
    }
    const double x = a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y);
    if (x >= m.x && x < nearest) {
      nearest = x;
      edge = i;
    }
  }
  if (edge == ring.size()) {
    return 0;
  }
  const std::size_t ia = edge, ib = (edge + 1) % ring.size();
  std::size_t best = pts[ring[ia]].x > pts[ring[ib]].x ? ia : ib;
  const P2 hit{nearest, m.y};
  const P2 p = pts[ring[best]];
  // A reflex vertex inside the triangle (m, hit, p) blocks the view: take the one at the
  // smallest angle to the ray (then the nearest).
  double bestAngle = std::numeric_limits<double>::infinity(), bestDistance = bestAngle;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const P2 q = pts[ring[i]];
    if (i == best || same(q, p)) {
      continue;
    }
    const P2 prev = pts[ring[(i + ring.size() - 1) % ring.size()]];
    const P2 next = pts[ring[(i + 1) % ring.size()]];
    if (cross(prev, q, next) > 0) {
      continue; // convex
    }
    const bool inside = p.y >= m.y ? inTriangle(q, m, hit, p) : inTriangle(q, m, p, hit);
    if (!inside || q.x < m.x) {
      continue;
    }
    const double angle = std::fabs(std::atan2(q.y - m.y, q.x - m.x));
    const double distance = std::hypot(q.x - m.x, q.y - m.y);
    if (angle < bestAngle || (angle == bestAngle && distance < bestDistance)) {
      bestAngle = angle;
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

} // namespace

double signedArea(const std::vector<P2>& polygon) {
  double sum = 0;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const P2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum / 2;
}

bool insidePolygon(P2 p, const std::vector<P2>& polygon) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const P2 a = polygon[i], b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
      inside = !inside;
    }
  }
  return inside;
}

std::vector<std::uint32_t> triangulate(const std::vector<P2>& outer,
                                       const std::vector<std::vector<P2>>& holes) {
  std::vector<P2> pts = outer;
  std::vector<std::uint32_t> ring(outer.size());
  std::iota(ring.begin(), ring.end(), 0u);

  // Holes from the rightmost one leftward, each spliced in along a bridge to the outline.
  struct Hole {
    std::uint32_t first, count, rightmost;
  };
  std::vector<Hole> order;
  for (const std::vector<P2>& hole : holes) {
    const auto first = static_cast<std::uint32_t>(pts.size());
    std::uint32_t right = 0;
    for (std::uint32_t i = 1; i < hole.size(); ++i) {
      if (hole[i].x > hole[right].x) {
        right = i;
      }
    }
    pts.insert(pts.end(), hole.begin(), hole.end());
    order.push_back({first, static_cast<std::uint32_t>(hole.size()), right});
  }
  std::stable_sort(order.begin(), order.end(), [&pts](const Hole& a, const Hole& b) {
    return pts[a.first + a.rightmost].x > pts[b.first + b.rightmost].x;
  });
  for (const Hole& hole : order) {
    const P2 m = pts[hole.first + hole.rightmost];
    const std::size_t target = bridgeTarget(pts, ring, m);
    std::vector<std::uint32_t> spliced(ring.begin(), ring.begin() + target + 1);
    for (std::uint32_t k = 0; k <= hole.count; ++k) {
      spliced.push_back(hole.first + (hole.rightmost + k) % hole.count);
    }
    spliced.insert(spliced.end(), ring.begin() + target, ring.end());
    ring = std::move(spliced);
  }

  std::vector<std::uint32_t> out;
  while (ring.size() > 3) {
    const std::size_t n = ring.size();
    std::size_t ear = n;
    double smallest = std::numeric_limits<double>::infinity();
    std::size_t fallback = 0;
    for (std::size_t i = 0; i < n && ear == n; ++i) {
      const P2 a = pts[ring[(i + n - 1) % n]], b = pts[ring[i]], c = pts[ring[(i + 1) % n]];
      const double turn = cross(a, b, c);
      if (std::fabs(turn) < smallest) {
        smallest = std::fabs(turn);
        fallback = i;
      }
      if (turn <= 0) {
        continue;
      }
      bool empty = true;
      for (std::size_t j = 0; j < n && empty; ++j) {
        const P2 q = pts[ring[j]];
        if (same(q, a) || same(q, b) || same(q, c)) {
          continue;
        }
        empty = !inTriangle(q, a, b, c);
      }
      if (empty) {
        ear = i;
      }
    }
    // Without an ear (only collinear or numerically tangled corners left) the flattest corner
    // goes; a corner with no area gives no triangle.
    const std::size_t i = ear == n ? fallback : ear;
    const std::uint32_t a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
    if (cross(pts[a], pts[b], pts[c]) > 0) {
      out.insert(out.end(), {a, b, c});
    }
    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (ring.size() == 3 && cross(pts[ring[0]], pts[ring[1]], pts[ring[2]]) > 0) {
    out.insert(out.end(), {ring[0], ring[1], ring[2]});
  }
  return out;
}

} // namespace plimb_models
