#include "CanvasEvaluator.h"

#include <algorithm>
#include <cmath>

#include "dorv/ui/canvas/Srgb.h"

namespace dorv::test {
namespace {

using ui::Float4;
using ui::Shape;

struct V2 {
  float x, y;
};
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float length(V2 a) { return std::sqrt(dot(a, a)); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float cover(float d) { return clamp01(0.5f - d); }

float roundBox(V2 p, V2 half, Float4 r4) {
  float r = p.x > 0 ? r4.y : r4.x;
  if (p.y > 0) r = p.x > 0 ? r4.z : r4.w;
  V2 q{std::fabs(p.x) - half.x + r, std::fabs(p.y) - half.y + r};
  return std::min(std::max(q.x, q.y), 0.0f) + length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)}) - r;
}

float segmentDistance(V2 p, V2 a, V2 b) {
  V2 pa = p - a, ba = b - a;
  float h = clamp01(dot(pa, ba) / std::max(dot(ba, ba), 0.0001f));
  return length(pa - ba * h);
}

// Signed distance to a triangle as the shader measures it, negative inside.
float triangleDistance(V2 p, V2 p0, V2 p1, V2 p2) {
  const V2 v[3] = {p0, p1, p2};
  float cross = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
  float best = 1e30f;
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    V2 a = v[i], b = v[(i + 1) % 3];
    best = std::min(best, segmentDistance(p, a, b));
    float side = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if ((cross >= 0) != (side >= 0)) inside = false;
  }
  return inside ? -best : best;
}

float arcDistance(V2 p, Float4 box, Float4 params) {
  float r = box.z, hw = box.w;
  if (params.y >= 6.283f) return std::fabs(length(p) - r) - hw;
  float angle = std::atan2(p.x, -p.y) - params.x;  // clockwise from the start
  angle = angle - 6.2831853f * std::floor(angle / 6.2831853f);
  if (angle <= params.y) return std::fabs(length(p) - r) - hw;
  // Nearer end.
  float toEnd = angle - params.y, toStart = 6.2831853f - angle;
  float at = toEnd < toStart ? params.x + params.y : params.x;
  V2 e{std::sin(at), -std::cos(at)};
  if (params.z > 0.5f) return length(p - e * r) - hw;
  return segmentDistance(p, e * (r - hw), e * (r + hw));
}

float erfSigned(float x) { return std::erf(x); }

Linear premultiply(const ui::Color& c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }
Linear scale(Linear c, float s) { return {c[0] * s, c[1] * s, c[2] * s, c[3] * s}; }

Linear decodedPremultiplied(Float4 c) {
  if (c.w <= 0) return {0, 0, 0, 0};
  return {ui::decodeSrgb(c.x / c.w) * c.w, ui::decodeSrgb(c.y / c.w) * c.w,
          ui::decodeSrgb(c.z / c.w) * c.w, c.w};
}

Linear paintAt(const ui::Canvas& canvas, const Shape& s, V2 p) {
  const auto& data = canvas.data();
  if (s.paint.x < 0.5f) return premultiply(s.fill);
  auto first = static_cast<std::size_t>(s.paint.y);
  auto count = static_cast<std::size_t>(s.paint.z);
  Float4 g = s.geometry;
  float t = 0;
  if (s.paint.x < 1.5f) {
    V2 line{g.z - g.x, g.w - g.y};
    t = dot(p - V2{g.x, g.y}, line) / std::max(dot(line, line), 1e-6f);
  } else if (s.paint.x < 2.5f) {
    t = length({(p.x - g.x) / std::max(g.z, 1e-4f), (p.y - g.y) / std::max(g.w, 1e-4f)});
  } else if (s.paint.x < 3.5f) {
    float a = (std::atan2(p.x - g.x, g.y - p.y) - g.z) / 6.2831853f;
    t = a - std::floor(a);
  } else {
    long cx = static_cast<long>(std::floor((p.x - g.x) / g.z));
    long cy = static_cast<long>(std::floor((p.y - g.y) / g.z));
    return decodedPremultiplied(data[first + (((cx + cy) & 1) ? 2 : 0)]);
  }
  if (t <= data[first + 1].x) return decodedPremultiplied(data[first]);
  Float4 c = data[first + 2 * (count - 1)];
  for (std::size_t k = 1; k < count; ++k) {
    float offset = data[first + 2 * k + 1].x;
    if (t <= offset) {
      float before = data[first + 2 * k - 1].x;
      float f = clamp01((t - before) / std::max(offset - before, 1e-6f));
      Float4 a = data[first + 2 * k - 2], b = data[first + 2 * k];
      c = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f};
      break;
    }
  }
  return decodedPremultiplied(c);
}

Linear shapeColour(const ui::Canvas& canvas, const Shape& s, V2 p) {
  const int kind = static_cast<int>(s.placement.z);
  switch (kind) {
    case Shape::kBox: {
      float outer = 1, inner = 0;
      if (s.params.y < 0.5f) {
        outer = cover(roundBox(p - V2{s.box.x, s.box.y}, {s.box.z, s.box.w}, s.radii));
        if (s.box2.z >= 0) inner = cover(roundBox(p - V2{s.box2.x, s.box2.y}, {s.box2.z, s.box2.w}, s.radii2));
      }
      float ring = clamp01(outer - inner);
      Linear fill = paintAt(canvas, s, p);
      if (s.params.x > 0.5f) return scale(fill, ring);
      Linear border = scale(premultiply(s.stroke), ring);
      Linear c;
      for (int i = 0; i < 4; ++i) c[i] = border[i] + fill[i] * outer * (1 - border[3]);
      return c;
    }
    case Shape::kShadow: {
      float sigma = std::max(s.params.x, 0.4f);
      float d = roundBox(p - V2{s.box.x, s.box.y}, {s.box.z, s.box.w}, s.radii);
      float alpha = 0.5f * (1 - erfSigned(d / (sigma * 1.41421356f)));
      if (s.params.y > 0.5f) {
        float element = cover(roundBox(p - V2{s.box2.x, s.box2.y}, {s.box2.z, s.box2.w}, s.radii2));
        alpha = s.params.y > 1.5f ? (1 - alpha) * element : alpha * (1 - element);
      }
      return scale(premultiply(s.fill), alpha);
    }
    case Shape::kSegment: {
      V2 a{s.box.x, s.box.y}, b{s.box.z, s.box.w};
      float d;
      if (s.params.y > 0.5f) {
        d = segmentDistance(p, a, b) - s.params.x;
      } else {
        float span = length(b - a);
        V2 dir = span > 1e-6f ? (b - a) * (1 / span) : V2{1, 0};
        V2 r = p - (a + b) * 0.5f;
        V2 q{std::fabs(dot(r, dir)) - span / 2, std::fabs(dir.x * r.y - dir.y * r.x) - s.params.x};
        d = std::min(std::max(q.x, q.y), 0.0f) + length({std::max(q.x, 0.0f), std::max(q.y, 0.0f)});
      }
      return scale(paintAt(canvas, s, p), cover(d));
    }
    case Shape::kArc:
      return scale(paintAt(canvas, s, p), cover(arcDistance(p - V2{s.box.x, s.box.y}, s.box, s.params)));
    case Shape::kTriangle:
      return scale(paintAt(canvas, s, p),
                   cover(triangleDistance(p, {s.box.x, s.box.y}, {s.box.z, s.box.w}, {s.box2.x, s.box2.y})));
    default:
      return {0, 0, 0, 0};
  }
}

float clipAt(const ui::Canvas& canvas, const Shape& s, V2 c) {
  const auto& data = canvas.data();
  auto at = static_cast<std::size_t>(s.placement.w);
  Float4 bounds = data[at], round = data[at + 1], radii = data[at + 2], feather = data[at + 3];
  float clip = cover(std::max(std::max(bounds.x - c.x, c.x - bounds.z), std::max(bounds.y - c.y, c.y - bounds.w)));
  if (radii.x > 0 || radii.y > 0 || radii.z > 0 || radii.w > 0) {
    V2 centre{(round.x + round.z) / 2, (round.y + round.w) / 2};
    clip *= cover(roundBox(c - centre, {(round.z - round.x) / 2, (round.w - round.y) / 2}, radii));
  }
  const float inside[4] = {c.y - round.y, round.z - c.x, round.w - c.y, c.x - round.x};
  const float widths[4] = {feather.x, feather.y, feather.z, feather.w};
  for (int i = 0; i < 4; ++i) {
    if (widths[i] > 0) clip *= clamp01(inside[i] / widths[i]);
  }
  return clip * data[at + 4].x;
}

int toByte(float v) { return static_cast<int>(std::lround(clamp01(v) * 255.0f)); }

}  // namespace

Linear evaluateCanvas(const ui::Canvas& canvas, float x, float y) {
  Linear out{0, 0, 0, 0};
  for (const Shape& s : canvas.shapes()) {
    V2 p{x - s.placement.x, y - s.placement.y};
    // Only pixels whose centre lies on the quad are drawn.
    if (p.x < s.quad.x || p.y < s.quad.y || p.x >= s.quad.x + s.quad.z || p.y >= s.quad.y + s.quad.w) continue;
    Linear c = scale(shapeColour(canvas, s, p), clipAt(canvas, s, {x, y}));
    for (int i = 0; i < 4; ++i) out[i] = c[i] + out[i] * (1 - c[3]);
  }
  return out;
}

std::array<int, 4> srgbTargetBytes(const Linear& c) {
  return {toByte(ui::encodeSrgb(c[0])), toByte(ui::encodeSrgb(c[1])), toByte(ui::encodeSrgb(c[2])), toByte(c[3])};
}

std::array<int, 4> encodedTargetBytes(const Linear& c) {
  if (c[3] <= 0) return {0, 0, 0, 0};
  return {toByte(ui::encodeSrgb(c[0] / c[3]) * c[3]), toByte(ui::encodeSrgb(c[1] / c[3]) * c[3]),
          toByte(ui::encodeSrgb(c[2] / c[3]) * c[3]), toByte(c[3])};
}

}  // namespace dorv::test
