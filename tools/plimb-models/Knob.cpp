// The knob: a lathed cap of radius 1 (the flat knob's 20 px disc) around +z, and a raised pointer
// bar on its top along +y, where the flat knob's pointer dot sits.
#include "tools/plimb-models/Mesh.h"
#include "tools/plimb-models/Models.h"

#include <cmath>

namespace plimb_models {

namespace {

constexpr std::uint32_t kKnobAround = 64;
constexpr double kSideTop = 0.12;  // where the side meets the shoulder
constexpr double kShoulder = 0.15; // the shoulder's radius
constexpr double kInner = 0.97 - kShoulder;
constexpr double kDome = 0.03; // how far the top's centre rises above its rim

// The domed top's height at radius r.
double domeZ(double r) { return kSideTop + kShoulder + kDome * (1 - (r / kInner) * (r / kInner)); }

struct ProfilePoint {
  double r, z;   // radius and height
  double nr, nz; // the profile's outward normal there
};

// From the bottom of the side up over the rounded shoulder to the slightly domed top.
std::vector<ProfilePoint> profile() {
  std::vector<ProfilePoint> points;
  // The side narrows slightly from radius 1 at z = -0.3 to 0.97.
  for (int j = 0; j <= 3; ++j) {
    const double t = j / 3.0;
    points.push_back({1.0 - 0.03 * t, -0.3 + (kSideTop + 0.3) * t, 1, 0.03 / (kSideTop + 0.3)});
  }
  for (int j = 1; j <= 6; ++j) {
    const double a = 0.5 * kPi * j / 6;
    points.push_back({kInner + kShoulder * std::cos(a), kSideTop + kShoulder * std::sin(a),
                      std::cos(a), std::sin(a)});
  }
  // On the dome the normal leans out by the slope, 2 kDome r / kInner^2.
  for (double r : {0.65, 0.45, 0.25}) {
    points.push_back({r, domeZ(r), 2 * kDome * r / (kInner * kInner), 1});
  }
  return points;
}

Part cap() {
  Part part;
  const std::vector<ProfilePoint> points = profile();
  for (const ProfilePoint& p : points) {
    for (std::uint32_t i = 0; i < kKnobAround; ++i) {
      const double angle = 2 * kPi * i / kKnobAround;
      const double c = std::cos(angle), s = std::sin(angle);
      part.add({p.r * c, p.r * s, p.z}, normalised({p.nr * c, p.nr * s, p.nz}));
    }
  }
  const std::uint32_t pole = part.add({0, 0, domeZ(0)}, {0, 0, 1});
  // The rings run inward and upward: counter-clockwise seen from outside.
  part.rings(0, static_cast<std::uint32_t>(points.size()), kKnobAround, false);
  part.fan(static_cast<std::uint32_t>(points.size() - 1) * kKnobAround, kKnobAround, pole, false);
  return part;
}

// A box without a bottom, flat normals, its foot sunk into the cap's top.
Part pointer() {
  Part part;
  const double x0 = -0.07, x1 = 0.07, y0 = 0.35, y1 = 0.85, z0 = 0.25, z1 = 0.34;
  auto face = [&part](V3 a, V3 b, V3 c, V3 d, V3 n) {
    const std::uint32_t first = part.add(a, n);
    part.add(b, n);
    part.add(c, n);
    part.add(d, n);
    part.facing(first, first + 1, first + 2, n);
    part.facing(first, first + 2, first + 3, n);
  };
  face({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {0, 0, 1});
  face({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0});
  face({x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, {0, 1, 0});
  face({x0, y0, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, y0, z1}, {-1, 0, 0});
  face({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {1, 0, 0});
  return part;
}

} // namespace

dorv::Model knobModel() {
  dorv::Model model;
  model.materials = {material("Knob Cap", 0.32f, 0.3f, 0.42f, 0.4f),
                     material("Knob Pointer", 1, 1, 1, 0.3f)};
  appendPrimitive(model, cap(), 0);
  appendPrimitive(model, pointer(), 1);
  finishModel(model, "Knob");
  return model;
}

} // namespace plimb_models
