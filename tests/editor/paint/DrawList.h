// The shapes a painter left on a canvas, read back by kind: arcs (degrees), segments, circles,
// boxes and shadows, each with its colour, paint kind and the transform it was drawn under, in
// drawing order. Coordinates are the painter's own (before the transform).
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "dorv/ui/canvas/Affine.h"
#include "dorv/ui/canvas/Canvas.h"
#include "dorv/ui/canvas/CanvasShape.h"
#include "dorv/ui/canvas/Color.h"
#include "dorv/ui/canvas/Paint.h"
#include "dorv/ui/canvas/Rect.h"

namespace plimbtest {

struct DrawnShape {
  std::size_t index = 0;   // position in Canvas::shapes()
  dorv::ui::Color colour;  // the solid colour, or a gradient's first stop colour
  int paintKind = dorv::ui::Paint::kSolid;
  int stopCount = 0;
  dorv::ui::Affine transform;
};

struct DrawnArc : DrawnShape {
  dorv::ui::Point centre;
  float radius = 0, width = 0, start = 0, sweep = 0;  // degrees
  bool roundCaps = false;
};

struct DrawnSegment : DrawnShape {
  dorv::ui::Point from, to;
  float width = 0;
  bool roundCaps = false;
};

struct DrawnCircle : DrawnShape {
  dorv::ui::Point centre;
  float radius = 0;
};

struct DrawnBox : DrawnShape {
  dorv::ui::Rect rect;
  dorv::ui::CornerRadii radii;
  bool bordered = false;    // a border ring inside the edge
  dorv::ui::Color border;   // its colour (clear for a stroke, which uses the paint)
  bool strokeOnly = false;  // strokeRoundedRect: only the ring
  bool sharp = false;       // fillRect: no edge anti-aliasing
};

struct DrawnShadow : DrawnShape {
  dorv::ui::Rect box;  // the shadow's own box (offset and spread applied)
  float blur = 0;
  bool inset = false;
};

struct DrawList {
  std::vector<DrawnArc> arcs;
  std::vector<DrawnSegment> segments;
  std::vector<DrawnCircle> circles;  // round boxes without a border, as fillCircle makes them
  std::vector<DrawnBox> boxes;       // every other box
  std::vector<DrawnShadow> shadows;
  std::size_t total = 0;

  explicit DrawList(const dorv::ui::Canvas& canvas) { read(canvas.shapes()); }
  explicit DrawList(const std::vector<dorv::ui::Shape>& shapes) { read(shapes); }

  // Circles whose colour equals c within eps per channel.
  std::size_t circlesOf(const dorv::ui::Color& c, float eps = 1e-5f) const {
    std::size_t n = 0;
    for (const DrawnCircle& circle : circles) n += sameColour(circle.colour, c, eps) ? 1 : 0;
    return n;
  }

  static bool sameColour(const dorv::ui::Color& a, const dorv::ui::Color& b, float eps = 1e-5f) {
    return std::abs(a.r - b.r) <= eps && std::abs(a.g - b.g) <= eps && std::abs(a.b - b.b) <= eps &&
           std::abs(a.a - b.a) <= eps;
  }

private:
  static constexpr float kDegreesPerRadian = 57.29577951f;

  static void fillCommon(DrawnShape& out, const dorv::ui::Shape& s, std::size_t index) {
    out.index = index;
    out.colour = s.fill;
    out.paintKind = int(s.paint.x);
    out.stopCount = int(s.paint.z);
    out.transform = {s.transform.x, s.transform.y, s.transform.z,
                     s.transform.w, s.placement.x, s.placement.y};
  }

  void read(const std::vector<dorv::ui::Shape>& shapes) {
    using dorv::ui::Shape;
    total = shapes.size();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      const Shape& s = shapes[i];
      switch (int(s.placement.z)) {
        case Shape::kArc: {
          DrawnArc a;
          fillCommon(a, s, i);
          a.centre = {s.box.x, s.box.y};
          a.radius = s.box.z;
          a.width = 2 * s.box.w;
          a.start = s.params.x * kDegreesPerRadian;
          a.sweep = s.params.y * kDegreesPerRadian;
          a.roundCaps = s.params.z != 0;
          arcs.push_back(a);
          break;
        }
        case Shape::kSegment: {
          DrawnSegment g;
          fillCommon(g, s, i);
          g.from = {s.box.x, s.box.y};
          g.to = {s.box.z, s.box.w};
          g.width = 2 * s.params.x;
          g.roundCaps = s.params.y != 0;
          segments.push_back(g);
          break;
        }
        case Shape::kShadow: {
          DrawnShadow h;
          fillCommon(h, s, i);
          h.box = {s.box.x - s.box.z, s.box.y - s.box.w, 2 * s.box.z, 2 * s.box.w};
          h.blur = 2 * s.params.x;
          h.inset = s.params.y == 2;
          shadows.push_back(h);
          break;
        }
        case Shape::kBox: {
          const bool bordered = s.box2.z >= 0;
          const bool strokeOnly = s.params.x == 1 && bordered;
          const float half = s.box.z;
          const bool round = s.box.z == s.box.w && s.radii.x == half && s.radii.y == half &&
                             s.radii.z == half && s.radii.w == half && half > 0;
          if (round && !bordered && s.params.y == 0) {
            DrawnCircle c;
            fillCommon(c, s, i);
            c.centre = {s.box.x, s.box.y};
            c.radius = half;
            circles.push_back(c);
            break;
          }
          DrawnBox b;
          fillCommon(b, s, i);
          b.rect = {s.box.x - s.box.z, s.box.y - s.box.w, 2 * s.box.z, 2 * s.box.w};
          b.radii = {s.radii.x, s.radii.y, s.radii.z, s.radii.w};
          b.bordered = bordered;
          b.border = s.stroke;
          b.strokeOnly = strokeOnly;
          b.sharp = s.params.y == 1;
          boxes.push_back(b);
          break;
        }
        default:
          break;
      }
    }
  }
};

}  // namespace plimbtest
