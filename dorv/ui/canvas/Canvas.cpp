// The canvas's frame, stacks, record appending and paint records; the builders are in
// CanvasShapes.cpp.
#include "dorv/ui/canvas/Canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "dorv/ui/canvas/Srgb.h"

namespace dorv::ui {

namespace {

Float4 corners(const Rect& r) { return {r.x, r.y, r.right(), r.bottom()}; }

template <class T>
void reserveQuarterMore(std::vector<T>& list) {
  const std::size_t wanted = list.size() + list.size() / 4;
  if (wanted > list.capacity()) list.reserve(std::bit_ceil(wanted));
}

// Paint offsets: a missing first offset is 0, a missing last one max(first, 1); given offsets
// never fall below their predecessor, and runs of missing ones are spread evenly between the
// offsets around them.
void spreadOffsets(float* o, int n) {
  if (o[0] < 0.0f) o[0] = 0.0f;
  if (o[n - 1] < 0.0f) o[n - 1] = std::max(o[0], 1.0f);
  for (int i = 1; i < n; ++i) {
    if (o[i] >= 0.0f) {
      o[i] = std::max(o[i], o[i - 1]);
      continue;
    }
    int k = i + 1;  // the last offset is given, so the run ends before n
    while (o[k] < 0.0f) ++k;
    const float d = o[i - 1];
    const float e = std::max(o[k], d);
    const float span = static_cast<float>(k - i + 1);
    for (int l = i; l < k; ++l) o[l] = d + static_cast<float>(l - i + 1) * (e - d) / span;
    i = k - 1;
  }
}

}  // namespace

Float4 Canvas::paintGeometry(const Paint& paint, const Rect& b) {
  switch (paint.kind) {
    case Paint::kLinear: {
      const float theta = paint.angle * kRadiansPerDegree;
      const float s = std::sin(theta), c = std::cos(theta);
      const float cx = b.x + b.width / 2.0f, cy = b.y + b.height / 2.0f;
      const float half = (std::fabs(b.width * s) + std::fabs(b.height * c)) / 2.0f;
      return {cx - half * s, cy + half * c, cx + half * s, cy - half * c};
    }
    case Paint::kRadial:
    case Paint::kConic: {
      const float cx = b.x + paint.x * b.width, cy = b.y + paint.y * b.height;
      if (paint.kind == Paint::kConic) return {cx, cy, paint.angle * kRadiansPerDegree, 0.0f};
      // To the farthest corner: a circle through it, or the ellipse of the box's proportions.
      const float dx = std::max(b.right() - cx, cx - b.x);
      const float dy = std::max(b.bottom() - cy, cy - b.y);
      if (paint.circle) {
        const float r = std::sqrt(dx * dx + dy * dy);
        return {cx, cy, r, r};
      }
      return {cx, cy, dx * std::sqrt(2.0f), dy * std::sqrt(2.0f)};
    }
    default:  // checkerboard
      return {b.x, b.y, paint.cell, 0.0f};
  }
}

Canvas::Canvas() {
  transforms_.push_back({});
  opacities_.push_back(1.0f);
  effects_.push_back({});
}

void Canvas::begin(float width, float height) {
  width_ = width > 1.0f ? width : 1.0f;  // NaN gives 1 too
  height_ = height > 1.0f ? height : 1.0f;
  shapes_.clear();
  data_.clear();
  const Rect whole{0.0f, 0.0f, width_, height_};
  clips_.clear();
  clips_.push_back({whole, whole, {}, {}});
  transforms_.assign(1, Affine{});
  opacities_.assign(1, 1.0f);
  effects_.assign(1, Effects{});
  stateIndex_ = -1;
  backdropCount_ = 0;
  glyphAtlas_.reset();
  glyphQuads_.clear();
  glyphSources_.clear();
  ++revision_;
}

void Canvas::keepHeadroom() {
  reserveQuarterMore(shapes_);
  reserveQuarterMore(data_);
}

Canvas::ClipEntry Canvas::topClip() const {
  if (!clips_.empty()) return clips_.back();
  const Rect whole{0.0f, 0.0f, width_, height_};
  return {whole, whole, {}, {}};
}

float Canvas::margin() const {
  const Affine& t = transforms_.back();
  return 2.0f / std::sqrt(std::max(std::fabs(t.a * t.d - t.b * t.c), 1e-12f));
}

Shape& Canvas::push(std::int32_t kind, const Rect& quad) {
  const Affine& t = transforms_.back();
  const Rect b = t.bounds(quad);
  const Rect c = clips_.empty() ? Rect{0.0f, 0.0f, width_, height_} : clips_.back().bounds;
  // Written so that NaN culls too.
  const bool visible = quad.width > 0.0f && quad.height > 0.0f && opacities_.back() > 0.0f &&
                       b.x < c.right() && b.y < c.bottom() && c.x < b.right() && c.y < b.bottom() &&
                       c.width > 0.0f && c.height > 0.0f;
  if (!visible) {
    culled_ = Shape{};
    return culled_;
  }
  if (stateIndex_ < 0) {
    const ClipEntry clip = topClip();
    const Effects& fx = effects_.back();
    stateIndex_ = static_cast<std::int32_t>(data_.size());
    data_.push_back(corners(clip.bounds));
    data_.push_back(corners(clip.round));
    data_.push_back({clip.radii.topLeft, clip.radii.topRight, clip.radii.bottomRight, clip.radii.bottomLeft});
    data_.push_back({clip.feather.top, clip.feather.right, clip.feather.bottom, clip.feather.left});
    data_.push_back({opacities_.back(), fx.brightness, fx.saturation, 0.0f});
  }
  Shape& record = shapes_.emplace_back();
  record.quad = {quad.x, quad.y, quad.width, quad.height};
  record.transform = {t.a, t.b, t.c, t.d};
  record.placement = {t.tx, t.ty, static_cast<float>(kind), static_cast<float>(stateIndex_)};
  if (kind == Shape::kBackdrop) ++backdropCount_;
  ++revision_;
  return record;
}

void Canvas::applyPaint(Shape& record, const Paint& paint, const Rect& paintBox) {
  record.fill = paint.color;
  record.paint = {};
  const int n = std::min<int>(paint.stopCount, Paint::kMaxStops);
  if (paint.kind == Paint::kSolid || n == 0 || !appended(record)) return;
  float offsets[Paint::kMaxStops];
  for (int i = 0; i < n; ++i) offsets[i] = paint.stops[static_cast<std::size_t>(i)].offset;
  spreadOffsets(offsets, n);
  record.paint = {static_cast<float>(paint.kind), static_cast<float>(data_.size()), static_cast<float>(n), 0.0f};
  // Consecutive shapes often share their stop colours (a polyline's segments, rows of buttons):
  // the last encoded colours are kept, since encoding costs three powers a stop.
  bool same = n == encodedCount_;
  for (int i = 0; same && i < n; ++i) same = paint.stops[static_cast<std::size_t>(i)].color == encodedFrom_[i];
  if (!same) {
    for (int i = 0; i < n; ++i) {
      const Color& c = paint.stops[static_cast<std::size_t>(i)].color;
      encodedFrom_[i] = c;
      encoded_[i] = {encodeSrgb(c.r) * c.a, encodeSrgb(c.g) * c.a, encodeSrgb(c.b) * c.a, c.a};
    }
    encodedCount_ = n;
  }
  for (int i = 0; i < n; ++i) {
    data_.push_back(encoded_[i]);
    data_.push_back({offsets[i], 0.0f, 0.0f, 0.0f});
  }
  record.geometry = paintGeometry(paint, paintBox);
}

void Canvas::pushClip(const Rect& rect, const CornerRadii& radii, const EdgeWidths& feather) {
  const Affine& t = transforms_.back();
  const Rect b = t.bounds(rect);
  ClipEntry entry = topClip();
  entry.bounds = entry.bounds.intersect(b);
  if (!radii.zero() || !feather.zero()) {
    const float s = std::sqrt(std::max(std::fabs(t.a * t.d - t.b * t.c), 1e-12f));
    entry.round = b;
    entry.radii = fitCornerRadii({radii.topLeft * s, radii.topRight * s, radii.bottomRight * s,
                                  radii.bottomLeft * s},
                                 b.width, b.height);
    entry.feather = {feather.top * s, feather.right * s, feather.bottom * s, feather.left * s};
  }
  clips_.push_back(entry);
  stateIndex_ = -1;
}

void Canvas::popClip() {
  if (clips_.size() >= 2) clips_.pop_back();
  stateIndex_ = -1;
}

void Canvas::pushOpacity(float alpha) {
  opacities_.push_back(clamp01(alpha) * opacities_.back());
  stateIndex_ = -1;
}

void Canvas::popOpacity() {
  if (opacities_.size() >= 2) opacities_.pop_back();
  stateIndex_ = -1;
}

void Canvas::pushTransform(const Affine& t) { transforms_.push_back(transforms_.back().after(t)); }

void Canvas::popTransform() {
  if (transforms_.size() >= 2) transforms_.pop_back();
}

}  // namespace dorv::ui
