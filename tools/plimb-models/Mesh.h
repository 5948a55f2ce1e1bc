// Small geometry helpers of the model generator: vectors in double precision and a part of a mesh
// (its own vertices and triangles) that becomes one primitive.
#pragma once

#include "dorv/model/Model.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace plimb_models {

inline constexpr double kPi = 3.14159265358979323846;

struct V3 {
  double x = 0, y = 0, z = 0;
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(V3 a, V3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline V3 normalised(V3 a) {
  const double length = std::sqrt(dot(a, a));
  return length > 0 ? a * (1 / length) : V3{0, 0, 1};
}

struct Part {
  std::vector<V3> positions;
  std::vector<V3> normals;
  std::vector<std::uint32_t> triangles; // indices into this part's vertices

  std::uint32_t add(V3 position, V3 normal = {}) {
    positions.push_back(position);
    normals.push_back(normal);
    return static_cast<std::uint32_t>(positions.size() - 1);
  }
  void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    triangles.insert(triangles.end(), {a, b, c});
  }
  // A triangle wound counter-clockwise as seen from the side `outward` points to.
  void facing(std::uint32_t a, std::uint32_t b, std::uint32_t c, V3 outward) {
    const V3 n = cross(positions[b] - positions[a], positions[c] - positions[a]);
    if (dot(n, outward) < 0) {
      triangle(a, c, b);
    } else {
      triangle(a, b, c);
    }
  }
  // Quads between rings of `around` vertices each, starting at vertex `first`, ring after ring;
  // the ring closes on itself. Counter-clockwise from +z when the rings run inward and the
  // vertices of a ring counter-clockwise (from +z); `reversed` winds the other way.
  void rings(std::uint32_t first, std::uint32_t count, std::uint32_t around, bool reversed);
  // A fan from the ring at `first` to the vertex `pole`, wound as rings() does.
  void fan(std::uint32_t first, std::uint32_t around, std::uint32_t pole, bool reversed);
  // Area-weighted vertex normals from the triangles.
  void smoothNormals();
};

// A material with every factor set: no glow, not metal, opaque base colour.
dorv::Model::Material material(const std::string& name, float r, float g, float b, float roughness);

// Appends the part to `model` as one opaque, single-sided primitive of `material`, widening the
// mesh bounds `model.meshes.back()`.
void appendPrimitive(dorv::Model& model, const Part& part, int material);

// One mesh called `name` over every primitive, shown by one node with identity placement.
void finishModel(dorv::Model& model, const std::string& name);

std::size_t triangleCount(const dorv::Model& model);

} // namespace plimb_models
