// The canvas builders: boxes, shadows, strokes, triangles, the preview and images.
#include <algorithm>
#include <cmath>

#include "dorv/ui/canvas/Canvas.h"

namespace dorv::ui {

namespace {

// A half size of -1 cannot come from centred() of a non-empty rectangle, so this value marks a
// shape without a second box.
constexpr Float4 kNoBox{0.0f, 0.0f, -1.0f, -1.0f};

// Centre and half size.
Float4 centred(const Rect& r) { return {r.x + r.width / 2.0f, r.y + r.height / 2.0f, r.width / 2.0f, r.height / 2.0f}; }
Float4 toFloat4(const CornerRadii& r) { return {r.topLeft, r.topRight, r.bottomRight, r.bottomLeft}; }

// Accepts the points in either order. A horizontal or vertical pair gives a zero height or width,
// which Rect::empty() counts as empty, so segment() widens the result before using it.
Rect boundsOf(Point p, Point q) {
  const float x0 = std::min(p.x, q.x), y0 = std::min(p.y, q.y);
  return {x0, y0, std::max(p.x, q.x) - x0, std::max(p.y, q.y) - y0};
}

}  // namespace

// Shared by the filled, circular and stroked boxes. It returns the pushed shape so that
// strokeRoundedRect can adjust it, or null when there is nothing to draw or appended() denies it.
Shape* Canvas::roundedBox(const Rect& rect, const Paint& paint, const CornerRadii& radii,
                          const EdgeWidths& w, const Color& borderColor) {
  const bool border = !w.zero() && borderColor.a > 0.0f;
  const bool visible = paint.isVisible();
  if (rect.empty() || (!visible && !border)) return nullptr;
  Shape& s = push(Shape::kBox, rect.inset(-margin()));
  s.box = centred(rect);
  const CornerRadii outer = fitCornerRadii(radii, rect.width, rect.height);
  s.radii = toFloat4(outer);
  s.box2 = kNoBox;
  if (border) {
    const float iw = rect.width - w.left - w.right;
    const float ih = rect.height - w.top - w.bottom;
    // When the borders use up the box, box2 stays kNoBox while the stroke colour is still set: a
    // width of 10 with left and right borders of 6 gives an inner width of -2.
    if (iw > 0.0f && ih > 0.0f) {
      s.box2 = centred({rect.x + w.left, rect.y + w.top, iw, ih});
      // Each inner radius is the outer one less the wider of its two adjoining borders, never
      // below 0. With left 2 and top 3, an outer radius of 8 becomes 5 and one of 2 becomes a
      // sharp corner.
      s.radii2 = {std::max(outer.topLeft - std::max(w.left, w.top), 0.0f),
                  std::max(outer.topRight - std::max(w.top, w.right), 0.0f),
                  std::max(outer.bottomRight - std::max(w.right, w.bottom), 0.0f),
                  std::max(outer.bottomLeft - std::max(w.bottom, w.left), 0.0f)};
    }
    s.stroke = borderColor;
  }
  // A box with only a border still goes through applyPaint, with a fully transparent fill in place
  // of the invisible paint.
  static const Paint clear(Color{});
  applyPaint(s, visible ? paint : clear, rect);
  return appended(s) ? &s : nullptr;
}

void Canvas::fillRoundedRect(const Rect& rect, const Paint& paint, const CornerRadii& radii,
                             const EdgeWidths& borderWidths, const Color& borderColor) {
  roundedBox(rect, paint, radii, borderWidths, borderColor);
}

// The square's side is twice the radius, so fitCornerRadii keeps the radii unchanged; a radius of
// 0 or less makes the square empty and draws nothing.
void Canvas::fillCircle(Point centre, float radius, const Paint& paint) {
  roundedBox({centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius}, paint,
             {radius, radius, radius, radius}, {}, {});
}

// The shape covers exactly the rectangle, without the margin that roundedBox adds, and the colour
// is stored directly without applyPaint. The negated test also turns away a NaN alpha.
void Canvas::fillRect(const Rect& rect, const Color& color) {
  if (rect.empty() || !(color.a > 0.0f)) return;
  Shape& s = push(Shape::kBox, rect);
  s.box = centred(rect);
  s.box2 = kNoBox;
  s.fill = color;
  s.params = {0.0f, 1.0f, 0.0f, 0.0f};
}

void Canvas::strokeRoundedRect(const Rect& rect, const Paint& paint, const CornerRadii& radii,
                               const EdgeWidths& widths) {
  if (rect.empty() || widths.zero() || !paint.isVisible()) return;
  // The opaque white only gets past the border test in roundedBox, so that the inner box and radii
  // are computed. It is cleared again below, which leaves the paint as the colour of the ring.
  if (Shape* s = roundedBox(rect, paint, radii, widths, {1.0f, 1.0f, 1.0f, 1.0f})) {
    s->stroke = {};
    s->params = {1.0f, 0.0f, 0.0f, 0.0f};
  }
}

void Canvas::drawBoxShadow(const Rect& rect, const CornerRadii& radii, const Shadow& shadow) {
  if (rect.empty() || !(shadow.color.a > 0.0f)) return;
  const CornerRadii er = fitCornerRadii(radii, rect.width, rect.height);
  // A positive spread grows an outer shadow but shrinks the box of an inset one. For a width of
  // 100, a spread of 5 gives 110 outside and 90 inset.
  const float s = shadow.inset ? -shadow.spread : shadow.spread;
  const Rect box{rect.x + shadow.offset.x - s, rect.y + shadow.offset.y - s, rect.width + 2.0f * s,
                 rect.height + 2.0f * s};
  const float sigma = std::max(shadow.blur, 0.0f) / 2.0f;
  // An outer shadow without blur, offset or positive spread lies wholly within the rectangle, so
  // it is dropped. An inset one goes on even when its box is empty, since the spread may have
  // closed its opening.
  if (!shadow.inset &&
      (box.empty() || (sigma == 0.0f && shadow.offset == Point{} && s <= 0.0f))) {
    return;
  }
  const float m = margin();
  // An inset shadow stays within the rectangle. An outer one reaches 3 sigma past its box, where a
  // Gaussian has nearly faded: a blur of 10 gives sigma 5 and 15 extra pixels.
  Shape& r = push(Shape::kShadow, shadow.inset ? rect.inset(-m) : box.inset(-(m + 3.0f * sigma)));
  // A box that the spread has shrunk past nothing keeps its centre and gets half sizes of 0
  // instead of negative ones.
  r.box = box.empty() ? Float4{box.x + box.width / 2.0f, box.y + box.height / 2.0f, 0.0f, 0.0f}
                      : centred(box);
  // A sharp corner stays sharp whatever the spread, while a radius of 8 becomes 13 with a growth
  // of 5 and 0 with a growth of -10.
  const auto grow = [s](float corner) { return corner > 0.0f ? std::max(corner + s, 0.0f) : 0.0f; };
  r.radii = {grow(er.topLeft), grow(er.topRight), grow(er.bottomRight), grow(er.bottomLeft)};
  r.box2 = centred(rect);
  r.radii2 = toFloat4(er);
  r.fill = shadow.color;
  r.params = {sigma, shadow.inset ? 2.0f : 1.0f, 0.0f, 0.0f};
}

void Canvas::drawBoxShadows(const Rect& rect, const CornerRadii& radii, std::span<const Shadow> shadows) {
  // Runs backwards so that the first shadow is pushed last, following the CSS order in which the
  // first shadow lies on top.
  for (auto it = shadows.rbegin(); it != shadows.rend(); ++it) drawBoxShadow(rect, radii, *it);
}

void Canvas::drawArc(Point centre, float radius, float width, float startDegrees, float sweepDegrees,
                     const Paint& paint, bool roundCaps) {
  if (!(radius > 0.0f) || !(width > 0.0f) || !(sweepDegrees > 0.0f) || !paint.isVisible()) return;
  const float hw = width / 2.0f;
  // The stroke is centred on the radius, so its outer edge lies half a width beyond it; round caps
  // stay within that distance too.
  const float reach = radius + hw;
  const Rect outer{centre.x - reach, centre.y - reach, 2.0f * reach, 2.0f * reach};
  Shape& s = push(Shape::kArc, outer.inset(-margin()));
  s.box = {centre.x, centre.y, radius, hw};
  s.params = {startDegrees * kRadiansPerDegree, std::min(sweepDegrees, 360.0f) * kRadiansPerDegree,
              roundCaps ? 1.0f : 0.0f, 0.0f};
  applyPaint(s, paint, outer);
}

// Callers must have checked the width and the paint. The box field holds the two end points here,
// not a centre and half size.
void Canvas::segment(Point p0, Point p1, float width, const Paint& paint, bool roundCaps) {
  const float hw = width / 2.0f;
  const Rect bounds = boundsOf(p0, p1);
  Shape& s = push(Shape::kSegment, bounds.inset(-(margin() + hw)));
  s.box = {p0.x, p0.y, p1.x, p1.y};
  s.params = {hw, roundCaps ? 1.0f : 0.0f, 0.0f, 0.0f};
  // The paint box includes the stroke's half width, so a level line still has a height: (0,0) to
  // (10,0) at width 4 gives a box at (-2,-2) of 14 by 4.
  applyPaint(s, paint, bounds.inset(-hw));
}

void Canvas::drawLine(Point p0, Point p1, float width, const Paint& paint, bool roundCaps) {
  // A line of zero length is kept only with round caps, which turn it into a dot.
  if (!(width > 0.0f) || !paint.isVisible() || (p0 == p1 && !roundCaps)) return;
  segment(p0, p1, width, paint, roundCaps);
}

void Canvas::drawPolyline(std::span<const Point> points, float width, const Paint& paint, bool closed) {
  if (!(width > 0.0f) || !paint.isVisible()) return;
  for (std::size_t i = 1; i < points.size(); ++i) segment(points[i - 1], points[i], width, paint, true);
  // Closing needs at least three points, because with two the closing edge would retrace the only
  // segment.
  if (closed && points.size() > 2) segment(points.back(), points.front(), width, paint, true);
}

void Canvas::fillTriangle(Point p0, Point p1, Point p2, const Paint& paint) {
  if (!paint.isVisible()) return;
  const float x0 = std::min({p0.x, p1.x, p2.x}), y0 = std::min({p0.y, p1.y, p2.y});
  const Rect bounds{x0, y0, std::max({p0.x, p1.x, p2.x}) - x0, std::max({p0.y, p1.y, p2.y}) - y0};
  Shape& s = push(Shape::kTriangle, bounds.inset(-margin()));
  s.box = {p0.x, p0.y, p1.x, p1.y};
  // The third corner travels in box2, so kNoBox must not be stored there for a triangle.
  s.box2 = {p2.x, p2.y, 0.0f, 0.0f};
  applyPaint(s, paint, bounds);
}

void Canvas::drawPreview(const Rect& rect, const Rect& uv, const Color& tint, bool premultiplied) {
  if (rect.empty()) return;
  Shape& s = push(Shape::kPreview, rect);
  // The shape takes the left, top, right and bottom edges, not a position and size.
  s.uv = {uv.x, uv.y, uv.right(), uv.bottom()};
  s.fill = tint;
  s.box2 = kNoBox;
  s.params.x = premultiplied ? 1.0f : 0.0f;
}

void Canvas::drawImage(const Rect& rect, const ImageRef& image, const ImageStyle& style) {
  if (image.source.empty() || image.firstLayer < 0 || image.layersPerRow <= 0 || rect.empty()) return;
  Rect src = image.source;
  Rect dst = rect;
  if (style.fit == ImageStyle::kContain) {
    // The smaller ratio shows the whole image, centred: 200 x 100 texels in a 100 x 100 box give t
    // = 0.5 and a 100 x 50 image placed 25 pixels down.
    const float t = std::min(dst.width / src.width, dst.height / src.height);
    dst = {dst.x + (dst.width - t * src.width) / 2.0f, dst.y + (dst.height - t * src.height) / 2.0f,
           t * src.width, t * src.height};
  } else if (style.fit == ImageStyle::kCover) {
    // The larger ratio fills the box and crops the source instead: for the same 200 x 100 image t
    // is 1, and the middle 100 x 100 texels remain, starting 50 in from the left.
    const float t = std::max(dst.width / src.width, dst.height / src.height);
    const float w = dst.width / t, h = dst.height / t;
    src = {src.x + (src.width - w) / 2.0f, src.y + (src.height - h) / 2.0f, w, h};
  }
  // Fitted after the placement, so a contained image is rounded at its own corners and not at
  // those of the given rectangle.
  const CornerRadii radii = fitCornerRadii(style.radii, dst.width, dst.height);
  const bool rounded = !radii.zero();
  const float mode = style.alphaMask ? 2.0f : (style.nearest ? 1.0f : 0.0f);
  constexpr float kTile = 256.0f;  // texels per layer side
  // Texel coordinates beyond 2^24 exceed every texture array (and float steps of one tile).
  constexpr float kLimit = 16777216.0f;
  // Written so that NaN fails as well. It also keeps the int conversions below in range and lets
  // each step of the tile loops change the float value.
  if (!(std::fabs(src.x) < kLimit && std::fabs(src.y) < kLimit && src.right() < kLimit &&
        src.bottom() < kLimit)) {
    return;
  }
  // The loops visit only the tiles that the source touches. A source from y = 300 to 600 starts in
  // row 1, giving strips of 212 texels (300 to 512) and 88 (512 to 600).
  const int firstRow = static_cast<int>(std::floor(src.y / kTile));
  const int firstColumn = static_cast<int>(std::floor(src.x / kTile));
  for (int row = firstRow; static_cast<float>(row) * kTile < src.bottom(); ++row) {
    const float rowTop = static_cast<float>(row) * kTile;
    const float top = std::max(src.y, rowTop);
    const float down = std::min(rowTop + kTile, src.bottom()) - top;
    for (int column = firstColumn; static_cast<float>(column) * kTile < src.right(); ++column) {
      const float columnLeft = static_cast<float>(column) * kTile;
      const float left = std::max(src.x, columnLeft);
      const float across = std::min(columnLeft + kTile, src.right()) - left;
      if (!(across > 0.0f && down > 0.0f)) continue;
      // The tile's share of the source becomes the same share of the destination, so neighbouring
      // quads meet along their common edge.
      Shape& s = push(Shape::kAtlasQuad,
                      {dst.x + (left - src.x) / src.width * dst.width,
                       dst.y + (top - src.y) / src.height * dst.height, across / src.width * dst.width,
                       down / src.height * dst.height});
      const float u = (left - columnLeft) / kTile, v = (top - rowTop) / kTile;
      s.uv = {u, v, u + across / kTile, v + down / kTile};
      // Tiles are stored row by row: with first layer 3 and 4 layers per row, row 1, column 2 is
      // layer 3 + 4 + 2 = 9.
      const float layer = static_cast<float>(row) * static_cast<float>(image.layersPerRow) +
                          static_cast<float>(image.firstLayer) + static_cast<float>(column);
      s.texture = {layer, static_cast<float>(image.slot), mode, 0.0f};
      s.fill = style.tint;
      s.box = {0.0f, 0.0f, 1.0f, 1.0f};
      // Every tile carries the box and radii of the whole image, so only the image's outer corners
      // are rounded, not those of each tile.
      if (rounded) {
        s.box2 = centred(dst);
        s.radii2 = toFloat4(radii);
      } else {
        s.box2 = kNoBox;
      }
    }
  }
}

void Canvas::drawTintedImage(const Rect& rect, const ImageRef& image, const Color& tint, bool alphaMask) {
  ImageStyle style;
  style.tint = tint;
  style.alphaMask = alphaMask;
  drawImage(rect, image, style);
}

}  // namespace dorv::ui
