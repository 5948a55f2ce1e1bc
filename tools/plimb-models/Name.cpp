// The product's name, "plimb", set in the title font with the flat title's letter spacing: flat
// letters facing +z at z = 0 and side walls back to z = -0.15 em. One model unit is one em.
#include "tools/plimb-models/Mesh.h"
#include "tools/plimb-models/Models.h"
#include "tools/plimb-models/Triangulate.h"

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace plimb_models {

namespace {

constexpr char kName[] = "plimb";
constexpr double kLetterSpacing = 0.1; // em
constexpr double kDepth = 0.15;        // em
constexpr int kCurveSteps = 8;         // straight pieces per curve
// Neighbouring wall pieces meeting at less than this angle share a smoothed normal.
const double kSmoothCos = std::cos(40 * 3.14159265358979323846 / 180);

struct Outline {
  std::vector<std::vector<P2>> contours;
  P2 pen;   // where the glyph's origin lies
  double scale = 1;
  P2 last;  // the current point, in font units

  void point(double x, double y) {
    const P2 p{pen.x + x * scale, pen.y + y * scale};
    std::vector<P2>& c = contours.back();
    if (c.empty() || c.back().x != p.x || c.back().y != p.y) {
      c.push_back(p);
    }
    last = {x, y};
  }
};

Outline& outline(void* data) { return *static_cast<Outline*>(data); }

void moveTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  outline(data).contours.emplace_back();
  outline(data).point(x, y);
}
void lineTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) {
  outline(data).point(x, y);
}
void quadraticTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float cx, float cy, float x,
                 float y, void*) {
  Outline& o = outline(data);
  const P2 from = o.last;
  for (int k = 1; k <= kCurveSteps; ++k) {
    const double t = static_cast<double>(k) / kCurveSteps, s = 1 - t;
    o.point(s * s * from.x + 2 * s * t * cx + t * t * x, s * s * from.y + 2 * s * t * cy + t * t * y);
  }
}
void cubicTo(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float c1x, float c1y, float c2x,
             float c2y, float x, float y, void*) {
  Outline& o = outline(data);
  const P2 from = o.last;
  for (int k = 1; k <= kCurveSteps; ++k) {
    const double t = static_cast<double>(k) / kCurveSteps, s = 1 - t;
    o.point(s * s * s * from.x + 3 * s * s * t * c1x + 3 * s * t * t * c2x + t * t * t * x,
            s * s * s * from.y + 3 * s * s * t * c1y + 3 * s * t * t * c2y + t * t * t * y);
  }
}
void closePath(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) {
  std::vector<P2>& c = outline(data).contours.back();
  while (c.size() > 1 && c.back().x == c.front().x && c.back().y == c.front().y) {
    c.pop_back();
  }
}

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

// The outlines of the shaped name, in em, baseline at y = 0, starting at x = 0.
std::optional<std::vector<std::vector<P2>>> nameOutlines(const std::string& fontPath,
                                                         std::string* error) {
  Owned<hb_blob_t, hb_blob_destroy> blob(hb_blob_create_from_file_or_fail(fontPath.c_str()));
  if (!blob) {
    *error = "cannot read the font " + fontPath;
    return std::nullopt;
  }
  Owned<hb_face_t, hb_face_destroy> face(hb_face_create(blob.get(), 0));
  const unsigned upem = hb_face_get_upem(face.get());
  if (hb_face_get_glyph_count(face.get()) == 0 || upem == 0) {
    *error = "the font " + fontPath + " has no glyphs";
    return std::nullopt;
  }
  Owned<hb_font_t, hb_font_destroy> font(hb_font_create(face.get()));
  hb_font_set_scale(font.get(), static_cast<int>(upem), static_cast<int>(upem));
  Owned<hb_buffer_t, hb_buffer_destroy> buffer(hb_buffer_create());
  hb_buffer_add_utf8(buffer.get(), kName, -1, 0, -1);
  hb_buffer_set_direction(buffer.get(), HB_DIRECTION_LTR);
  hb_buffer_set_script(buffer.get(), HB_SCRIPT_LATIN);
  hb_buffer_set_language(buffer.get(), hb_language_from_string("en", -1));
  hb_shape(font.get(), buffer.get(), nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* places = hb_buffer_get_glyph_positions(buffer.get(), &count);

  Owned<hb_draw_funcs_t, hb_draw_funcs_destroy> funcs(hb_draw_funcs_create());
  hb_draw_funcs_set_move_to_func(funcs.get(), moveTo, nullptr, nullptr);
  hb_draw_funcs_set_line_to_func(funcs.get(), lineTo, nullptr, nullptr);
  hb_draw_funcs_set_quadratic_to_func(funcs.get(), quadraticTo, nullptr, nullptr);
  hb_draw_funcs_set_cubic_to_func(funcs.get(), cubicTo, nullptr, nullptr);
  hb_draw_funcs_set_close_path_func(funcs.get(), closePath, nullptr, nullptr);

  Outline o;
  o.scale = 1.0 / upem;
  double x = 0;
  for (unsigned g = 0; g < count; ++g) {
    o.pen = {(x + places[g].x_offset) / upem, static_cast<double>(places[g].y_offset) / upem};
    hb_font_get_glyph_shape(font.get(), glyphs[g].codepoint, funcs.get(), &o);
    x += places[g].x_advance + kLetterSpacing * upem;
  }
  std::vector<std::vector<P2>> contours;
  for (std::vector<P2>& c : o.contours) {
    if (c.size() >= 3 && signedArea(c) != 0) {
      contours.push_back(std::move(c));
    }
  }
  return contours;
}

V3 wallNormal(P2 a, P2 b) { return normalised({b.y - a.y, a.x - b.x, 0}); }

// The side walls of one contour (counter-clockwise for an outline, clockwise for a hole: either
// way the outside lies to the right of each edge).
void addWalls(Part& walls, const std::vector<P2>& c) {
  const std::size_t n = c.size();
  for (std::size_t i = 0; i < n; ++i) {
    const P2 a = c[i], b = c[(i + 1) % n];
    const V3 face = wallNormal(a, b);
    // Each end's normal: smoothed with the neighbouring piece when they meet at a shallow angle.
    const V3 before = wallNormal(c[(i + n - 1) % n], a);
    const V3 after = wallNormal(b, c[(i + 2) % n]);
    const V3 na = dot(before, face) > kSmoothCos ? normalised(before + face) : face;
    const V3 nb = dot(after, face) > kSmoothCos ? normalised(after + face) : face;
    const std::uint32_t a0 = walls.add({a.x, a.y, 0}, na);
    const std::uint32_t b0 = walls.add({b.x, b.y, 0}, nb);
    const std::uint32_t b1 = walls.add({b.x, b.y, -kDepth}, nb);
    const std::uint32_t a1 = walls.add({a.x, a.y, -kDepth}, na);
    walls.facing(a0, a1, b1, face);
    walls.facing(a0, b1, b0, face);
  }
}

} // namespace

std::optional<dorv::Model> nameModel(const std::string& fontPath, std::string* error) {
  auto contours = nameOutlines(fontPath, error);
  if (!contours) {
    return std::nullopt;
  }
  // The largest contour is an outline: contours turning its way are outlines, the others holes.
  std::size_t largest = 0;
  for (std::size_t i = 1; i < contours->size(); ++i) {
    if (std::fabs(signedArea((*contours)[i])) > std::fabs(signedArea((*contours)[largest]))) {
      largest = i;
    }
  }
  const bool outlinesPositive = signedArea((*contours)[largest]) > 0;
  std::vector<std::vector<P2>> outlines, holes;
  for (std::vector<P2>& c : *contours) {
    const bool isOutline = (signedArea(c) > 0) == outlinesPositive;
    // Outlines counter-clockwise, holes clockwise.
    if ((signedArea(c) > 0) != isOutline) {
      std::reverse(c.begin(), c.end());
    }
    (isOutline ? outlines : holes).push_back(std::move(c));
  }
  // Each hole belongs to the smallest outline holding its first point.
  std::vector<std::vector<std::vector<P2>>> holesOf(outlines.size());
  for (std::vector<P2>& hole : holes) {
    std::size_t owner = outlines.size();
    for (std::size_t i = 0; i < outlines.size(); ++i) {
      if (insidePolygon(hole[0], outlines[i]) &&
          (owner == outlines.size() ||
           std::fabs(signedArea(outlines[i])) < std::fabs(signedArea(outlines[owner])))) {
        owner = i;
      }
    }
    if (owner < outlines.size()) {
      holesOf[owner].push_back(std::move(hole));
    }
  }

  Part letters, edge;
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    const auto first = static_cast<std::uint32_t>(letters.positions.size());
    for (const P2& p : outlines[i]) {
      letters.add({p.x, p.y, 0}, {0, 0, 1});
    }
    for (const std::vector<P2>& hole : holesOf[i]) {
      for (const P2& p : hole) {
        letters.add({p.x, p.y, 0}, {0, 0, 1});
      }
    }
    for (std::uint32_t index : triangulate(outlines[i], holesOf[i])) {
      letters.triangles.push_back(first + index);
    }
    addWalls(edge, outlines[i]);
    for (const std::vector<P2>& hole : holesOf[i]) {
      addWalls(edge, hole);
    }
  }

  dorv::Model model;
  model.materials = {material("Name Letters", 1, 1, 1, 0.3f),
                     material("Name Edge", 0.3f, 0.16f, 0.45f, 0.5f)};
  appendPrimitive(model, letters, 0);
  appendPrimitive(model, edge, 1);
  finishModel(model, "Name");
  return model;
}

} // namespace plimb_models
